/*
 * Builds the exception's message as where, a colon and why, keeping each part readable on its own.
 */
#include "card_journal.h"

#include <utility>

namespace tarnix {

JournalError::JournalError(Place place, std::string where, std::string why, bool sentLater)
    : std::runtime_error(where + ": " + why),
      place_(place),
      where_(std::move(where)),
      why_(std::move(why)),
      sentLater_(sentLater) {}

}  // namespace tarnix
