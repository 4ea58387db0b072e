#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "card_event.h"

namespace tarnix {

// A card's identity as the window shows it after a read: "WG26 005,00258",
// "WG37 00123,000456", "WG31 123456789"; a format beyond the table with its
// whole number ("WG38 12345").
std::string CardText(const CardFields& card);

// The identity a text of CardText's names; none for any other text.
std::optional<CardFields> CardOfText(std::string_view text);

}  // namespace tarnix
