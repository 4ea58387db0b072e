#include "register_rows.h"

#include <algorithm>
#include <array>

#include "local_time.h"

namespace tarnix {

namespace {

constexpr std::array<CardOutcome, 2> kWritten = {CardOutcome::Written, CardOutcome::WrittenBeepFailed};
constexpr std::array<CardOutcome, 4> kNotWritten = {CardOutcome::Refused, CardOutcome::AlreadyIssued,
                                                    CardOutcome::RegisterUnavailable, CardOutcome::ReaderUnusable};

template <std::size_t N>
bool OutcomeIn(std::string_view word, const std::array<CardOutcome, N>& outcomes) {
  return std::any_of(outcomes.begin(), outcomes.end(),
                     [&](CardOutcome outcome) { return OutcomeWord(outcome) == word; });
}

bool IsWrite(CardCommand command) { return command == CardCommand::Write || command == CardCommand::Reissue; }

}  // namespace

ClaimKey ClaimKeyOf(const CardFields& card) {
  return {card.format, card.facility.value_or(0), static_cast<std::int64_t>(card.number)};
}

std::vector<SqlValue> ClaimValues(const ClaimKey& key, std::int64_t attempt) {
  return {key.format, key.facility, key.number, attempt};
}

std::vector<SqlValue> LastAttemptValues(const ClaimKey& key) { return {key.format, key.facility, key.number}; }

std::vector<SqlValue> ClaimEventsValues(const ClaimKey& key, std::int64_t attempt) {
  return {key.format, key.number, key.facility, attempt};
}

std::vector<SqlValue> EventValues(const CardEvent& event, std::optional<std::int64_t> attempt) {
  const std::optional<CardFields>& card = event.card;
  std::optional<std::int64_t> locked;
  if (event.lock) locked = *event.lock ? 1 : 0;
  return {
      LocalTimeText(event.time),
      event.computer,
      event.account,
      std::string(CommandWord(event.command)),
      card ? std::optional<std::int64_t>(card->format) : std::nullopt,
      card && card->facility ? std::optional<std::int64_t>(*card->facility) : std::nullopt,
      card ? std::optional<std::int64_t>(static_cast<std::int64_t>(card->number)) : std::nullopt,
      locked,
      std::string(OutcomeWord(event.outcome)),
      event.readerStatus ? std::optional<std::int64_t>(*event.readerStatus) : std::nullopt,
      attempt,
  };
}

ClaimStanding StandingOf(const std::vector<ClaimEventRow>& rows) {
  ClaimStanding standing;
  standing.issue.written = false;
  bool notWritten = false;
  for (const ClaimEventRow& row : rows) {
    if (row.outcome == OutcomeWord(CardOutcome::Started)) {
      standing.issue.time = row.time;
      standing.issue.computer = row.computer;
      standing.issue.account = row.account;
      standing.issue.locked = row.locked.value_or(0) != 0;
    } else if (OutcomeIn(row.outcome, kWritten)) {
      standing.issue.written = true;
    } else if (OutcomeIn(row.outcome, kNotWritten)) {
      notWritten = true;
    }
  }
  standing.holdsIdentity = standing.issue.written || !notWritten;
  return standing;
}

bool IsWriteOutcome(const CardEvent& event) { return IsWrite(event.command) && event.outcome != CardOutcome::Started; }

bool IsClaim(const CardEvent& event) { return IsWrite(event.command) && event.outcome == CardOutcome::Started; }

}  // namespace tarnix
