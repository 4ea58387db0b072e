#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

// One row of a CSV text: its number as a spreadsheet shows it (1 for the
// first), and its cells.
struct CsvRecord {
  std::size_t row = 0;
  std::vector<std::string> cells;
};

// A CSV text that cannot be read into cells, at the row where it goes wrong.
class CsvError : public std::runtime_error {
 public:
  CsvError(std::size_t row, const std::string& what) : std::runtime_error(what), row_(row) {}
  std::size_t row() const { return row_; }

 private:
  std::size_t row_;
};

// Reads a CSV text as RFC 4180 has it and as spreadsheets and
// access-control systems write it: cells parted by the separator (a comma,
// or the semicolon or tab a spreadsheet writes in some languages), rows
// ended by CR LF, LF or CR alone, a cell in double quotes holding
// separators, line ends and quotes written twice; a UTF-8 byte-order mark in
// front is dropped. Rows with nothing but blanks in every cell are left out
// but counted. Throws CsvError for a quoted cell never closed or one going
// on after its closing quote.
std::vector<CsvRecord> ReadCsvRecords(std::string_view text, char separator = ',');

// The first row of a CSV text that is not blank, where a spreadsheet's list
// has its header: its number, and the separator it uses, the first comma,
// semicolon or tab outside quotes (none where it holds none).
struct FirstRow {
  std::size_t row = 0;
  std::optional<char> separator;
};
// nullopt where every row is blank.
std::optional<FirstRow> FirstRowOf(std::string_view text);

// Whether a cell holds nothing but spaces and tabs, if anything.
bool IsBlankCell(std::string_view cell);

}  // namespace tarnix
