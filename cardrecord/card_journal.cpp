#include "card_journal.h"

#include <utility>

namespace tarnix {

JournalError::JournalError(Place place, std::string where, std::string why)
    : std::runtime_error(where + ": " + why), place_(place), where_(std::move(where)), why_(std::move(why)) {}

IdentityAlreadyIssued::IdentityAlreadyIssued(CardFields card, EarlierIssue earlier)
    : std::runtime_error(FormatName(card) + " " + std::to_string(card.number) + " was issued before, on " +
                         earlier.time + " at " + earlier.computer),
      card_(card),
      earlier_(std::move(earlier)) {}

}  // namespace tarnix
