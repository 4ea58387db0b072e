#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "typed_card.h"

namespace tarnix {

// A card of a list, with the row it stands in.
struct ListedCard {
  std::size_t row = 0;
  TypedCard card;
};

// A card list that cannot be issued: unreadable, empty, or with bad rows.
// The text says which rows and what is wrong with each, a line each.
class CardListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The cards of a list exported by an access-control system or saved by a
// spreadsheet: a CSV text (csv_records.h) of a row per card, its format, its
// facility (empty for a format without one) and its card number. The text is
// UTF-8, with a byte-order mark or without, or UTF-16 with one (a
// spreadsheet's "Unicode text"); its first row that is not blank tells the
// separator, a comma, semicolon or tab. That row is the header where it holds
// no digit, and then has the three columns. Every row is checked before any
// card is issued: the format's name, the cells the format needs, each number
// a whole number (whole_number.h) that the encoding a write uses takes, and
// no card twice. Throws CardListError, naming the list as listName and every
// bad row, or saying once why the list cannot be read at all.
std::vector<ListedCard> CardsOfList(std::string_view bytes, std::string_view listName);

// The same, from the list's file.
std::vector<ListedCard> ReadCardList(const std::filesystem::path& file);

}  // namespace tarnix
