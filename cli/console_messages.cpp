/*
 * Builds the console program's message texts as fresh strings from their arguments, sharing no
 * state between calls. Any text a user gave, such as a word, a cell or a format name, goes through
 * Quoted, so control characters, bytes that are no UTF-8 and invisible or reordering characters
 * reach the console as escapes. Listing and Count turn lists and numbers into English, and format
 * names come from the WiegandFormats table. The register reports put one finding on each line, in
 * a fixed order.
 */
#include "console_messages.h"

#include <cstdio>
#include <vector>

#include "identity_already_issued.h"
#include "register_messages.h"
#include "register_setup.h"
#include "unicode_text.h"

#include "card_journal.h"
#include "card_text.h"
#include "operator_messages.h"

namespace tarnix {

namespace {

// Characters a console would act on or hide rather than show: the C1
// controls, those that join, hide or reorder the text around them, and the
// spaces that are no blank (the no-break ones French groups thousands with).
bool ShownAsEscape(char32_t c) {
  // The ranges are inclusive. 0x80 to 0xA0 takes the C1 block and the no-break space after it in
  // one test; the other tests pick single characters or short runs of them.
  return (c >= 0x80 && c <= 0xA0) || c == 0x2007 || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202F) ||
         (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

std::string Escaped(std::string_view prefix, unsigned value, int digits) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%0*X", digits, value);
  return std::string(prefix) + hex;
}

// A text as it was given, in double quotes, shown safely whatever a script
// or a list put into it: a control character, a byte that is no UTF-8 and a
// character that acts on the text around it or looks like a blank are
// written as escapes ("\t", "\x1B", "\xFF", "\u202E", "\u00A0").
std::string Quoted(std::string_view text) {
  std::string shown = "\"";
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 0;
    // DecodeUtf8 gives the character at at and, through length, how many bytes it took. The loop
    // steps by that count, and the printable branch copies exactly those bytes.
    const char32_t c = DecodeUtf8(text, at, length);
    if (c == '\t') {
      shown += "\\t";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c < 0x20 || c == 0x7F || (c == 0xFFFD && length == 1)) {
      shown += Escaped("\\x", static_cast<unsigned char>(text[at]), 2);
    } else if (ShownAsEscape(c)) {
      shown += Escaped("\\u", static_cast<unsigned>(c), 4);
    } else {
      // The original bytes are copied rather than re-encoded, so multi-byte characters pass
      // through exactly as given.
      shown += text.substr(at, length);
    }
    at += length;
  }
  return shown + "\"";
}

// "read, write and issue"
std::string Listing(std::span<const std::string_view> items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // " and " goes before the last item and ", " before any other after the first: {"read",
    // "write", "issue"} gives "read, write and issue". A single item comes back alone, and an
    // empty span gives an empty string.
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

std::string Formats() {
  // The range is named by the table's first and last entries, so the message follows the table's
  // order.
  return std::string(WiegandFormats().front().name) + " to " + std::string(WiegandFormats().back().name);
}

// Count(1, "card", "cards") gives "1 card", and 0 gives "0 cards". It also picks the verb:
// Count(3, "was", "were") gives "3 were".
std::string Count(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// "the facility byte and the card number"
std::string FieldNames(std::span<const FormatField> fields) {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Every field after the first is joined with " and ", even with three fields, and each takes
    // "the" before its description.
    if (i > 0) text += " and ";
    text += "the " + std::string(fields[i].description);
  }
  return text;
}

}  // namespace

std::string NoCommandGiven(std::span<const std::string_view> commands) {
  return "No command given: the commands are " + Listing(commands) + ".";
}

std::string NotACommand(std::string_view word, std::span<const std::string_view> commands) {
  return Quoted(word) + " is no command of " + std::string(kConsoleProgram) + ": the commands are " +
         Listing(commands) + ".";
}

std::string OptionNotTaken(std::string_view command, std::string_view option) {
  return std::string(command) + " does not take the option " + std::string(option) + ".";
}

std::string OptionGivenTwice(std::string_view option) {
  return "The option " + std::string(option) + " is given twice.";
}

std::string OptionMissing(std::string_view command, std::string_view option, std::string_view valueName) {
  return std::string(command) + " needs the option " + std::string(option) + " " + std::string(valueName) + ".";
}

std::string OptionsDoNotGo(std::string_view option, std::string_view other) {
  return "The option " + std::string(option) + " does not go with " + std::string(other) + ".";
}

std::string WordsNotTaken(std::string_view command, std::span<const std::string> words) {
  std::string text = std::string(command) + " takes nothing more, but was given";
  for (const std::string& word : words) text += " " + Quoted(word);
  return text + ".";
}

std::string SeeHelp() { return std::string(kConsoleProgram) + " --help describes every command and option."; }

std::string FormatMissing(std::string_view command) {
  return std::string(command) + " needs a format first: " + Formats() + ".";
}

std::string NotAFormat(std::string_view name) {
  return Quoted(name) + " names no format this program knows: the formats are " + Formats() + ".";
}

// With two fields and 3 numbers given, this reads "<name> takes 2 numbers, the facility byte and
// the card number; 3 were given.", taking the field words from the format's descriptions.
std::string NumbersExpected(const WiegandFormat& format, std::size_t given) {
  return std::string(format.name) + " takes " + Count(format.fields().size(), "number", "numbers") + ", " +
         FieldNames(format.fields()) + "; " + Count(given, "was", "were") + " given.";
}

std::string FacilityExpected(const WiegandFormat& format, std::size_t given) {
  // Every field but the last. The last is the card number, which issue takes from --first and
  // --count rather than from the words after the format.
  const auto facility = format.fields().first(format.fields().size() - 1);
  // A format whose only field is the card number has no facility, so the message says it takes
  // nothing after its name.
  const std::string takes = facility.empty() ? "nothing after its name" : FieldNames(facility) + " after its name";
  return "issue " + std::string(format.name) + " takes " + takes + " (--first and --count give the card numbers); " +
         Count(given, "was", "were") + " given.";
}

std::string NotAWholeNumber(std::string_view place, std::string_view text) {
  return Quoted(text) + " is not a whole number, given " + std::string(place) +
         ": numbers are taken as the digits 0 to 9 alone, with blanks around them at most.";
}

std::string ForField(const WiegandFormat& format, std::size_t field) {
  return "for the " + std::string(format.name) + " " + std::string(format.fields()[field].description);
}

std::string InColumn(std::string_view heading) { return "in the column " + Quoted(heading); }

std::string NotACount(std::string_view text) {
  return "The option --count takes a whole number of cards, 1 or more, not " + Quoted(text) + ".";
}

std::string RunTooLong(const WiegandFormat& format, std::uint64_t count) {
  // largestNumber bounds both the number at which the card number wraps and the length of a run,
  // so the same figure is said twice.
  const std::string largest = std::to_string(format.largestNumber);
  return "A run of " + std::to_string(count) + " " + std::string(format.name) +
         " cards would come round to its own numbers again: after " + largest + " the " +
         std::string(format.cardNumberField().description) + " starts again at 1, so a run holds at most " + largest +
         " cards.";
}

std::string UnexpectedFault(std::string_view what) {
  const std::string fault = std::string(kConsoleProgram) + " stopped at a fault it does not expect";
  // An exception with no words of its own gets the "nothing more is known" ending instead of a
  // colon and an empty reason.
  return (what.empty() ? fault + ", of which nothing more is known." : fault + ": " + std::string(what) + ".") +
         " Where a card lay on the reader, read it to see what it holds.";
}

std::string NoCardRead(std::int16_t status) {
  return "No card was read: the reader answered with status " + std::to_string(status) +
         ". Check that the card lies on the reader, then read it again.";
}

std::string CardFormatUnknown(const CardFields& card) {
  return "The card on the reader carries a format this program does not know (" + FormatName(card) +
         "), so its number is not shown.";
}

std::string ReissueNeedsOption(const IdentityAlreadyIssued& issued) {
  return IssuedBefore(issued) +
         " To issue it again, to replace a lost or damaged card, give the command again with --reissue; the new "
         "card is recorded as a re-issue.";
}

std::string CardWritten(const CardFields& card, bool lock) {
  return CardText(card) + (lock ? " written and locked." : " written.");
}

std::string RunPrompt(std::size_t index, std::size_t count, const CardFields& card, std::size_t row) {
  // index counts from 0 and is shown from 1. row 0 leaves out the list part: index 0, count 5, row
  // 3 gives "Card 1 of 5, row 3 of the list: ...".
  return "Card " + std::to_string(index + 1) + " of " + std::to_string(count) +
         (row > 0 ? ", row " + std::to_string(row) + " of the list" : std::string()) + ": " + CardText(card) +
         ". Lay the card on the reader and press Enter (q and Enter stops the run).";
}

std::string RunDone(std::size_t written) { return "The run is done: " + Count(written, "card", "cards") + " written."; }

std::string RunStopped(std::size_t written, std::size_t count, const CardFields& next, std::size_t row) {
  // written is shown as given, not offset. next is the first card not written, so the operator
  // knows where to start again.
  return "The run stopped with " + std::to_string(written) + " of " + Count(count, "card", "cards") +
         " written; the next card was to be " + CardText(next) +
         (row > 0 ? ", row " + std::to_string(row) + " of the list." : ".");
}

std::string ListNotFound(std::string_view list) {
  return "The card list " + std::string(list) + " cannot be read: there is no such file.";
}

std::string ListNotReadable(std::string_view list) {
  return "The card list " + std::string(list) + " cannot be read: it may not be opened.";
}

std::string ListWithoutCards(std::string_view list) {
  return "The card list " + std::string(list) + " holds no cards, so nothing was written.";
}

std::string ListNotText(std::string_view list) {
  return "The card list " + std::string(list) +
         " cannot be read: it holds NUL bytes, so it is no text (a spreadsheet's own file, or UTF-16 without a "
         "byte-order mark). Save it from the spreadsheet as CSV or as Unicode text.";
}

std::string ListWithoutSeparator(std::string_view list, std::size_t row) {
  return "The card list " + std::string(list) + " cannot be read: no separator (a comma, a semicolon or a tab) was "
         "found in its header row, row " + std::to_string(row) + ".";
}

std::string ListHeaderCellCount(std::string_view list, std::size_t row, std::size_t cells) {
  return "The card list " + std::string(list) + " cannot be read: its header row, row " + std::to_string(row) +
         ", has " + Count(cells, "column", "columns") +
         "; a list has 3: the format, the facility and the card number.";
}

std::string ListRefused(std::string_view list) {
  return "The card list " + std::string(list) + " has rows that cannot be issued, so nothing was written:";
}

std::string ListRowFault(std::size_t row, std::string_view what) {
  return "Row " + std::to_string(row) + ": " + std::string(what);
}

std::string RowCellCount(std::size_t cells) {
  return "The row has " + Count(cells, "cell", "cells") +
         "; a row holds 3: the format, the facility and the card number.";
}

std::string RowFacilityNotTaken(const WiegandFormat& format) {
  return std::string(format.name) + " has no facility, but the row gives one; leave that cell empty.";
}

std::string RowFacilityMissing(const WiegandFormat& format) {
  return std::string(format.name) + " needs its " + std::string(format.fields().front().description) +
         ", but that cell is empty.";
}

std::string RowNumberMissing() { return "The card number's cell is empty."; }

std::string RowSameCardAs(std::size_t earlierRow, const CardFields& card) {
  return "The row gives the same card as row " + std::to_string(earlierRow) + ", " + CardText(card) +
         ", which would be issued twice.";
}

std::string QuoteNotClosed() { return "A quoted cell begins here and is never closed."; }

std::string TextAfterClosingQuote() { return "A quoted cell goes on after its closing quote."; }

std::string NoRegisterNamed() {
  return "No register is set up: name one with --register CONNECTION, or with \"register = CONNECTION\" in a "
         "settings file.";
}

std::string RegisterSubcommandExpected(std::string_view given) {
  // Without a word, this reads "register needs init or check." followed by SeeHelp's sentence.
  // With a word, the word is named in double quotes before the same sentence.
  return (given.empty() ? std::string("register needs init or check") :
                          "register takes init or check, not \"" + std::string(given) + "\"") +
         ". " + SeeHelp();
}

namespace {

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  // Items are joined with ", " alone, without the " and " that Listing puts before the last item.
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

std::string YesOrNo(bool yes) { return yes ? "yes" : "no"; }

}  // namespace

// A problem ends the report at its Stopped line, so neither "Nothing changed" nor the warnings
// follow it. Without a problem, an empty made list means the register needed nothing. The text has
// no trailing newline.
std::string RegisterInitReport(const RegisterInit& init) {
  std::string text = "Register: " + init.name;
  if (!init.server.empty()) text += "\nServer: " + init.server;
  for (const std::string& made : init.made) text += "\nMade: " + made;
  if (!init.problem.empty()) return text + "\nStopped: " + init.problem;
  if (init.made.empty()) text += "\nNothing changed: the register was up to date.";
  if (init.oldRowsKeepNull) {
    // Given only when init reports that rows from before the server filled in these columns keep
    // NULL there.
    text += "\nThe rows made before keep NULL in server_login and server_time_utc: no server vouches for them.";
  }
  // The warning's words come from RulesNotEnforcedWords, given the server's name, which may be
  // empty.
  if (!init.rulesEnforced) text += "\nWarning: " + RulesNotEnforcedWords(init.server);
  return text;
}

std::string WarningLine(const std::string& words) { return "Warning: " + words; }

// Every line but the last ends in a newline. The last is always the verdict: the desks can use the
// register only when problem is empty.
std::string RegisterCheckReport(const RegisterCheck& check) {
  std::string text = "Register: " + check.name + "\n";
  text += "ODBC drivers for this program's width: " +
          (check.installedDrivers.empty() ? std::string("none") : Joined(check.installedDrivers)) + "\n";
  if (!check.driver.empty()) text += "Driver: " + check.driver + "\n";
  if (!check.server.empty()) text += "Server: " + check.server + "\n";
  text += "Reachable: " + YesOrNo(check.reachable) + "\n";
  // The tables, writing, rules and history lines are given only for a reachable register. An
  // unreachable one shows just its drivers, driver, server and "Reachable: no".
  if (check.reachable) {
    text += "Tables: " + YesOrNo(check.tablesPresent) + "\n";
    text += "Writable: " + YesOrNo(check.writable) + "\n";
    text += "Login and time filled in by the server's rules: " + YesOrNo(check.rulesEnforced) + "\n";
    text += "History kept from being changed (no update, delete or truncate): " + YesOrNo(check.historyProtected) +
            "\n";
  }
  for (const std::string& warning : check.warnings) text += WarningLine(warning) + "\n";
  text += check.problem.empty() ? "The desks can use this register." : "Problem: " + check.problem;
  return text;
}

}  // namespace tarnix
