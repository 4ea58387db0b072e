/*
 * Renders a card as its format's name and then its numbers, padding the facility and the number to
 * the widths of the format's first two fields.
 */
#include "card_text.h"

#include "card_identity.h"
#include "number_text.h"
#include "wiegand_format.h"

namespace tarnix {

std::string CardText(const CardFields& card) {
  std::string text = FormatName(card) + " ";
  // Format numbers below kFirstFormatNumber select no format, so the card falls to the plain
  // number below.
  const WiegandFormat* format =
      card.format >= kFirstFormatNumber ? FindFormat(static_cast<FormatIndex>(card.format - kFirstFormatNumber))
                                        : nullptr;
  if (format == nullptr || !card.facility || format->fields().size() < 2) {
    return text + FormatPlain(static_cast<double>(card.number));
  }
  return text + FormatPadded(*card.facility, format->fields()[0].width) + "," +
         FormatPadded(static_cast<double>(card.number), format->fields()[1].width);
}

}  // namespace tarnix
