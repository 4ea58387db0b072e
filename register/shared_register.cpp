#include "shared_register.h"

#include <stdexcept>
#include <utility>

#include "connection_text.h"
#include "durable_append.h"
#include "local_time.h"
#include "odbc_error.h"
#include "odbc_handles.h"
#include "register_messages.h"
#include "register_rows.h"
#include "register_sql.h"
#include "server_engines.h"
#include "waiting_rows.h"

namespace tarnix {

namespace {

// Two desks claiming one identity at once meet on the claim's key and the
// later one looks again; only desks that keep re-issuing the same identity
// at the same moment need more than two rounds.
constexpr int kClaimRounds = 5;

// Takes the time a step took from what its command has left, however the
// step ends.
class Spending {
 public:
  explicit Spending(std::chrono::steady_clock::duration& left)
      : left_(left), start_(std::chrono::steady_clock::now()) {}
  ~Spending() { left_ -= std::chrono::steady_clock::now() - start_; }
  Spending(const Spending&) = delete;
  Spending& operator=(const Spending&) = delete;

  RegisterDeadline deadline() const { return start_ + left_; }

 private:
  std::chrono::steady_clock::duration& left_;
  RegisterDeadline start_;
};

}  // namespace

// A claim of this desk's: its identity and attempt, the time of its started
// row, and whether its commit was answered.
struct SharedRegister::Claim {
  ClaimKey key;
  std::int64_t attempt = 0;
  std::string startedTime;
  bool committed = false;
};

// One connection, and the statements of each command on it.
class SharedRegister::Session {
 public:
  Session(const std::string& connectionString, RegisterDeadline deadline)
      : connection_(environment_, connectionString, deadline), statement_(connection_) {}

  void SetDeadline(RegisterDeadline deadline) { connection_.SetDeadline(deadline); }
  bool Lost(const OdbcError& error) const { return ConnectionLost(error, connection_.engine()); }

  // Claims the event's identity for its write. claim is the claim as soon
  // as its commit is sent, so that one whose commit goes unanswered can be
  // looked for.
  void MakeClaim(const CardEvent& event, const std::string& time, std::unique_ptr<Claim>& claim) {
    if (!event.card) throw std::invalid_argument("a write to claim names no card");
    const ClaimKey key = ClaimKeyOf(*event.card);
    for (int round = 1;; ++round) {
      const std::optional<std::int64_t> lastAttempt = LastAttempt(key);
      if (lastAttempt && event.command == CardCommand::Write) {
        if (std::optional<IdentityAlreadyIssued::EarlierIssue> issue = HoldingClaimOf(key)) {
          connection_.Rollback();
          throw IdentityAlreadyIssued(*event.card, std::move(*issue));
        }
      }
      const std::int64_t attempt = lastAttempt.value_or(0) + 1;
      try {
        // The started row first: a server whose rules cannot wait for the
        // commit requires it before the claim.
        statement_.Execute(kInsertEvent, EventValues(time, event, attempt));
        statement_.Execute(kInsertClaim, ClaimValues(key, attempt));
      } catch (const OdbcError& error) {
        if (error.problem() != OdbcProblem::DesksCollided || round == kClaimRounds) throw;
        // Another desk took this attempt since it was looked up, or the
        // server rolled this claim back where two desks' locks met (a
        // deadlock, as MariaDB's rules' reads can meet).
        connection_.Rollback();
        continue;
      }
      claim = std::make_unique<Claim>(Claim{key, attempt, time, false});
      connection_.Commit();
      claim->committed = true;
      return;
    }
  }

  // Whether the register holds the row of a write as this desk recorded
  // it: for a started row, whether the claim made with it was committed.
  bool Holds(const std::string& time, const CardEvent& event, std::optional<std::int64_t> attempt) {
    statement_.Execute(kEventCount, EventCountValues(time, event, attempt));
    return statement_.Fetch() && statement_.IntegerAt(1).value_or(0) > 0;
  }

  // Inserts the row; once: only where the register does not hold it yet, as
  // for a row whose commit went unanswered.
  void Record(const std::string& time, const CardEvent& event, std::optional<std::int64_t> attempt, bool once) {
    Insert(time, event, attempt, once);
    connection_.Commit();
  }

  // The rows that waited, in one transaction, each sent once, and tied to
  // its claim only where the register holds that claim as this desk made
  // it: a claim whose commit went unanswered may not be there, and its
  // attempt may be another desk's since. A row the register's rules refuse
  // (an outcome of a claim made before the register was brought up to
  // date, say) would be refused for ever: it is left out, and the others
  // sent without it. Returns the rows left out, with the server's words.
  std::vector<std::pair<WaitingRow, std::string>> SendWaiting(const std::vector<WaitingRow>& rows) {
    std::vector<std::pair<WaitingRow, std::string>> refused;
    std::vector<bool> leftOut(rows.size(), false);
    for (;;) {
      std::size_t at = 0;
      try {
        for (; at < rows.size(); ++at) {
          if (!leftOut[at]) Send(rows[at]);
        }
        connection_.Commit();
        return refused;
      } catch (const OdbcError& error) {
        if (error.problem() != OdbcProblem::RuleRefused || at == rows.size()) throw;
        connection_.Rollback();
        leftOut[at] = true;
        refused.emplace_back(rows[at], error.DriverWords());
      }
    }
  }

 private:
  void Send(const WaitingRow& row) {
    std::optional<std::int64_t> attempt;
    if (row.attempt) {
      CardEvent started = row.event;
      started.outcome = CardOutcome::Started;
      if (Holds(row.claimedAt, started, row.attempt)) attempt = row.attempt;
    }
    Insert(row.time, row.event, attempt, true);
  }

  void Insert(const std::string& time, const CardEvent& event, std::optional<std::int64_t> attempt, bool once) {
    if (!once || !Holds(time, event, attempt)) statement_.Execute(kInsertEvent, EventValues(time, event, attempt));
  }

  std::optional<std::int64_t> LastAttempt(const ClaimKey& key) {
    statement_.Execute(kLastAttempt, IdentityValues(key));
    return statement_.Fetch() ? statement_.IntegerAt(1) : std::nullopt;
  }

  std::optional<IdentityAlreadyIssued::EarlierIssue> HoldingClaimOf(const ClaimKey& key) {
    statement_.Execute(kIdentityClaimEvents, IdentityValues(key));
    std::vector<ClaimEventRow> rows;
    while (statement_.Fetch()) {
      ClaimEventRow row;
      row.attempt = statement_.IntegerAt(1).value_or(0);
      row.time = statement_.TextAt(2).value_or("");
      row.computer = statement_.TextAt(3).value_or("");
      row.account = statement_.TextAt(4).value_or("");
      row.locked = statement_.IntegerAt(5);
      row.outcome = statement_.TextAt(6).value_or("");
      rows.push_back(std::move(row));
    }
    return HoldingClaim(rows, std::chrono::system_clock::now());
  }

  OdbcEnvironment environment_;
  OdbcConnection connection_;
  OdbcStatement statement_;
};

SharedRegister::SharedRegister(std::string_view connection, std::function<std::filesystem::path()> waitingFile)
    : connectionString_(ConnectionString(connection)),
      name_(RegisterName(connection)),
      secrets_(ConnectionSecrets(connectionString_)),
      waitingFile_(std::move(waitingFile)) {}

SharedRegister::~SharedRegister() = default;

void SharedRegister::Append(const CardEvent& event) {
  const bool outcome = IsWriteOutcome(event);
  if (!outcome) {
    // A command begins: a claim, or a row of its own.
    timeLeft_ = kRegisterTimeLimit;
    failure_.reset();
  } else if (failure_) {
    // The register failed a moment ago: the row waits rather than the
    // operator, for another login.
    KeepForLater(event, *failure_);
  }
  try {
    const Spending spending(timeLeft_);
    Talk(event, spending.deadline());
  } catch (const OdbcError& error) {
    // Rolled back as the connection goes; the next command connects again.
    session_.reset();
    failure_ = RegisterProblemWords(error, secrets_);
    if (outcome) KeepForLater(event, *failure_);
    throw JournalError(JournalError::Place::Register, name_, *failure_);
  }
}

std::size_t SharedRegister::TakeRowsSentLater() { return std::exchange(sentLater_, 0); }

std::size_t SharedRegister::TakeRowsRefused() { return std::exchange(refusedLater_, 0); }

void SharedRegister::Talk(const CardEvent& event, RegisterDeadline deadline) {
  try {
    TalkOnce(event, deadline, false);
  } catch (const OdbcError& error) {
    // A connection lost after its login, the server restarted or a firewall
    // having dropped it: once more on a new one, in the time left. A login
    // that failed is not tried again.
    if (!session_ || !session_->Lost(error)) throw;
    session_.reset();
    TalkOnce(event, deadline, true);
  }
}

void SharedRegister::TalkOnce(const CardEvent& event, RegisterDeadline deadline, bool again) {
  if (session_) {
    session_->SetDeadline(deadline);
  } else {
    session_ = std::make_unique<Session>(connectionString_, deadline);
  }
  SendWaitingRows();
  const std::string time = LocalTimeText(event.time);
  if (IsClaim(event)) {
    // A claim whose commit went unanswered stands where it was committed:
    // it is this desk's own, never an earlier issue nor one to make twice.
    if (claim_ && !claim_->committed && claim_->key == ClaimKeyOf(*event.card) && claim_->startedTime == time &&
        session_->Holds(time, event, claim_->attempt)) {
      claim_->committed = true;
      return;
    }
    claim_.reset();
    session_->MakeClaim(event, time, claim_);
    return;
  }
  const std::optional<std::int64_t> attempt = AttemptOf(event);
  session_->Record(time, event, attempt, again);
  if (attempt) claim_.reset();
}

void SharedRegister::SendWaitingRows() {
  if (!waitingFile_) return;
  std::size_t sent = 0;
  std::size_t refused = 0;
  try {
    const std::filesystem::path file = waitingFile_();
    SendWaiting(
        file,
        [&](const std::vector<WaitingRow>& rows) {
          // Kept as refused before the file of waiting rows is emptied.
          for (const auto& [row, why] : session_->SendWaiting(rows)) {
            KeepRefused(RefusedRowsPath(file), row, why, whileWaiting_);
            ++refused;
          }
          sent = rows.size() - refused;
        },
        whileWaiting_);
  } catch (const FileAppendError&) {
    // The file cannot be read now, another program holding it open: its
    // rows wait for the next command.
    return;
  } catch (const JournalError&) {
    return;  // no place for the card record, so none for the file
  }
  sentLater_ += sent;
  refusedLater_ += refused;
}

std::optional<std::int64_t> SharedRegister::AttemptOf(const CardEvent& event) const {
  if (!IsWriteOutcome(event) || !event.card || !claim_ || !claim_->committed) return std::nullopt;
  if (claim_->key != ClaimKeyOf(*event.card)) return std::nullopt;
  return claim_->attempt;
}

void SharedRegister::KeepForLater(const CardEvent& event, const std::string& why) {
  if (!waitingFile_) throw JournalError(JournalError::Place::Register, name_, why);
  WaitingRow row{LocalTimeText(event.time), event, std::nullopt, {}};
  // Tied to this desk's claim even where its commit went unanswered: the
  // claim is looked for when the row is sent.
  if (event.card && claim_ && claim_->key == ClaimKeyOf(*event.card)) {
    row.attempt = claim_->attempt;
    row.claimedAt = claim_->startedTime;
  }
  try {
    KeepWaiting(waitingFile_(), row, whileWaiting_);
  } catch (const FileAppendError& error) {
    throw JournalError(JournalError::Place::Register, name_,
                       why + "; nor could it be kept on this computer to be sent later: " + error.systemWords());
  } catch (const JournalError& error) {
    throw JournalError(JournalError::Place::Register, name_,
                       why + "; nor could it be kept on this computer to be sent later: " + error.why());
  }
  if (row.attempt) claim_.reset();
  throw JournalError(JournalError::Place::Register, name_, why, true);
}

}  // namespace tarnix
