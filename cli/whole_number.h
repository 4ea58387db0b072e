#pragma once

#include <optional>
#include <string_view>

namespace tarnix {

// The digits of a number as the console program takes it from a command line
// or a card list: the decimal digits 0 to 9 (leading zeros too), with spaces
// and tabs around them at most; nullopt for any other text. The window reads
// its entries leniently (parse_entry.h), where the operator sees the number
// before it is written; a script's or a list's "", "25B", "258.6" or "1,234"
// would be written unseen as another card's identity.
std::optional<std::string_view> WholeNumberDigits(std::string_view text);

}  // namespace tarnix
