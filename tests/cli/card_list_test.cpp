// A card list as access-control systems export it, read into cells and
// checked row by row before anything is written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_list.h"
#include "console_messages.h"
#include "csv_records.h"
#include "operator_messages.h"
#include "range_error.h"
#include "unicode_text.h"

namespace tarnix {
namespace {

using namespace std::string_literals;

using Cells = std::vector<std::string>;

// A record's spreadsheet row and its cells; the defaulted == lets a whole expected list compare in
// one EXPECT_EQ.
struct Row {
  std::size_t row;
  Cells cells;

  friend bool operator==(const Row&, const Row&) = default;
};

// Keeps only the row and cells of each CsvRecord, the parts these cases check.
std::vector<Row> Rows(std::string_view text) {
  std::vector<Row> rows;
  for (const CsvRecord& record : ReadCsvRecords(text)) rows.push_back({record.row, record.cells});
  return rows;
}

TEST(CsvRecords, ReadsWhatSpreadsheetsWrite) {
  // In the last case row 2 is empty and row 3 holds only empty cells; both are dropped, and b
  // keeps its row number 4.
  const struct {
    const char* name;
    std::string text;
    std::vector<Row> rows;
  } cases[] = {
      {"CR LF, a byte-order mark", "\xEF\xBB\xBF" "a,b,c\r\nd,,f\r\n", {{1, {"a", "b", "c"}}, {2, {"d", "", "f"}}}},
      {"LF, no last line end", "a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"quoted: a comma, a line end, a quote written twice", "\"a,b\",\"c\r\nd\",\"say \"\"e\"\"\"\r\nf,g,h\r\n",
       {{1, {"a,b", "c\r\nd", "say \"e\""}}, {2, {"f", "g", "h"}}}},
      {"an empty quoted cell", "\"\",x\n", {{1, {"", "x"}}}},
      {"a quote inside an unquoted cell stays", "a\"b,c\n", {{1, {"a\"b", "c"}}}},
      // Rows counted as a spreadsheet numbers them, empty ones too.
      {"empty rows left out, counted", "a\r\n\r\n,,\r\nb\r\n", {{1, {"a"}}, {4, {"b"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Rows(c.text), c.rows);
  }
}

TEST(CsvRecords, NamesTheRowAQuoteGoesWrongIn) {
  const struct {
    const char* name;
    std::string text;
    // The row named is the one where the faulty quoted cell begins: in the never-closed case the
    // quote opens on row 2 and runs to the end of the text.
    std::size_t row;
    std::string what;
  } cases[] = {
      {"never closed", "a,b\n\"c\nd,e\n", 2, QuoteNotClosed()},
      {"text after the closing quote", "a\n\"b\"c,d\n", 2, TextAfterClosingQuote()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadCsvRecords(c.text);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << "no CsvError";
    } catch (const CsvError& error) {
      EXPECT_EQ(error.row(), c.row);
      // The message is compared whole with the text QuoteNotClosed or TextAfterClosingQuote gives.
      EXPECT_EQ(error.what(), c.what);
    }
  }
}

// A text as a spreadsheet's "Unicode text" holds it: UTF-16 little-endian
// behind its byte-order mark.
std::string Utf16LittleEndian(std::string_view text) {
  // FF FE is the little-endian byte-order mark; each UTF-16 unit then follows low byte first, so
  // A, unit 0x0041, gives 41 00. A character outside the basic plane comes as two units, each
  // written this way.
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : Utf16FromUtf8(text)) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

struct ListedRow {
  std::size_t row;
  CardFields card;

  friend bool operator==(const ListedRow&, const ListedRow&) = default;
};

// Lists as access-control systems export them and as spreadsheets save
// them in every language, each with its cards in order and the rows a
// spreadsheet shows them in.
TEST(CardList, ReadsListsAsSpreadsheetsSaveThem) {
  // What every case reads to: the header takes row 1, leading zeros as in 005 and 00258 fall away,
  // lowercase wg31 is accepted, and WG31 has no facility.
  const std::vector<ListedRow> wg26AndWg31 = {{2, {26, 5, 258}}, {3, {31, std::nullopt, 123456789}}};
  // The separators seen here are comma, semicolon and tab. Rows left blank, or holding only blanks
  // and separators, are skipped but counted, so in the blank-rows case the header is row 3 and the
  // cards are rows 4 and 7. Without a header the first card is row 1, and blanks around a quoted
  // number are dropped.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<ListedRow> rows;
  } cases[] = {
      {"comma, UTF-8 with a byte-order mark, CR LF",
       "\xEF\xBB\xBF" "format,facility,number\r\nWG26,005,00258\r\nwg31,,123456789\r\n", wg26AndWg31},
      {"semicolon, as a German spreadsheet saves CSV, LF",
       "Format;Anlage;Kartennummer\nWG26;5;258\nWG31;;123456789\n", wg26AndWg31},
      {"tab in UTF-16, as a spreadsheet saves Unicode text",
       Utf16LittleEndian("Format\tAnlage f\xC3\xBCr\tNummer\r\nWG26\t5\t258\r\nWG31\t\t123456789\r\n"), wg26AndWg31},
      {"quoted cells: blanks around a number, a separator in a heading",
       "\"Format; Typ\";Facility;\"Card number\"\r\n\"WG37\";\" 12\";\"\t000456 \"\r\n",
       {{2, {37, 12, 456}}}},
      {"blank rows, with separators and without, before the header too",
       ";;\r\n\r\nFormat;Facility;Number\r\nWG26;5;258\r\n \t; ;\r\n\r\nWG31;;123456789\r\n;;\r\n",
       {{4, {26, 5, 258}}, {7, {31, std::nullopt, 123456789}}}},
      {"no header; blank cells past the third", "WG26,5,258,,\nWG31,,123456789, \n",
       {{1, {26, 5, 258}}, {2, {31, std::nullopt, 123456789}}}},
      {"UTF-16 without a last line end, CR alone",
       Utf16LittleEndian("WG26\t5\t258\rWG31\t\t123456789"), {{1, {26, 5, 258}}, {2, {31, std::nullopt, 123456789}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ListedRow> rows;
    // CardOf turns each listed card into the CardFields compared here.
    for (const ListedCard& listed : CardsOfList(c.bytes, "cards.csv")) rows.push_back({listed.row, CardOf(listed.card)});
    EXPECT_EQ(rows, c.rows);
  }
}

// Each bad row is named with what is wrong with it, all at once.
TEST(CardList, RefusesAListWithABadRow) {
  const std::string name = "cards.csv";
  // Row faults follow this one line naming the list, each on a line of its own, in row order.
  const std::string head = ListRefused(name) + "\n";
  // Problems with the whole list give one message with no per-row part: no cards, no separator in
  // the header row, a header of four columns, or NUL bytes. A header-like row after the first card
  // is a bad format. Because 258 and 00258 count as one card, row 3 repeats row 1. A bad number is
  // named by its column heading where there is a header, and by its format's field where there is
  // none.
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"no cards", "format,facility,number\r\n", ListWithoutCards(name)},
      {"nothing at all", "", ListWithoutCards(name)},
      {"a row without digits after the first", "WG26,5,258\nformat,facility,number\n",
       head + ListRowFault(2, NotAFormat("format"))},
      {"too few cells", "WG26,5\n", head + ListRowFault(1, RowCellCount(2))},
      {"too many cells", "WG26,5,258,x\n", head + ListRowFault(1, RowCellCount(4))},
      {"no such format", "WG38,,1\n", head + ListRowFault(1, NotAFormat("WG38"))},
      {"a facility where the format has none", "WG31,5,1\n",
       head + ListRowFault(1, RowFacilityNotTaken(WiegandFormats()[5]))},
      {"no facility where the format has one", "WG37,,1\n",
       head + ListRowFault(1, RowFacilityMissing(WiegandFormats()[11]))},
      {"no card number", "WG31,,\n", head + ListRowFault(1, RowNumberMissing())},
      {"a number out of range", "WG37,1,524288\n",
       head + ListRowFault(1, NumberOutOfRange(RangeError(11, EntryId::txtIDWG372, "0~524287")).text)},
      // 258 and 00258 are one card.
      {"a card twice", "WG26,5,258\nWG31,,1\nWG26,005,00258\n", head + ListRowFault(3, RowSameCardAs(1, {26, 5, 258}))},
      {"a quote never closed", "WG26,5,258\n\"WG26,5,259\n", head + ListRowFault(2, QuoteNotClosed())},
      {"every bad row", "WG26,5\nWG31,,1\nWG99,,1\n",
       head + ListRowFault(1, RowCellCount(2)) + "\n" + ListRowFault(3, NotAFormat("WG99"))},
      {"no whole number, named by its column's heading", "Format,Site,Card no.\r\nWG26,5,25B\r\n",
       head + ListRowFault(2, NotAWholeNumber(InColumn("Card no."), "25B"))},
      {"no whole number, named by its field without a header", "WG26,5x,25\n",
       head + ListRowFault(1, NotAWholeNumber(ForField(WiegandFormats()[0], 0), "5x"))},
      // What keeps a whole list from being read is said once, not per row.
      {"no separator in the header row", "\r\nCards\r\nWG26,5,258\r\nWG26,5,259\r\n", ListWithoutSeparator(name, 2)},
      {"a header of other columns", "Format,Facility,Number,Holder\nWG26,5,258,Ann\nWG26,5,259,Ben\n",
       ListHeaderCellCount(name, 1, 4)},
      {"no text: NUL bytes", "Format,Facility,Number\nWG26,5,\0" "258\n"s, ListNotText(name)},
      {"blank rows alone", " \r\n;;\r\n\"\";\"\"\r\n", ListWithoutCards(name)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // Any bad row must throw, so CardsOfList returns no cards from such a list.
      CardsOfList(c.text, name);
      ADD_FAILURE() << "no CardListError";
    } catch (const CardListError& error) {
      // The whole message is compared, head and every row fault included.
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace tarnix
