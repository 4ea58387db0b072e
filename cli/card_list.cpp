/*
 * Turns the bytes of a card list into the cards it names, checking every row before any card is
 * returned. RowsOfList converts the text to UTF-8, refuses it for a NUL byte, takes the separator
 * from the first row and splits the text into CSV records. CardsOfList then takes a first record
 * holding no digit as the header and passes each other record to ReadRow, which checks the format
 * name, the cells that format needs and that each number is written in whole-number digits. CardOf
 * then checks each number's range, and a map catches a card listed twice. The faults of all rows
 * are joined into one CardListError, so a list is issued whole or not at all.
 */
#include "card_list.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>

#include "console_messages.h"
#include "csv_records.h"
#include "operator_messages.h"
#include "path_text.h"
#include "range_error.h"
#include "unicode_text.h"
#include "whole_number.h"

namespace tarnix {

namespace {

// A row gives exactly three cells: the format's name in cell 0, then the facility, then the card
// number.
constexpr std::size_t kCellsPerRow = 3;
constexpr std::size_t kFacilityCell = 1;
constexpr std::size_t kNumberCell = 2;

// The cast to unsigned char keeps UTF-8 bytes, which are negative where char is signed, in the
// range std::isdigit takes; a header "Format;Facility;Number" holds no digit, while a row
// "WG26;5;258" does.
bool HoldsDigit(const CsvRecord& record) {
  return std::ranges::any_of(record.cells, [](const std::string& cell) {
    return std::ranges::any_of(cell, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  });
}

// The cells a row gives: blank ones past the third, which a spreadsheet
// writes for a column once used, are none.
std::size_t CellsGiven(const CsvRecord& record) {
  // Trimming stops at three cells, so "WG26","5","258","","" gives 3, "WG26","","" stays 3, and
  // "WG26","5" gives 2.
  std::size_t count = record.cells.size();
  while (count > kCellsPerRow && IsBlankCell(record.cells[count - 1])) --count;
  return count;
}

// The card a row gives, or what is wrong with it.
struct RowReading {
  std::optional<ListedCard> card;
  std::string fault;
};

RowReading ReadRow(const CsvRecord& record, const std::optional<CsvRecord>& header) {
  const std::size_t cells = CellsGiven(record);
  // The count is checked before cells 0 to 2 are indexed, so a short row never reads past its
  // cells.
  if (cells != kCellsPerRow) return {std::nullopt, RowCellCount(cells)};
  const std::string& name = record.cells[0];
  const std::string& facility = record.cells[kFacilityCell];
  const std::string& number = record.cells[kNumberCell];

  const WiegandFormat* format = FormatNamed(name);
  if (format == nullptr) return {std::nullopt, NotAFormat(name)};
  // A format of more than one field takes a facility as its first field; a one-field format must
  // have its facility cell blank.
  const bool hasFacility = format->fields().size() > 1;
  if (!hasFacility && !IsBlankCell(facility)) return {std::nullopt, RowFacilityNotTaken(*format)};
  if (hasFacility && IsBlankCell(facility)) return {std::nullopt, RowFacilityMissing(*format)};
  if (IsBlankCell(number)) return {std::nullopt, RowNumberMissing()};

  // The row number travels with the card so that later faults name the row. Texts hold the
  // facility first and then the number, in the order of the format's fields.
  ListedCard listed{record.row, {format->index, {}}};
  if (hasFacility) listed.card.texts.push_back(facility);
  listed.card.texts.push_back(number);
  // Each number is named by its column's heading, as the spreadsheet shows
  // it, or by its field where the list has none.
  for (std::size_t field = 0; field < listed.card.texts.size(); ++field) {
    const std::string& text = listed.card.texts[field];
    if (WholeNumberDigits(text)) continue;
    // Field 0 of a format with a facility comes from the facility cell; every other field comes
    // from the number cell. For WG26 with "5" and "25x", field 1 fails and cell 2's heading names
    // it.
    const std::size_t cell = hasFacility && field == 0 ? kFacilityCell : kNumberCell;
    // The heading is used only where the header reaches that cell and the cell is not blank.
    const bool headed = header && cell < header->cells.size() && !IsBlankCell(header->cells[cell]);
    // Only the first field of a row that is not a whole number is reported.
    return {std::nullopt, NotAWholeNumber(headed ? InColumn(header->cells[cell]) : ForField(*format, field), text)};
  }
  return {listed, {}};
}

// The rows of the list's text, or why it cannot be read at all.
std::vector<CsvRecord> RowsOfList(std::string_view bytes, std::string_view listName) {
  const std::string text = Utf8OfMarkedText(bytes);
  // A NUL in the converted text refuses the whole list as not text.
  if (text.find('\0') != std::string::npos) throw CardListError(ListNotText(listName));
  const std::optional<FirstRow> first = FirstRowOf(text);
  if (!first) throw CardListError(ListWithoutCards(listName));
  // A first row was found, but no separator could be told from it.
  if (!first->separator) throw CardListError(ListWithoutSeparator(listName, first->row));
  try {
    return ReadCsvRecords(text, *first->separator);
  } catch (const CsvError& error) {
    // A fault of the CSV reading, such as a quote never closed, refuses the list whole and names
    // the row it was found in.
    throw CardListError(ListRefused(listName) + "\n" + ListRowFault(error.row(), error.what()));
  }
}

}  // namespace

std::vector<ListedCard> CardsOfList(std::string_view bytes, std::string_view listName) {
  std::vector<CsvRecord> records = RowsOfList(bytes, listName);
  std::optional<CsvRecord> header;
  // The header is only ever the first record, and only where it holds no digit. A list of a header
  // alone is left with no records and refused as holding no cards.
  if (!records.empty() && !HoldsDigit(records.front())) {
    header = std::move(records.front());
    records.erase(records.begin());
    if (CellsGiven(*header) != kCellsPerRow) {
      throw CardListError(ListHeaderCellCount(listName, header->row, CellsGiven(*header)));
    }
  }
  if (records.empty()) throw CardListError(ListWithoutCards(listName));

  std::vector<ListedCard> cards;
  std::string faults;
  // The key is the format, the optional facility and the number; the value is the row that first
  // held the card, so that a repeat names it.
  std::map<std::tuple<std::uint8_t, std::optional<std::uint32_t>, std::uint64_t>, std::size_t> rowOfCard;
  for (const CsvRecord& record : records) {
    RowReading reading = ReadRow(record, header);
    if (reading.card) {
      try {
        // CardOf throws RangeError for a number out of range. It is caught per row, so the rows
        // after it are still checked.
        const CardFields card = CardOf(reading.card->card);
        const auto [earlier, fresh] =
            rowOfCard.emplace(std::tuple(card.format, card.facility, card.number), record.row);
        // emplace leaves an existing entry as it is, so a repeated card keeps pointing at the row
        // that held it first.
        if (!fresh) {
          reading.fault = RowSameCardAs(earlier->second, card);
        } else {
          cards.push_back(std::move(*reading.card));
        }
      } catch (const RangeError& error) {
        reading.fault = NumberOutOfRange(error).text;
      }
    }
    // Each fault gets a line of its own, and all of them follow the ListRefused heading.
    if (!reading.fault.empty()) faults += "\n" + ListRowFault(record.row, reading.fault);
  }
  // No card is returned while any row is faulty.
  if (!faults.empty()) throw CardListError(ListRefused(listName) + faults);
  return cards;
}

std::vector<ListedCard> ReadCardList(const std::filesystem::path& file) {
  const std::string name = PathText(file);
  // errno is cleared first so that an ENOENT left by an earlier call is not taken for a missing
  // list.
  errno = 0;
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw CardListError(errno == ENOENT ? ListNotFound(name) : ListNotReadable(name));
  // The whole file is read in binary mode, so its encoding marks and CR LF line ends reach
  // CardsOfList unchanged.
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  return CardsOfList(text, name);
}

}  // namespace tarnix
