#include "card_text.h"

#include <charconv>
#include <limits>

#include "card_identity.h"
#include "number_text.h"
#include "wiegand_format.h"

namespace tarnix {

namespace {

// The digits at the front of text as a number, text moved past them; none
// where there are none or they do not fit.
template <typename Number>
std::optional<Number> TakeNumber(std::string_view& text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return number;
}

}  // namespace

std::string CardText(const CardFields& card) {
  std::string text = FormatName(card) + " ";
  const WiegandFormat* format =
      card.format >= kFirstFormatNumber ? FindFormat(static_cast<FormatIndex>(card.format - kFirstFormatNumber))
                                        : nullptr;
  if (format == nullptr || !card.facility || format->fields().size() < 2) {
    return text + FormatPlain(static_cast<double>(card.number));
  }
  return text + FormatPadded(*card.facility, format->fields()[0].width) + "," +
         FormatPadded(static_cast<double>(card.number), format->fields()[1].width);
}

std::optional<CardFields> CardOfText(std::string_view text) {
  const std::string_view whole = text;
  if (!text.starts_with("WG")) return std::nullopt;
  text.remove_prefix(2);
  CardFields card;
  const std::optional<std::uint8_t> format = TakeNumber<std::uint8_t>(text);
  if (!format || !text.starts_with(' ')) return std::nullopt;
  card.format = *format;
  text.remove_prefix(1);
  std::optional<std::uint64_t> number = TakeNumber<std::uint64_t>(text);
  if (number && text.starts_with(',')) {
    text.remove_prefix(1);
    if (*number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    card.facility = static_cast<std::uint32_t>(*number);
    number = TakeNumber<std::uint64_t>(text);
  }
  if (!number || !text.empty()) return std::nullopt;
  card.number = *number;
  // Only the text CardText gives: its zeros in front, a facility where the
  // format has one.
  if (CardText(card) != whole) return std::nullopt;
  return card;
}

}  // namespace tarnix
