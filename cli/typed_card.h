#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "card_event.h"
#include "wiegand_format.h"

namespace tarnix {

// A card as the operator gives it: the format and the texts of its fields in
// their order, read as the window reads what is typed into its entries.
struct TypedCard {
  FormatIndex format = 0;
  std::vector<std::string> texts;
};

// The format a name gives, as the window's options are captioned, in any
// case ("WG26", "wg26"); nullptr for a name of none.
const WiegandFormat* FormatNamed(std::string_view name);

// The identity a write of the card would give the card, from the same
// encoding. Throws RangeError, naming the field, where a number does not fit.
CardFields CardOf(const TypedCard& card);

// The card that follows in a run, as ADD 1 gives it: the card number moved
// on by one, wrapping to 1 above the format's largest. Throws RangeError as
// CardOf does.
TypedCard NextInRun(const TypedCard& card);

}  // namespace tarnix
