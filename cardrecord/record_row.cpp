#include "record_row.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <optional>

#include "unicode_text.h"

namespace tarnix {

namespace {

// Column by column, in the order of RecordRow.
constexpr std::array<std::string_view, 10> kColumnNames = {
    "Time", "Computer", "Account", "Command", "Format", "Facility", "Card number", "LOCK", "Outcome", "Reader status",
};

// A text cell beginning with one of these would be taken by a spreadsheet
// for a formula; a leading tab or CR, which some drop, for what follows it.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";
// A spreadsheet told to split cells at one of these (a semicolon, a tab)
// alone splits a cell of ours there too, its quotes unseen, as it does at a
// line end: what follows begins a cell of its own.
constexpr std::string_view kSplitCharacters = ";\t\r\n";
// The guard: a leading apostrophe, which spreadsheets take as "text
// follows", inside a quoted cell.
constexpr char kFormulaGuard = '\'';
// A cell holding any of these is quoted, its quotes doubled: the
// separators a spreadsheet may be told to split at, quotes and line ends.
constexpr std::string_view kQuotedCharacters = ",;\t\"\r\n";

// Indexed by the LOCK tick.
constexpr std::array<std::string_view, 2> kLockWords = {"no", "yes"};

std::string Quoted(std::string_view text) {
  std::string cell = "\"";
  for (const char character : text) {
    if (character == '"') cell += '"';
    cell += character;
  }
  return cell + '"';
}

// Text from outside this program (the computer's and account's names), or
// one of the record's own words: in valid UTF-8 (the names Linux gives may
// hold any bytes), each formula start that could begin a cell guarded.
std::string TextCell(std::string_view text) {
  const std::string valid = ValidUtf8(text);
  std::string guarded;
  bool cellStart = true;
  for (const char character : valid) {
    if (cellStart && kFormulaStarts.find(character) != std::string_view::npos) guarded += kFormulaGuard;
    guarded += character;
    cellStart = kSplitCharacters.find(character) != std::string_view::npos;
  }
  if (guarded.size() != valid.size() || guarded.find_first_of(kQuotedCharacters) != std::string::npos) {
    return Quoted(guarded);
  }
  return guarded;
}

// A number this program writes: a spreadsheet takes "-3" for the number, so
// it needs no guard, and a guard would make it text.
template <std::integral Number>
std::string NumberCell(Number number) {
  return std::to_string(number);
}

template <std::integral Number>
std::string OptionalNumberCell(const std::optional<Number>& number) {
  return number ? NumberCell(*number) : std::string();
}

using RowCells = std::array<std::string, kColumnNames.size()>;

std::string Row(const RowCells& cells) {
  std::string row = cells.front();
  for (auto cell = cells.begin() + 1; cell != cells.end(); ++cell) row += ',' + *cell;
  return row += kRowEnd;
}

}  // namespace

std::string RecordHeader() {
  RowCells cells;
  std::ranges::transform(kColumnNames, cells.begin(), TextCell);
  return Row(cells);
}

std::string RecordRow(const CardEvent& event, std::string_view time) {
  const std::optional<CardFields>& card = event.card;
  const RowCells cells = {
      TextCell(time),
      TextCell(event.computer),
      TextCell(event.account),
      TextCell(CommandWord(event.command)),
      card ? TextCell(FormatName(*card)) : std::string(),
      card ? OptionalNumberCell(card->facility) : std::string(),
      card ? NumberCell(card->number) : std::string(),
      event.lock ? TextCell(kLockWords[*event.lock]) : std::string(),
      TextCell(OutcomeWord(event.outcome)),
      OptionalNumberCell(event.readerStatus),
  };
  return Row(cells);
}

std::string RowEndAfterCutOff(std::string_view recordTail) {
  if (recordTail.empty() || recordTail.back() == '\n') return {};
  // Every line end this program writes outside a quoted cell ends a row, so
  // the cut row begins after the last one; within it, an odd count of
  // quotes leaves a cell open. (A name holding a line end of its own would
  // mislead this count; no computer's or account's name does.)
  const std::size_t lineEnd = recordTail.rfind('\n');
  const std::string_view cutRow = recordTail.substr(lineEnd == std::string_view::npos ? 0 : lineEnd + 1);
  const bool cellOpen = std::ranges::count(cutRow, '"') % 2 != 0;
  if (cellOpen) return "\"" + std::string(kRowEnd);
  // A cut between CR and LF needs only the LF.
  return recordTail.back() == '\r' ? "\n" : std::string(kRowEnd);
}

}  // namespace tarnix
