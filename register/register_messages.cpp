/*
 * Builds the texts the register module shows when something goes wrong. RegisterProblemWords looks
 * up the error's problem in kProblemTexts, adds the driver's own words where that entry asks for
 * them, and masks every secret in the result. The texts for a missing driver or driver manager are
 * put together at run time from the program's width and the place of this platform's ODBC
 * administrator. The other functions return fixed texts, or lists joined into a sentence by
 * InWords.
 */
#include "register_messages.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "connection_text.h"
#include "odbc_error.h"
#include "server_engines.h"

namespace tarnix {

namespace {

// Where the ODBC administrator of this program's width is. A 32-bit program
// on 64-bit Windows sees only the data sources and drivers set up with the
// 32-bit administrator, and the 64-bit one does not show them.
#if defined(_WIN32) && !defined(_WIN64)
constexpr std::string_view kOdbcAdministrator =
    "the 32-bit ODBC administrator (on 64-bit Windows C:\\Windows\\SysWOW64\\odbcad32.exe, not the one in "
    "System32)";
#elif defined(_WIN32)
// On 64-bit Windows the System32 administrator is the 64-bit one.
constexpr std::string_view kOdbcAdministrator = "the 64-bit ODBC administrator (C:\\Windows\\System32\\odbcad32.exe)";
#else
constexpr std::string_view kOdbcAdministrator =
    "unixODBC (odbcinst -q -d lists the drivers, odbcinst -q -s the data sources)";
#endif

// One row of kProblemTexts; the problem is the key that lookups match on.
struct ProblemText {
  OdbcProblem problem;
  std::string_view words;  // empty: the driver's words alone
  bool driverWordsFollow;  // where they tell which part failed
};

// Each problem appears once, so a lookup that keeps the first match and one that keeps the last
// give the same row. Other is the last row, which RegisterProblemWords uses when nothing matches.
constexpr std::array<ProblemText, 10> kProblemTexts = {{
    {OdbcProblem::ServerUnreachable,
     "the register's server cannot be reached, refused the connection or did not answer in time", true},
    {OdbcProblem::LoginRefused, "the register's server refused the login: check the user name and password", true},
    {OdbcProblem::TablesMissing, "the register has no tables yet: run `tarnix-cli register init`", false},
    {OdbcProblem::TablesOutOfDate,
     "the register's tables were made by an earlier version: run `tarnix-cli register init` with the owner's "
     "login to bring them up to date",
     true},
    {OdbcProblem::RuleRefused, "the register's rules refused the row", true},
    {OdbcProblem::PermissionDenied, "the register's server does not allow this account to do that", true},
    {OdbcProblem::DriverNotFound, "", true},  // made by DriverNotFoundWords
    {OdbcProblem::NoDriverManager, "this computer's ODBC driver manager cannot be used", true},
    {OdbcProblem::DesksCollided,
     "the register already holds that row: another desk recorded the same card at the same moment; try again", false},
    {OdbcProblem::Other, "", true},
}};

// The width appears three times, so a 32-bit program is told it needs a 32-bit driver and data
// source, set up with the 32-bit administrator.
std::string DriverNotFoundWords() {
  const std::string width = ProgramWidth();
  return "no ODBC data source or driver of that name is set up for " + width +
         " programs on this computer: this program is " + width + " and needs a " + width +
         " ODBC driver and data source, set up with " + std::string(kOdbcAdministrator);
}

// "a", "a and b", "a, b and c".
std::string InWords(const std::vector<std::string>& items) {
  std::string list;
  for (std::size_t index = 0; index < items.size(); ++index) {
    // No separator goes before the first item, and " and " goes before the last: ["a","b","c"]
    // gives "a, b and c", ["a"] gives "a", and an empty list gives "".
    if (index > 0) list += index + 1 == items.size() ? " and " : ", ";
    list += items[index];
  }
  return list;
}

std::string_view WordsOf(OdbcProblem problem) {
  const auto found = std::ranges::find(kProblemTexts, problem, &ProblemText::problem);
  // A problem missing from the table gives an empty view.
  return found != kProblemTexts.end() ? found->words : std::string_view();
}

}  // namespace

// Four-byte pointers mean a 32-bit build; any other size is reported as 64-bit.
std::string ProgramWidth() { return sizeof(void*) == 4 ? "32-bit" : "64-bit"; }

std::string RegisterProblemWords(const OdbcError& error, const std::vector<std::string>& secrets) {
  // Starts at Other, so a problem the table does not list still gets the driver's words.
  const ProblemText* text = &kProblemTexts.back();
  for (const ProblemText& candidate : kProblemTexts) {
    if (candidate.problem == error.problem()) text = &candidate;
  }
  // DriverNotFound has empty words in the table, so its text is built here instead.
  std::string words = error.problem() == OdbcProblem::DriverNotFound ? DriverNotFoundWords() : std::string(text->words);
  if (text->driverWordsFollow) {
    const std::string driverWords = error.DriverWords();
    // With no words of its own, an entry gives the driver's words after a lead-in; otherwise they
    // go in parentheses, as in "...check the user name and password (Login failed)".
    words = words.empty() ? "the register's driver says: " + driverWords : words + " (" + driverWords + ")";
  }
  // Masking is done last, so a secret that the driver's words repeat from the connection string is
  // masked as well.
  return WithoutSecrets(std::move(words), secrets);
}

std::string NoDriverOfThisWidthWords() {
  const std::string width = ProgramWidth();
  return "no ODBC driver is installed for " + width + " programs on this computer: this program is " + width +
         " and needs a " + width + " ODBC driver, with a data source set up with " + std::string(kOdbcAdministrator);
}

std::string TablesMissingWords() { return std::string(WordsOf(OdbcProblem::TablesMissing)); }

std::string TablesOutOfDateWords() { return std::string(WordsOf(OdbcProblem::TablesOutOfDate)); }

std::string RulesMissingWords() {
  return "the register's rules are missing on the server (the login and time of a row were not filled in): run "
         "`tarnix-cli register init` with the owner's login";
}

std::string TruncateNotTriedWords() {
  return "whether this account may TRUNCATE the register's tables cannot be tried safely: tarnix_truncate_guard "
         "is missing, or this account may not see it; run `tarnix-cli register init` with the owner's login, and "
         "grant the desks SELECT on it, as the register's documentation shows";
}

// The engines named are the ones EnginesWithRules lists, joined by InWords, with the server named
// as given.
std::string RulesNotEnforcedWords(const std::string& server) {
  return "the register is tested on " + InWords(EnginesWithRules()) + ", not on " + server +
         ": there its rules are not enforced (nothing fills in the login and time of a row, nor stops a desk "
         "from inserting rows of its own), and TRUNCATE was not tried";
}

// Changes are listed as given, for example "UPDATE tarnix_claim and DELETE tarnix_claim".
std::string HistoryNotProtectedWords(const std::vector<std::string>& changes) {
  return "this account may change the register's history (" + InWords(changes) +
         "): do not give this account to the desks; give them a role that may only SELECT and INSERT, as the "
         "register's documentation shows";
}

}  // namespace tarnix
