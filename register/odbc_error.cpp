#include "odbc_error.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace tarnix {

namespace {

struct KnownState {
  std::string_view state;  // a whole SQLSTATE, or its leading characters for a class
  OdbcProblem problem;
};

// ODBC's own states, PostgreSQL's where its driver passes the server's on
// (57014, 57P01, 42P01, 42703, 23505), and the register's rules' own. psqlODBC reports every failed connect as 08001, a
// refused password included; a driver that tells a refused login apart
// says 28000.
constexpr std::array<KnownState, 18> kKnownStates = {{
    {"08", OdbcProblem::ServerUnreachable},     // connection exception
    {"HYT0", OdbcProblem::ServerUnreachable},   // timeout expired, connection timeout expired
    {"57014", OdbcProblem::ServerUnreachable},  // the server cancelled the statement at its timeout
    {"57P0", OdbcProblem::ServerUnreachable},   // the server was shut down or restarted
    {"28", OdbcProblem::LoginRefused},          // the login was refused (class 28)
    {"42S02", OdbcProblem::TablesMissing},      // base table or view not found
    {"42P01", OdbcProblem::TablesMissing},      // undefined table
    {"42S22", OdbcProblem::TablesOutOfDate},    // column not found
    {"42703", OdbcProblem::TablesOutOfDate},    // undefined column
    {"TX001", OdbcProblem::RuleRefused},        // raised by the register's own rules (register_schema.h)
    {"42501", OdbcProblem::PermissionDenied},   // insufficient privilege
    {"IM002", OdbcProblem::DriverNotFound},     // data source name not found, no default driver
    {"IM003", OdbcProblem::DriverNotFound},     // driver could not be loaded
    {"IM014", OdbcProblem::DriverNotFound},     // the data source is for the other width
    {"23000", OdbcProblem::DesksCollided},  // integrity constraint violation
    {"23505", OdbcProblem::DesksCollided},  // unique violation
    {"40001", OdbcProblem::DesksCollided},  // serialization failure: MariaDB's deadlock (1213)
    {"40P01", OdbcProblem::DesksCollided},  // PostgreSQL's deadlock
}};

bool IsWarning(const OdbcDiagnostic& diagnostic) { return diagnostic.state.starts_with("01"); }

// Line breaks and tabs as spaces, and none at the end: drivers end their
// texts with a line break and put the server's hint on another line.
std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }), text.end());
  while (!text.empty() && (text.back() == ' ' || text.back() == ';')) text.pop_back();
  return text;
}

}  // namespace

OdbcProblem ProblemOf(const std::vector<OdbcDiagnostic>& diagnostics) {
  for (const OdbcDiagnostic& diagnostic : diagnostics) {
    for (const KnownState& known : kKnownStates) {
      if (diagnostic.state.starts_with(known.state)) return known.problem;
    }
  }
  return OdbcProblem::Other;
}

OdbcProblem ConnectProblemOf(const std::vector<OdbcDiagnostic>& diagnostics) {
  const OdbcProblem problem = ProblemOf(diagnostics);
  if (problem == OdbcProblem::Other && !diagnostics.empty() &&
      std::all_of(diagnostics.begin(), diagnostics.end(), IsWarning)) {
    return OdbcProblem::DriverNotFound;
  }
  return problem;
}

OdbcError::OdbcError(OdbcProblem problem, std::vector<OdbcDiagnostic> diagnostics, std::string call)
    : std::runtime_error(call + " failed"),
      problem_(problem),
      diagnostics_(std::move(diagnostics)),
      call_(std::move(call)) {}

std::string OdbcError::DriverWords() const {
  if (diagnostics_.empty()) return call_ + " failed and the driver gave no reason";
  const auto chosen = std::find_if(diagnostics_.begin(), diagnostics_.end(),
                                   [](const OdbcDiagnostic& diagnostic) { return !IsWarning(diagnostic); });
  const OdbcDiagnostic& diagnostic = chosen != diagnostics_.end() ? *chosen : diagnostics_.front();
  // The program's own record of a failure before any driver was reached
  // has no SQLSTATE.
  if (diagnostic.state.empty()) return OneLine(diagnostic.text);
  return OneLine(diagnostic.text) + " (SQLSTATE " + diagnostic.state + ")";
}

}  // namespace tarnix
