/*
 * Builds the refusal's message from the card's formatted name and number and the earlier issue's
 * time and computer.
 */
#include "identity_already_issued.h"

#include <utility>

namespace tarnix {

IdentityAlreadyIssued::IdentityAlreadyIssued(CardFields card, EarlierIssue earlier)
    : std::runtime_error(FormatName(card) + " " + std::to_string(card.number) + " was issued before, on " +
                         earlier.time + " at " + earlier.computer),
      card_(card),
      earlier_(std::move(earlier)) {}

}  // namespace tarnix
