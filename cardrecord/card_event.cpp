#include "card_event.h"

#include <algorithm>
#include <array>

#include "wiegand_format.h"

namespace tarnix {

CardFields CardFieldsOf(const DecodedIdentity& decoded) {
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

std::string FormatName(const CardFields& fields) { return "WG" + std::to_string(fields.format); }

namespace {

// Indexed by the enumerations.
constexpr std::array<std::string_view, 3> kCommandWords = {"read", "write", "re-issue"};
constexpr std::array<std::string_view, 10> kOutcomeWords = {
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
};

}  // namespace

std::string_view CommandWord(CardCommand command) { return kCommandWords.at(static_cast<std::size_t>(command)); }
std::string_view OutcomeWord(CardOutcome outcome) { return kOutcomeWords.at(static_cast<std::size_t>(outcome)); }

namespace {

template <typename Value, std::size_t N>
std::optional<Value> ValueOfWord(const std::array<std::string_view, N>& words, std::string_view word) {
  const auto found = std::ranges::find(words, word);
  if (found == words.end()) return std::nullopt;
  return static_cast<Value>(found - words.begin());
}

}  // namespace

std::optional<CardCommand> CommandOfWord(std::string_view word) {
  return ValueOfWord<CardCommand>(kCommandWords, word);
}
std::optional<CardOutcome> OutcomeOfWord(std::string_view word) {
  return ValueOfWord<CardOutcome>(kOutcomeWords, word);
}

}  // namespace tarnix
