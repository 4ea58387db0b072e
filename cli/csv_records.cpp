/*
 * Splits a card list's text into records of cells. FirstRowOf looks at the first line that is not
 * blank and gives its row number and the first separator found outside quotes, either a comma, a
 * semicolon or a tab. ReadCsvRecords then splits the whole text at the separator it is given. It
 * handles cells in double quotes with doubled quotes inside, LF, CRLF and lone CR line ends, and a
 * leading UTF-8 byte-order mark. Each record carries a row counted from 1, one for each line end
 * outside quotes. Rows whose cells are all blanks are dropped, and broken quoting throws CsvError.
 */
#include "csv_records.h"

#include <algorithm>

#include "console_messages.h"

namespace tarnix {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSeparators = ",;\t";

bool IsBlank(const CsvRecord& record) {
  return std::ranges::all_of(record.cells, [](const std::string& cell) { return IsBlankCell(cell); });
}

}  // namespace

bool IsBlankCell(std::string_view cell) { return cell.find_first_not_of(" \t") == std::string_view::npos; }

std::optional<FirstRow> FirstRowOf(std::string_view text) {
  // Each blank line moves to the next row and forgets its separator, since separators alone do not
  // make a line non-blank. For "\n,;\nA;B\n" the result is row 3 with ';'.
  FirstRow first{1, std::nullopt};
  bool quoted = false;
  bool blank = true;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      quoted = !quoted;
      blank = false;
    } else if (quoted) {
      continue;
    } else if (c == '\n' || c == '\r') {
      if (!blank) return first;
      // CRLF counts as one line end, so a line ended the Windows way is not counted twice.
      if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      first = FirstRow{first.row + 1, std::nullopt};
    } else if (kSeparators.find(c) != std::string_view::npos) {
      if (!first.separator) first.separator = c;
    } else if (c != ' ') {
      blank = false;
    }
  }
  // There is no first row when the text is empty or holds only blanks, separators and line ends.
  // Text without a final line end still gives its row.
  return blank ? std::nullopt : std::optional(first);
}

std::vector<CsvRecord> ReadCsvRecords(std::string_view text, char separator) {
  // The mark is stripped only here. FirstRowOf counts its bytes as content, which makes the first
  // line non-blank.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

  std::vector<CsvRecord> records;
  // A record always has at least one cell, so cells.back() is valid. "a,b" gives two cells, and
  // "a," gives "a" and "".
  CsvRecord record{1, {std::string()}};
  const auto endRecord = [&] {
    // The next row number is read before record is moved from. Dropped blank rows still advance
    // it.
    const std::size_t next = record.row + 1;
    if (!IsBlank(record)) records.push_back(std::move(record));
    record = CsvRecord{next, {std::string()}};
  };

  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    // A quote opens a quoted cell only at the cell's start. Later in a cell it is kept as an
    // ordinary character.
    if (c == '"' && record.cells.back().empty()) {
      // A quoted cell, up to the quote that is not doubled.
      const std::size_t startRow = record.row;
      std::string& cell = record.cells.back();
      for (++at;; ++at) {
        // The fault is reported at the row where the quoted cell began. Line ends inside quotes
        // become part of the cell and do not advance the row.
        if (at >= text.size()) throw CsvError(startRow, QuoteNotClosed());
        if (text[at] == '"') {
          // A doubled quote inside a quoted cell stands for one quote: "a""b" gives a"b.
          if (at + 1 < text.size() && text[at + 1] == '"') {
            cell += '"';
            ++at;
            continue;
          }
          break;
        }
        cell += text[at];
      }
      ++at;
      // Only a separator, a line end or the end of the text may follow the closing quote, and
      // "ab"c throws. continue skips the increment, so the main branches handle that character
      // next.
      if (at < text.size() && text[at] != separator && text[at] != '\r' && text[at] != '\n') {
        throw CsvError(record.row, TextAfterClosingQuote());
      }
      continue;
    }
    if (c == separator) {
      record.cells.emplace_back();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      endRecord();
    } else {
      record.cells.back() += c;
    }
    ++at;
  }
  // This closes a last row that has no line end. A trailing line end leaves an empty record, which
  // is dropped as blank.
  endRecord();
  return records;
}

}  // namespace tarnix
