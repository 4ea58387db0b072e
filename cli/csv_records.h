#pragma once

#include <cstddef>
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
// access-control systems write it: cells parted by commas, rows ended by
// CR LF or LF alone, a cell in double quotes holding commas, line ends and
// quotes written twice; a UTF-8 byte-order mark in front is dropped. Rows
// with nothing in any cell are left out but counted. Throws CsvError for a
// quoted cell never closed or one going on after its closing quote.
std::vector<CsvRecord> ReadCsvRecords(std::string_view text);

}  // namespace tarnix
