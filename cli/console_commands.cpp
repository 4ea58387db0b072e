/*
 * Defines the console program's commands, read, write, issue and register, each with its synopsis,
 * help text, options and runner, and builds the help text from them. A runner gets the CommandLine
 * already parsed against its options. Checks of words and numbers throw UsageError before the desk
 * is called. The runner then prints the result with Say, the operator's messages with Tell, and
 * returns the exit code. HelpText puts together the usage lines, each command's forms and wrapped
 * description, the options every command takes and the table of exit codes.
 */
#include "console_commands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>

#include "card_text.h"
#include "command_failure.h"
#include "console_messages.h"
#include "issue_run.h"
#include "operator_messages.h"
#include "path_text.h"
#include "reading_json.h"
#include "register_setup.h"
#include "whole_number.h"

namespace tarnix {

namespace {

// The format a command's first word names.
const WiegandFormat& FormatOfWords(std::string_view command, const CommandLine& line) {
  // The first word must name a known format; a missing or unknown one is a usage error.
  if (line.words.empty()) throw UsageError(FormatMissing(command));
  const WiegandFormat* format = FormatNamed(line.words.front());
  if (format == nullptr) throw UsageError(NotAFormat(line.words.front()));
  return *format;
}

// A number of the command line, which is taken only as a whole number;
// place names it should it be none.
const std::string& WholeNumberArgument(const std::string& text, std::string_view place) {
  // The text itself is returned, leading zeros and blanks and all, for the caller to keep; parsing
  // and range come later, in CardOf.
  if (!WholeNumberDigits(text)) throw UsageError(NotAWholeNumber(place, text));
  return text;
}

// A read's outcome as the exit code tells it; a read that went wrong after
// the card was read tells that instead.
ExitCode ExitCodeOfReading(const CardReading& reading) {
  // No card and an unknown format come first. A beep fault then gives ReaderUnusable, and a
  // recording fault the exit code of its journal error.
  if (reading.outcome == CardOutcome::NoCard) return ExitCode::NoCard;
  if (reading.outcome == CardOutcome::UnknownFormat) return ExitCode::UnknownFormat;
  if (reading.beepFault) return ExitCode::ReaderUnusable;
  if (reading.unrecorded) return ExitCodeOf(*reading.unrecorded);
  return ExitCode::Done;
}

ExitCode RunRead(CommandContext& context, const CommandLine& line) {
  // read takes options only, no words.
  if (!line.words.empty()) throw UsageError(WordsNotTaken("read", line.words));
  const CardReading reading = ReadCard(context.desk);
  // With --json one JSON line is printed for every outcome; without it, only a card that was read
  // is printed, and the other outcomes go to standard error.
  if (line.Has("--json")) {
    Say(context.console, ReadingJson(reading));
  } else if (reading.outcome == CardOutcome::Read) {
    Say(context.console, CardText(*reading.card));
  }
  if (reading.outcome == CardOutcome::NoCard) Tell(context.console, NoCardRead(reading.status));
  if (reading.outcome == CardOutcome::UnknownFormat) Tell(context.console, CardFormatUnknown(*reading.card));
  for (const OperatorMessage& message : MessagesAfter(reading)) Tell(context.console, message.text);
  return ExitCodeOfReading(reading);
}

ExitCode RunWrite(CommandContext& context, const CommandLine& line) {
  const WiegandFormat& format = FormatOfWords("write", line);
  // Every word after the format is a number, and their count must equal the format's fields: WG26
  // takes two, so "write WG26 258" is refused.
  const std::vector<std::string> numbers(line.words.begin() + 1, line.words.end());
  if (numbers.size() != format.fields().size()) throw UsageError(NumbersExpected(format, numbers.size()));
  // Every number is checked as digits before WriteAsAsked is called, with the field named in the
  // error.
  for (std::size_t i = 0; i < numbers.size(); ++i) WholeNumberArgument(numbers[i], ForField(format, i));

  const bool lock = line.Has("--lock");
  const CardWriting writing = WriteAsAsked(context.desk, {format.index, numbers}, lock, line.Has("--reissue"));
  // The card is printed only once written; the operator's messages follow whatever the outcome.
  if (IsWritten(writing.outcome)) Say(context.console, CardWritten(writing.card, lock));
  for (const OperatorMessage& message : MessagesAfter(writing)) Tell(context.console, message.text);
  return ExitCodeOf(writing);
}

std::size_t CountOf(const std::string& text) {
  std::size_t count = 0;
  // from_chars fails on a value too large for size_t, and count is then set to 0. A count of "0"
  // and one of more than twenty digits are both refused as NotACount.
  if (const std::optional<std::string_view> digits = WholeNumberDigits(text)) {
    if (std::from_chars(digits->data(), digits->data() + digits->size(), count).ec != std::errc()) count = 0;
  }
  if (count == 0) throw UsageError(NotACount(text));
  return count;
}

RunPlan NumberedRunOf(const CommandLine& line) {
  const WiegandFormat& format = FormatOfWords("issue", line);
  // One field is the card number, and the rest are facility fields that must be given as words
  // after the format.
  const std::size_t facilityFields = format.fields().size() - 1;
  if (line.words.size() - 1 != facilityFields) throw UsageError(FacilityExpected(format, line.words.size() - 1));
  const std::optional<std::string> first = line.Value("--first");
  if (!first) throw UsageError(OptionMissing("issue", "--first", "N"));
  const std::optional<std::string> count = line.Value("--count");
  if (!count) throw UsageError(OptionMissing("issue", "--count", "K"));

  // Texts begin with the facility words and then take --first, matching the format's field order.
  TypedCard card{format.index, {line.words.begin() + 1, line.words.end()}};
  for (std::size_t i = 0; i < facilityFields; ++i) WholeNumberArgument(card.texts[i], ForField(format, i));
  card.texts.push_back(WholeNumberArgument(*first, "for --first"));
  CardOf(card);  // numbers out of range end here, before any card is asked for
  const std::size_t cards = CountOf(*count);
  // A run may hold no more cards than the format's largest number.
  if (cards > static_cast<std::uint64_t>(format.largestNumber)) throw UsageError(RunTooLong(format, cards));
  return NumberedRun(card, cards);
}

RunPlan ListRunOf(const CommandLine& line) {
  // A list run takes no words and neither --first nor --count.
  if (!line.words.empty()) throw UsageError(WordsNotTaken("issue --list", line.words));
  for (const std::string_view option : {"--first", "--count"}) {
    if (line.Value(option)) throw UsageError(OptionsDoNotGo("--list", option));
  }
  // --list is present here, since RunIssue chooses this path only when it is.
  return ListRun(ReadCardList(PathFromUtf8(*line.Value("--list"))));
}

ExitCode RunIssue(CommandContext& context, const CommandLine& line) {
  // With --list the cards come from the file; without it the numbered run needs --first and
  // --count.
  const RunPlan plan = line.Value("--list") ? ListRunOf(line) : NumberedRunOf(line);
  return IssueRun(context.desk, context.console, plan, line.Has("--lock"), line.Has("--reissue"));
}

// The register's own commands, for its administrator: they need a register
// named, and no reader.
ExitCode RunRegister(CommandContext& context, const CommandLine& line) {
  const std::string subcommand = line.words.empty() ? std::string() : line.words.front();
  // Only "init" or "check", alone, is taken. Extra words are named with "register" and the
  // subcommand before them, and no word or another word gets RegisterSubcommandExpected.
  if ((subcommand != "init" && subcommand != "check") || line.words.size() > 1) {
    throw UsageError(line.words.size() > 1 ? WordsNotTaken("register " + subcommand,
                                                           {line.words.begin() + 1, line.words.end()})
                                           : RegisterSubcommandExpected(subcommand));
  }
  if (!context.options.registerConnection) throw UsageError(NoRegisterNamed());
  const std::string& connection = *context.options.registerConnection;
  // A non-empty text is shown as a warning: after init's report through Tell, and within check's
  // report among its warnings.
  const std::string exposed = ExposedRegisterPassword(context.options);
  if (subcommand == "init") {
    const RegisterInit init = InitRegister(connection);
    Say(context.console, RegisterInitReport(init));
    if (!exposed.empty()) Tell(context.console, WarningLine(exposed));
    // init's exit code depends only on whether it reported a problem.
    return init.problem.empty() ? ExitCode::Done : ExitCode::RegisterUnavailable;
  }
  RegisterCheck check = CheckRegister(connection);
  if (!exposed.empty()) check.warnings.push_back(exposed);
  Say(context.console, RegisterCheckReport(check));
  if (check.problem.empty()) return ExitCode::Done;
  // A problem that lists history changes gives HistoryNotProtected; any other gives
  // RegisterUnavailable.
  return check.historyChanges.empty() ? ExitCode::RegisterUnavailable : ExitCode::HistoryNotProtected;
}

// A flag has an empty value name; issue's valued options are shown with N, K and FILE.
constexpr std::array kReadOptions = {TakenOption{"--json", ""}};
constexpr std::array kWriteOptions = {TakenOption{"--lock", ""}, TakenOption{"--reissue", ""}};
constexpr std::array kIssueOptions = {TakenOption{"--first", "N"}, TakenOption{"--count", "K"},
                                      TakenOption{"--list", "FILE"}, TakenOption{"--lock", ""},
                                      TakenOption{"--reissue", ""}};

// A line of a description that begins with two spaces is an example, shown
// whole on a line of its own.
constexpr std::array kCommands = {
    ConsoleCommand{
        "read", "read [--json]",
        "Reads the card on the reader once and prints its format and number as the window shows them, such as "
        "\"WG26 005,00258\". With --json it prints one JSON object on one line instead, such as\n"
        "  {\"outcome\":\"read\",\"format\":\"WG26\",\"facility\":5,\"number\":258,\"text\":\"WG26 005,00258\"}\n"
        "Its outcome is \"no card\" (with the reader's \"status\") or \"unknown format\" where no card of a known "
        "format was read, and its facility null for a format without one.",
        kReadOptions, RunRead},
    ConsoleCommand{
        "write", "write FORMAT NUMBER... [--lock] [--reissue]",
        "Writes one card: the format, WG26 to WG37, and its numbers; for WG26 and WG37 the facility and the card "
        "number (write WG26 5 258), for the others the one number (write WG31 123456789). A number is taken only "
        "as the digits 0 to 9 (leading zeros and blanks around them allowed): anything else, and a number out of "
        "range, is refused before anything reaches the reader. With --lock the reader locks the card as it "
        "writes it. Once the reader reports the card written, the card is read back, and counts as written only "
        "where it gives the number written (exit code 12 where not). An identity the register holds already is "
        "written again, as a re-issue, only with --reissue.",
        kWriteOptions, RunWrite},
    ConsoleCommand{
        "issue",
        "issue FORMAT [FACILITY] --first N --count K [--lock] [--reissue]\n"
        "issue --list FILE [--lock] [--reissue]",
        "Issues a run of K cards of the format (with its facility for WG26 and WG37) from the card number N, "
        "each card the next number as ADD 1 gives it: above the format's largest number it starts again at 1. For "
        "each card it shows the number that goes on it and waits for Enter; it moves on only once the card is "
        "written. At a terminal, after a card the reader refused or that failed its check, or one not written for "
        "a reader library or a card record that can be put right meanwhile, it tries the same number at the next "
        "Enter (after a failed check as a re-issue, where the register holds it); where the input is a script's or a pipe's, that ends the run with the exit code of its cause. q and "
        "Enter, or the end of input, stops the run; either way it says how many cards were written and which was "
        "next. With --list it issues the cards of a CSV list in its order: a row per card holding the format, the "
        "facility (empty for a format without one) and the card number, as an access-control system exports it "
        "or a spreadsheet saves it. Its first row tells the separator (a comma, a semicolon or a tab) and is a "
        "header where it holds no digit; UTF-8 with or without a byte-order mark, UTF-16 with one (\"Unicode "
        "text\"), CR LF or LF line ends, quoted cells and blank rows are taken. Every row is checked first, and a "
        "list with a bad row is refused whole, naming each bad row, before anything is written.",
        kIssueOptions, RunIssue},
    ConsoleCommand{
        "register", "register init\nregister check",
        "For the administrator of a shared register (named with --register or in a settings file). init makes "
        "the register's tables where they are missing; run again, it changes nothing. check says whether the "
        "register can be reached and written to by this account, which ODBC driver it goes through (or that no "
        "driver of this program's width, 32 or 64 bits, is installed), and whether the account could change the "
        "register's history, which a desk's should not. Neither touches the reader.",
        {}, RunRegister},
};

// The text as lines of at most 79 characters, each indented. A line breaks
// only between words outside double quotes, so that what is quoted stays
// whole; an example line (two spaces in front) is kept whole as it is.
std::string Wrapped(std::string_view text, std::size_t indent) {
  // The width counts the indent, so indent 6 leaves 73 characters of text.
  constexpr std::size_t kWidth = 79;
  constexpr std::string_view kExample = "  ";
  std::string wrapped;
  std::istringstream lines{std::string(text)};
  // Each line of the text is a paragraph of its own. An example line loses its two-space marker
  // and gets the indent in its place.
  for (std::string paragraph; std::getline(lines, paragraph);) {
    if (paragraph.starts_with(kExample)) {
      wrapped += std::string(indent, ' ') + paragraph.substr(kExample.size()) + "\n";
      continue;
    }
    std::string line(indent, ' ');
    std::istringstream words{paragraph};
    for (std::string word; words >> word;) {
      // A quote opened in the word closes in a word that follows.
      for (std::string more; std::ranges::count(word, '"') % 2 != 0 && words >> more;) word += " " + more;
      // A line holding only its indent always takes the next word, so a word or quoted group
      // longer than the width overflows instead of looping. With indent 6, a line of 70 characters
      // and a word of 10, 70 + 1 + 10 = 81 > 79 breaks the line.
      if (line.size() > indent && line.size() + 1 + word.size() > kWidth) {
        wrapped += line + "\n";
        line.assign(indent, ' ');
      }
      // A space goes only between words, never right after the indent.
      line += (line.size() > indent ? " " : "") + word;
    }
    wrapped += line + "\n";
  }
  return wrapped;
}

}  // namespace

// A span over the static array, valid for as long as the program runs.
std::span<const ConsoleCommand> ConsoleCommands() { return kCommands; }

std::string HelpText() {
  // The second usage line is indented by the width of "Usage: " and the program's name, so that
  // its options line up under the first line's.
  const std::string usage = "Usage: " + std::string(kConsoleProgram) + " ";
  std::string text = usage + "COMMAND [ARGUMENTS] [--record FILE]\n" + std::string(usage.size(), ' ') +
                     "[--register CONNECTION] [--no-check]\n\n";
  text += Wrapped(
      "Reads and writes access-control identity cards on the desktop card reader, as the Tarnix V2 window does, "
      "from a console or a script. Results go to standard output; what went wrong goes to standard error, in the "
      "window's words.",
      0);
  text += "\nCommands:\n";
  for (const ConsoleCommand& command : kCommands) {
    std::istringstream forms{std::string(command.synopsis)};
    // A synopsis of two forms, as issue and register have, gives a usage line for each.
    for (std::string form; std::getline(forms, form);) text += "  " + std::string(kConsoleProgram) + " " + form + "\n";
    text += Wrapped(command.description, 6) + "\n";
  }
  text += "Options of every command:\n";
  text += "  --record FILE\n" +
          Wrapped("Adds the rows of every card read or written to FILE, in place of this account's card record.", 6);
  text += "  --register CONNECTION\n" +
          Wrapped(
              "Records to the site's shared register too, named by an ODBC connection string or data source "
              "name, and claims each identity there before a card is written.",
              6);
  text += "  --no-check\n" +
          Wrapped(
              "Counts a card as written once the reader reports it so, without reading it back; as the settings "
              "file's check-after-write = no. Only for a reader that cannot read a card just written: a card that "
              "did not take its number is then found at the door.",
              6);
  text += "  --help\n" + Wrapped("Shows this text.", 6);
  text += "\nExit codes:\n";
  for (const ExitCodeMeaning& meaning : ExitCodeMeanings()) {
    const std::string code = std::to_string(static_cast<int>(meaning.code));
    // The code is padded to four columns after two spaces, six in all. Wrapping at indent 6 and
    // dropping the first six spaces lets the meaning's first line follow the code, with its later
    // lines aligned under it: "  12  " and then the meaning.
    text += "  " + code + std::string(4 - code.size(), ' ') + Wrapped(meaning.meaning, 6).substr(6);
  }
  return text;
}

}  // namespace tarnix
