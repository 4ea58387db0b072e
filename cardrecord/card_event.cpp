/*
 * Turns card events into the words the record and register store, and reads those words back.
 * OutcomeText and OutcomeOfText are inverses: a failed check carries its read-back identity
 * through CardText and CardOfText, and every other outcome is its word alone. CardFieldsOf splits
 * a decoded identity as its format's layout does.
 */
#include "card_event.h"

#include <algorithm>
#include <array>

#include "card_text.h"
#include "wiegand_format.h"

namespace tarnix {

bool IsWritten(CardOutcome outcome) {
  constexpr std::array kWritten = {CardOutcome::Written, CardOutcome::WrittenBeepFailed, CardOutcome::WrittenNotChecked,
                                   CardOutcome::WrittenNotCheckedBeepFailed};
  return std::ranges::find(kWritten, outcome) != kWritten.end();
}

CardFields CardFieldsOf(const DecodedIdentity& decoded) {
  // Starts as a whole number with no facility. The split layouts replace it with their card number
  // and set the facility, while a single number, or a format DecodedFormat finds no row for, keeps
  // it.
  CardFields fields{decoded.format, std::nullopt, decoded.number};
  const WiegandFormat* format = DecodedFormat(decoded);
  if (format == nullptr) return fields;
  switch (format->layout) {
    case FieldLayout::FacilityByteAndCard:
      fields.facility = decoded.wg26FacilityByte;
      fields.number = static_cast<std::uint64_t>(decoded.wg26CardNumber);
      break;
    case FieldLayout::FacilityAndCard:
      fields.facility = static_cast<std::uint32_t>(decoded.wg37Facility);
      fields.number = static_cast<std::uint64_t>(decoded.wg37CardNumber);
      break;
    case FieldLayout::SingleNumber:
      break;
  }
  return fields;
}

// std::to_string promotes the uint8_t to int, so format 26 gives WG26, not a character.
std::string FormatName(const CardFields& fields) { return "WG" + std::to_string(fields.format); }

namespace {

// Indexed by the enumerations.
constexpr std::array<std::string_view, 3> kCommandWords = {"read", "write", "re-issue"};
// Entry i must be the word of the CardOutcome whose value is i: thirteen words for thirteen
// outcomes.
constexpr std::array<std::string_view, 13> kOutcomeWords = {
    "started",
    "written",
    "written, beep failed",
    "refused",
    "not written, already issued",
    "not written, register unavailable",
    "not written, reader unusable",
    "read",
    "no card",
    "unknown format",
    "check failed",
    "written, not checked",
    "written, not checked, beep failed",
};

// What follows a failed check's word: the identity read back, or none.
constexpr std::string_view kReadBackCard = ", read ";
constexpr std::string_view kNoCardReadBack = ", no card read";

}  // namespace

std::string_view CommandWord(CardCommand command) { return kCommandWords.at(static_cast<std::size_t>(command)); }
std::string_view OutcomeWord(CardOutcome outcome) { return kOutcomeWords.at(static_cast<std::size_t>(outcome)); }

namespace {

template <typename Value, std::size_t N>
std::optional<Value> ValueOfWord(const std::array<std::string_view, N>& words, std::string_view word) {
  const auto found = std::ranges::find(words, word);
  if (found == words.end()) return std::nullopt;
  // Casts the found position back to the enumeration, so the array's order decides the value.
  return static_cast<Value>(found - words.begin());
}

}  // namespace

std::optional<CardCommand> CommandOfWord(std::string_view word) {
  return ValueOfWord<CardCommand>(kCommandWords, word);
}
std::string OutcomeText(const CardEvent& event) {
  std::string text(OutcomeWord(event.outcome));
  if (event.outcome != CardOutcome::CheckFailed) return text;
  return text +
         (event.readBack ? std::string(kReadBackCard) + CardText(*event.readBack) : std::string(kNoCardReadBack));
}

std::optional<RecordedOutcome> OutcomeOfText(std::string_view text) {
  const std::string_view checkFailed = OutcomeWord(CardOutcome::CheckFailed);
  // Any text not starting with the check-failed word must match one outcome word exactly.
  if (!text.starts_with(checkFailed)) {
    const std::optional<CardOutcome> outcome = ValueOfWord<CardOutcome>(kOutcomeWords, text);
    if (!outcome) return std::nullopt;
    return RecordedOutcome{*outcome, std::nullopt};
  }
  text.remove_prefix(checkFailed.size());
  // A bare check-failed word with neither suffix fails here and at the next test, since
  // OutcomeText never writes one.
  if (text == kNoCardReadBack) return RecordedOutcome{CardOutcome::CheckFailed, std::nullopt};
  if (!text.starts_with(kReadBackCard)) return std::nullopt;
  // CardOfText accepts only its own exact form, so a read-back with other zero padding gives none.
  const std::optional<CardFields> readBack = CardOfText(text.substr(kReadBackCard.size()));
  if (!readBack) return std::nullopt;
  return RecordedOutcome{CardOutcome::CheckFailed, readBack};
}

}  // namespace tarnix
