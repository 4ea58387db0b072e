#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

// The values of kInsertClaim and of kLastAttempt's markers.
std::vector<SqlValue> ClaimValues(const ClaimKey& key, std::int64_t attempt);
std::vector<SqlValue> LastAttemptValues(const ClaimKey& key);
std::vector<SqlValue> ClaimEventsValues(const ClaimKey& key, std::int64_t attempt);

// The values of kInsertEvent: the event as the card record has it, and the
// attempt of the claim it belongs to, if any.
std::vector<SqlValue> EventValues(const CardEvent& event, std::optional<std::int64_t> attempt);

// A row of kClaimEvents.
struct ClaimEventRow {
  std::string time;
  std::string computer;
  std::string account;
  std::optional<std::int64_t> locked;
  std::string outcome;
};

// Whether a claim keeps its identity issued, and how to describe it.
struct ClaimStanding {
  bool holdsIdentity = true;
  IdentityAlreadyIssued::EarlierIssue issue;
};

// From the rows of an identity's latest claim: it holds the identity unless
// an outcome says the card was not written and none says it was.
ClaimStanding StandingOf(const std::vector<ClaimEventRow>& rows);

// Whether an event is the outcome of a write, to be tied to its claim.
bool IsWriteOutcome(const CardEvent& event);
// Whether an event claims its identity.
bool IsClaim(const CardEvent& event);

}  // namespace tarnix
