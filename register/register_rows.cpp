/*
 * Turns card events and claim keys into the parameter lists that register statements bind, and
 * reads the rows of one card identity's claims to tell whether an earlier claim still holds it.
 * The key of a card is its format, facility and number; the value lists are built in a fixed order
 * that must match the markers of the statements they are bound to. HoldingClaim groups rows by
 * attempt, sums up each attempt's outcomes in a ClaimStanding, and reports the newest attempt not
 * shown to have failed.
 */
#include "register_rows.h"

#include <algorithm>
#include <array>
#include <map>

#include "local_time.h"

namespace tarnix {

namespace {

// Outcomes that show the card was never written; a claim with one of these and no written outcome
// no longer holds the identity.
constexpr std::array kNotWritten = {CardOutcome::Refused, CardOutcome::AlreadyIssued,
                                    CardOutcome::RegisterUnavailable, CardOutcome::ReaderUnusable};

bool IsWrite(CardCommand command) { return command == CardCommand::Write || command == CardCommand::Reissue; }

// One claim as its rows describe it.
struct ClaimStanding {
  bool written = false;
  bool notWritten = false;
  bool checkFailed = false;
  const ClaimEventRow* started = nullptr;
};

}  // namespace

ClaimKey ClaimKeyOf(const CardFields& card) {
  // A card without a facility gets 0, so it shares a key with a card whose facility is 0.
  return {card.format, card.facility.value_or(0), static_cast<std::int64_t>(card.number)};
}

std::vector<SqlValue> ClaimValues(const ClaimKey& key, std::int64_t attempt) {
  // The order is format, facility, number, attempt.
  return {key.format, key.facility, key.number, attempt};
}

std::vector<SqlValue> IdentityValues(const ClaimKey& key) { return {key.format, key.facility, key.number}; }

std::vector<SqlValue> EventValues(std::string_view time, const CardEvent& event, std::optional<std::int64_t> attempt) {
  const std::optional<CardFields>& card = event.card;
  std::optional<std::int64_t> locked;
  // A lock that was not given binds NULL; true binds 1 and false binds 0.
  if (event.lock) locked = *event.lock ? 1 : 0;
  return {
      std::string(time),
      event.computer,
      event.account,
      std::string(CommandWord(event.command)),
      card ? std::optional<std::int64_t>(card->format) : std::nullopt,
      card && card->facility ? std::optional<std::int64_t>(*card->facility) : std::nullopt,
      card ? std::optional<std::int64_t>(static_cast<std::int64_t>(card->number)) : std::nullopt,
      locked,
      OutcomeText(event),
      event.readerStatus ? std::optional<std::int64_t>(*event.readerStatus) : std::nullopt,
      attempt,
  };
}

std::vector<SqlValue> EventCountValues(std::string_view time, const CardEvent& event,
                                       std::optional<std::int64_t> attempt) {
  // An event without a card counts against the key of default CardFields, and an event without an
  // attempt counts under 0.
  const ClaimKey key = ClaimKeyOf(event.card.value_or(CardFields{}));
  return {key.format,        key.facility,      key.number,     attempt.value_or(0),
          OutcomeText(event), std::string(time), event.computer, event.account};
}

std::optional<IdentityAlreadyIssued::EarlierIssue> HoldingClaim(const std::vector<ClaimEventRow>& rows,
                                                                std::chrono::system_clock::time_point now) {
  std::map<std::int64_t, ClaimStanding> claims;
  for (const ClaimEventRow& row : rows) {
    // The entry is made before the outcome is read, so an attempt whose rows are all of unknown
    // outcomes still stands, with no flag set.
    ClaimStanding& claim = claims[row.attempt];
    // An outcome this program does not know says nothing of the card.
    const std::optional<RecordedOutcome> outcome = OutcomeOfText(row.outcome);
    if (!outcome) continue;
    if (outcome->outcome == CardOutcome::Started) {
      claim.started = &row;
    } else if (IsWritten(outcome->outcome)) {
      claim.written = true;
    } else if (std::ranges::find(kNotWritten, outcome->outcome) != kNotWritten.end()) {
      claim.notWritten = true;
    } else if (outcome->outcome == CardOutcome::CheckFailed) {
      claim.checkFailed = true;
    }
  }
  // The latest first: the one the operator is asked about.
  for (auto claim = claims.rbegin(); claim != claims.rend(); ++claim) {
    const ClaimStanding& standing = claim->second;
    // A written outcome outweighs a not-written one: an attempt with Started and Refused is
    // skipped, while one that also holds a written outcome is reported.
    if (!standing.written && standing.notWritten) continue;
    IdentityAlreadyIssued::EarlierIssue issue;
    issue.written = standing.written;
    // Its card may hold the identity, though the check found it without.
    issue.checkFailed = !standing.written && standing.checkFailed;
    if (standing.started != nullptr) {
      const ClaimEventRow& started = *standing.started;
      issue.time = started.time;
      issue.computer = started.computer;
      issue.account = started.account;
      issue.locked = started.locked.value_or(0) != 0;
      // Either desk's clock may be ahead of the other's.
      const std::optional<std::chrono::system_clock::time_point> startedAt = TimeOfText(started.time);
      // A write counts as under way only with no written and no failed check, a time that parses,
      // and a start less than kWriteUnderWayFor before or after now; a time that cannot be read
      // gives false.
      issue.beingWritten = !standing.written && !standing.checkFailed && startedAt &&
                           *startedAt - now < kWriteUnderWayFor && now - *startedAt < kWriteUnderWayFor;
    }
    return issue;
  }
  // Reached when there are no rows, or when every attempt has a not-written outcome and no written
  // one.
  return std::nullopt;
}

// A Write or Reissue whose outcome is anything but Started.
bool IsWriteOutcome(const CardEvent& event) { return IsWrite(event.command) && event.outcome != CardOutcome::Started; }

bool IsClaim(const CardEvent& event) { return IsWrite(event.command) && event.outcome == CardOutcome::Started; }

}  // namespace tarnix
