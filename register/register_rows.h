#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card_journal.h"
#include "identity_already_issued.h"
#include "odbc_handles.h"

namespace tarnix {

// What the register's rows hold, and what they say, as plain values.

// The identity a claim is keyed by: the facility is 0 where the format has
// none, as a key column cannot be NULL.
struct ClaimKey {
  std::int64_t format = 0;
  std::int64_t facility = 0;
  std::int64_t number = 0;

  friend bool operator==(const ClaimKey&, const ClaimKey&) = default;
};

ClaimKey ClaimKeyOf(const CardFields& card);

// The values of kInsertClaim, and of kLastAttempt's and kIdentityClaimEvents'
// markers.
std::vector<SqlValue> ClaimValues(const ClaimKey& key, std::int64_t attempt);
std::vector<SqlValue> IdentityValues(const ClaimKey& key);

// The values of kInsertEvent: the event as the card record has it, its time
// as the record's text (which names the desk's offset), and the attempt of
// the claim it belongs to, if any.
std::vector<SqlValue> EventValues(std::string_view time, const CardEvent& event, std::optional<std::int64_t> attempt);

// The values of kEventCount: the same row of a write, as a desk recorded it.
std::vector<SqlValue> EventCountValues(std::string_view time, const CardEvent& event,
                                       std::optional<std::int64_t> attempt);

// A row of kIdentityClaimEvents.
struct ClaimEventRow {
  std::int64_t attempt = 0;
  std::string time;
  std::string computer;
  std::string account;
  std::optional<std::int64_t> locked;
  std::string outcome;
};

// How long after its started row a write without an outcome is taken to be
// still going on at its desk, by this desk's clock.
inline constexpr std::chrono::minutes kWriteUnderWayFor{1};

// The latest claim of an identity that may have a card behind it, from the
// rows of all its claims: one whose outcome says the card was written, or
// that has no outcome saying it was not. None where every claim's own
// outcome says no card was written. now: this desk's clock.
std::optional<IdentityAlreadyIssued::EarlierIssue> HoldingClaim(const std::vector<ClaimEventRow>& rows,
                                                                std::chrono::system_clock::time_point now);

// Whether an event is the outcome of a write, to be tied to its claim.
bool IsWriteOutcome(const CardEvent& event);
// Whether an event claims its identity.
bool IsClaim(const CardEvent& event);

}  // namespace tarnix
