#include "shared_register.h"

#include <stdexcept>

#include "connection_text.h"
#include "odbc_error.h"
#include "odbc_handles.h"
#include "register_messages.h"
#include "register_rows.h"
#include "register_sql.h"

namespace tarnix {

namespace {

// Two desks claiming one identity at once meet on the claim's key and the
// later one looks again; only desks that keep re-issuing the same identity
// at the same moment need more than two rounds.
constexpr int kClaimRounds = 5;

}  // namespace

// One connection, and the claim whose outcome is still to come.
class SharedRegister::Session {
 public:
  explicit Session(const std::string& connectionString)
      : connection_(environment_, connectionString), statement_(connection_) {}

  void Claim(const CardEvent& event) {
    if (!event.card) throw std::invalid_argument("a write to claim names no card");
    const ClaimKey key = ClaimKeyOf(*event.card);
    // A new write: whatever claim waited for its outcome will not get it
    // from this desk, and must not be given this write's.
    pendingClaim_.reset();
    for (int round = 1;; ++round) {
      const std::optional<std::int64_t> lastAttempt = LastAttempt(key);
      if (lastAttempt && event.command == CardCommand::Write) {
        const ClaimStanding standing = StandingOfClaim(key, *lastAttempt);
        if (standing.holdsIdentity) {
          connection_.Rollback();
          throw IdentityAlreadyIssued(*event.card, standing.issue);
        }
      }
      const std::int64_t attempt = lastAttempt.value_or(0) + 1;
      try {
        statement_.Execute(kInsertClaim, ClaimValues(key, attempt));
      } catch (const OdbcError& error) {
        if (error.problem() != OdbcProblem::UniqueKeyConflict || round == kClaimRounds) throw;
        // Another desk took this attempt since it was looked up.
        connection_.Rollback();
        continue;
      }
      statement_.Execute(kInsertEvent, EventValues(event, attempt));
      connection_.Commit();
      pendingClaim_ = PendingClaim{key, attempt};
      return;
    }
  }

  void Record(const CardEvent& event) {
    std::optional<std::int64_t> attempt;
    if (IsWriteOutcome(event) && event.card && pendingClaim_ && pendingClaim_->key == ClaimKeyOf(*event.card)) {
      attempt = pendingClaim_->attempt;
    }
    statement_.Execute(kInsertEvent, EventValues(event, attempt));
    connection_.Commit();
    if (attempt) pendingClaim_.reset();
  }

 private:
  struct PendingClaim {
    ClaimKey key;
    std::int64_t attempt;
  };

  std::optional<std::int64_t> LastAttempt(const ClaimKey& key) {
    statement_.Execute(kLastAttempt, LastAttemptValues(key));
    return statement_.Fetch() ? statement_.IntegerAt(1) : std::nullopt;
  }

  ClaimStanding StandingOfClaim(const ClaimKey& key, std::int64_t attempt) {
    statement_.Execute(kClaimEvents, ClaimEventsValues(key, attempt));
    std::vector<ClaimEventRow> rows;
    while (statement_.Fetch()) {
      ClaimEventRow row;
      row.time = statement_.TextAt(1).value_or("");
      row.computer = statement_.TextAt(2).value_or("");
      row.account = statement_.TextAt(3).value_or("");
      row.locked = statement_.IntegerAt(4);
      row.outcome = statement_.TextAt(5).value_or("");
      rows.push_back(std::move(row));
    }
    return StandingOf(rows);
  }

  OdbcEnvironment environment_;
  OdbcConnection connection_;
  OdbcStatement statement_;
  std::optional<PendingClaim> pendingClaim_;
};

SharedRegister::SharedRegister(std::string_view connection)
    : connectionString_(ConnectionString(connection)),
      name_(RegisterName(connection)),
      secrets_(ConnectionSecrets(connectionString_)) {}

SharedRegister::~SharedRegister() = default;

void SharedRegister::Append(const CardEvent& event) {
  try {
    if (!session_) session_ = std::make_unique<Session>(connectionString_);
    if (IsClaim(event)) {
      session_->Claim(event);
    } else {
      session_->Record(event);
    }
  } catch (const OdbcError& error) {
    // Rolled back as the connection goes; the next Append connects again.
    session_.reset();
    throw JournalError(JournalError::Place::Register, name_, RegisterProblemWords(error, secrets_));
  }
}

}  // namespace tarnix
