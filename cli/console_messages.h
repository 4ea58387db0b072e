#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "card_event.h"
#include "wiegand_format.h"

namespace tarnix {

class IdentityAlreadyIssued;

// What only the console program says: how its command line went wrong, the
// prompts and ends of a run, and what is wrong in a card list. What a
// command's failure means for a card is said in the window's own words, by
// operator_messages.

// The program's name, as its messages and its help give it.
inline constexpr std::string_view kConsoleProgram = "tarnix-cli";

// The command line.
std::string NoCommandGiven(std::span<const std::string_view> commands);
std::string NotACommand(std::string_view word, std::span<const std::string_view> commands);
std::string OptionNotTaken(std::string_view command, std::string_view option);
std::string OptionGivenTwice(std::string_view option);
std::string OptionMissing(std::string_view command, std::string_view option, std::string_view valueName);
std::string OptionsDoNotGo(std::string_view option, std::string_view other);
std::string WordsNotTaken(std::string_view command, std::span<const std::string> words);
std::string SeeHelp();
std::string FormatMissing(std::string_view command);
std::string NotAFormat(std::string_view name);
// write FORMAT NUMBER...: the numbers the format takes, and how many were
// given.
std::string NumbersExpected(const WiegandFormat& format, std::size_t given);
// issue FORMAT [FACILITY]: the facility the format takes before its card
// numbers, if any.
std::string FacilityExpected(const WiegandFormat& format, std::size_t given);
// A number of the command line or of a card list that is no whole number;
// place names where it was given: ForField, InColumn or "for --first".
std::string NotAWholeNumber(std::string_view place, std::string_view text);
// "for the WG26 card number"
std::string ForField(const WiegandFormat& format, std::size_t field);
// "in the column \"Card number\"", the column's heading in a list
std::string InColumn(std::string_view heading);
std::string NotACount(std::string_view text);
// A run longer than the format's card numbers would come round to its own
// numbers again.
std::string RunTooLong(const WiegandFormat& format, std::uint64_t count);

// A fault the program does not know, from the exception's own words (none
// for one that has none).
std::string UnexpectedFault(std::string_view what);

// Read.
std::string NoCardRead(std::int16_t status);
std::string CardFormatUnknown(const CardFields& card);

// Write: an identity the register holds is written again only when asked
// for with --reissue.
std::string ReissueNeedsOption(const IdentityAlreadyIssued& issued);
// "WG26 005,00258 written." or "... written and locked."
std::string CardWritten(const CardFields& card, bool lock);

// A run of cards. row is the card's row in a list, 0 for a run without one.
std::string RunPrompt(std::size_t index, std::size_t count, const CardFields& card, std::size_t row);
std::string RunDone(std::size_t written);
std::string RunStopped(std::size_t written, std::size_t count, const CardFields& next, std::size_t row);

// The register, for its administrator.
struct RegisterInit;
struct RegisterCheck;
std::string NoRegisterNamed();
std::string RegisterSubcommandExpected(std::string_view given);
// What register init did, or why it stopped; one line each.
std::string RegisterInitReport(const RegisterInit& init);
// What register check found, a line for each thing tried.
std::string RegisterCheckReport(const RegisterCheck& check);
// A warning as the console gives it: "Warning: " and its words.
std::string WarningLine(const std::string& words);

// A card list.
std::string ListNotFound(std::string_view list);
std::string ListNotReadable(std::string_view list);
std::string ListWithoutCards(std::string_view list);
// Why a list cannot be read at all, said once rather than for every row: it
// holds NUL bytes (a spreadsheet's own file, UTF-16 without a byte-order
// mark), its first row parts no cells, or its header has other columns.
std::string ListNotText(std::string_view list);
std::string ListWithoutSeparator(std::string_view list, std::size_t row);
std::string ListHeaderCellCount(std::string_view list, std::size_t row, std::size_t cells);
// The opening line of a list refused for its bad rows; each bad row follows
// as ListRowFault.
std::string ListRefused(std::string_view list);
std::string ListRowFault(std::size_t row, std::string_view what);
std::string RowCellCount(std::size_t cells);
std::string RowFacilityNotTaken(const WiegandFormat& format);
std::string RowFacilityMissing(const WiegandFormat& format);
std::string RowNumberMissing();
std::string RowSameCardAs(std::size_t earlierRow, const CardFields& card);
std::string QuoteNotClosed();
std::string TextAfterClosingQuote();

}  // namespace tarnix
