#include "record_row.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <optional>

#include "local_time.h"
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

// A cell as read back, and whether it was quoted: only a quoted cell can
// carry the formula guard.
struct ReadCell {
  std::string text;
  bool quoted = false;
};

// The cells of the row at the front of text, which is moved past the row's
// end. None where a quote is left open or is followed by more than a comma
// or the row's end; text is then moved past the next line end.
std::optional<std::vector<ReadCell>> TakeRowCells(std::string_view& text) {
  std::vector<ReadCell> cells(1);
  std::size_t at = 0;
  const auto skipLine = [&text] {
    const std::size_t end = text.find('\n');
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return std::nullopt;
  };
  while (at < text.size()) {
    ReadCell& cell = cells.back();
    if (text[at] == '"' && cell.text.empty() && !cell.quoted) {
      cell.quoted = true;
      for (++at;; ++at) {
        if (at >= text.size()) return skipLine();
        if (text[at] != '"') {
          cell.text += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '"') {
          cell.text += text[++at];
        } else {
          break;
        }
      }
      ++at;
      if (at < text.size() && text[at] != ',' && !text.substr(at).starts_with(kRowEnd)) return skipLine();
      continue;
    }
    if (text.substr(at).starts_with(kRowEnd)) {
      text.remove_prefix(at + kRowEnd.size());
      return cells;
    }
    if (text[at] == ',') {
      cells.emplace_back();
    } else {
      cell.text += text[at];
    }
    ++at;
  }
  text.remove_prefix(text.size());
  return cells;
}

// The text TextCell was given: each guard it put at a cell start taken out.
std::string Unguarded(const ReadCell& cell) {
  if (!cell.quoted) return cell.text;
  std::string text;
  bool cellStart = true;
  for (std::size_t at = 0; at < cell.text.size(); ++at) {
    const char character = cell.text[at];
    if (cellStart && character == kFormulaGuard && at + 1 < cell.text.size() &&
        kFormulaStarts.find(cell.text[at + 1]) != std::string_view::npos) {
      continue;
    }
    text += character;
    cellStart = kSplitCharacters.find(character) != std::string_view::npos;
  }
  return text;
}

// A number cell: none where it is empty; false where it holds anything else.
template <std::integral Number>
bool ReadNumber(const std::string& cell, std::optional<Number>& number) {
  if (cell.empty()) return true;
  Number value{};
  const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (error != std::errc() || end != cell.data() + cell.size()) return false;
  number = value;
  return true;
}

std::optional<ReadRow> RowOfCells(const std::vector<ReadCell>& cells) {
  if (cells.size() < kColumnNames.size()) return std::nullopt;
  const auto text = [&cells](std::size_t column) -> const std::string& { return cells[column].text; };
  ReadRow row;
  row.time = text(0);
  CardEvent& event = row.event;
  event.computer = Unguarded(cells[1]);
  event.account = Unguarded(cells[2]);
  const std::optional<CardCommand> command = CommandOfWord(text(3));
  const std::optional<RecordedOutcome> outcome = OutcomeOfText(text(8));
  if (!TimeOfText(row.time) || !command || !outcome) return std::nullopt;
  event.command = *command;
  event.outcome = outcome->outcome;
  event.readBack = outcome->readBack;
  if (!text(4).empty()) {
    std::optional<std::uint8_t> format;
    std::optional<std::uint64_t> number;
    CardFields card;
    if (!text(4).starts_with("WG") || !ReadNumber(text(4).substr(2), format) || !format ||
        !ReadNumber(text(5), card.facility) || !ReadNumber(text(6), number) || !number) {
      return std::nullopt;
    }
    card.format = *format;
    card.number = *number;
    event.card = card;
  }
  if (!text(7).empty()) {
    const auto lock = std::ranges::find(kLockWords, text(7));
    if (lock == kLockWords.end()) return std::nullopt;
    event.lock = lock != kLockWords.begin();
  }
  if (!ReadNumber(text(9), event.readerStatus)) return std::nullopt;
  for (std::size_t column = kColumnNames.size(); column < cells.size(); ++column) row.moreCells.push_back(text(column));
  return row;
}

}  // namespace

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
      TextCell(OutcomeText(event)),
      OptionalNumberCell(event.readerStatus),
  };
  return Row(cells);
}

std::vector<ReadRow> ReadRecordRows(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<ReadRow> rows;
  while (!text.empty()) {
    const std::optional<std::vector<ReadCell>> cells = TakeRowCells(text);
    if (!cells) continue;
    if (std::optional<ReadRow> row = RowOfCells(*cells)) rows.push_back(std::move(*row));
  }
  return rows;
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
