#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card_event.h"

namespace tarnix {

// The card record's text: CSV as RFC 4180 has it, valid UTF-8 (what is not
// becomes U+FFFD), each row ended by CR LF. A file begins with the byte-order mark and the header row, so that
// a spreadsheet takes it as UTF-8 and names the columns.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kRowEnd = "\r\n";

// The header row, with its row end.
std::string RecordHeader();

// The row of one event, with its row end; time is the event's time as the
// record shows it (LocalTimeText). Names that begin as a formula would
// (=, +, -, @, a tab or a CR) are written with an apostrophe before them, in
// quotes: "'=cmd"; and so is a formula after a semicolon, a tab or a line
// end within a name, where a spreadsheet told to split cells there would
// begin a cell: "x;'=1+1". A spreadsheet shows such a cell as text and
// never runs it; a CSV reader reads the apostrophe as part of the name. A
// name holding a separator a spreadsheet may be told to split at (a comma,
// a semicolon, a tab) is quoted. The numbers (facility, card number, reader
// status) are the program's own and stay numbers.
std::string RecordRow(const CardEvent& event, std::string_view time);

// A cell of text from outside this program, guarded and quoted as
// RecordRow writes a name; for a file that adds cells of its own.
std::string TextCell(std::string_view text);

// A row as RecordRow writes it, read back: its time as written, the event
// (its time left unset), and the cells that follow the record's own, where
// a file adds some of its own after them.
struct ReadRow {
  std::string time;
  CardEvent event;
  std::vector<std::string> moreCells;
};

// The rows of a text of such rows, in order; the header, and any row that is
// no whole row of the record's (one cut short, say), are left out. A name is
// read back as it was written unless it both begins with an apostrophe
// before one of a formula's first characters and holds a comma, quote or
// line end; no system names a computer or an account so.
std::vector<ReadRow> ReadRecordRows(std::string_view text);

// What to write before the next row, given the last bytes of the record: a
// row end where the record ends in a row cut off (a power cut during a
// write), preceded by a closing quote where the cut fell inside a quoted
// cell, so that the cut row stays as it is and the next row is read whole.
std::string RowEndAfterCutOff(std::string_view recordTail);

}  // namespace tarnix
