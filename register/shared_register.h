#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "card_journal.h"
#include "identity_already_issued.h"
#include "time_limit.h"

namespace tarnix {

// The register a site shares between its desks, on a database server
// reached through ODBC: every row of each desk's card record, and one claim
// per card written, so that no identity goes onto two cards.
//
// Append of a started Write claims the identity (format, facility, number)
// and inserts the started row in one transaction, committed before Append
// returns; an identity issued before is refused with IdentityAlreadyIssued,
// which describes the latest claim that holds it. An identity is issued
// while any of its claims may have a card behind it: one whose outcome says
// the card was written, or one without an outcome saying it was not (a
// desk that stopped during the write leaves none). A started Reissue, which
// the operator confirmed, claims it again whatever the earlier claims say.
// Every other event inserts its row; the outcome of a write is tied to its
// claim.
//
// A command (a claim and the outcome of its write, or a read's row) talks
// with the register for kRegisterTimeLimit at most, all told. Nothing is
// sent before the first Append, which connects: a program starts without
// waiting for a server. The connection is kept; one lost after its login
// (a server restarted, a connection a firewall dropped) is made again once
// and the command's transaction run again, and a claim or row whose commit
// went unanswered is looked for before it is made again. After a failure
// the connection is dropped, and the next command connects again. Failures
// throw JournalError naming the register without its secrets. An outcome
// the register did not take, or that came after it failed in the same
// command, waits in the file waitingFile names and is sent, before its own
// rows, by the next command that reaches the register; JournalError says
// it was kept so. A row that waited and that the register's rules refuse
// when sent is kept, with the server's words, in the file RefusedRowsPath
// names, so that it neither blocks the rows behind it nor is lost. One
// thread at a time.
class SharedRegister final : public CardJournal {
 public:
  // connection: an ODBC connection string, or the name of a data source.
  // waitingFile: where outcomes wait to be sent, asked for when needed;
  // none to keep none.
  explicit SharedRegister(std::string_view connection, std::function<std::filesystem::path()> waitingFile = {});
  ~SharedRegister() override;
  SharedRegister(const SharedRegister&) = delete;
  SharedRegister& operator=(const SharedRegister&) = delete;

  void Append(const CardEvent& event) override;
  std::size_t TakeRowsSentLater() override;
  std::size_t TakeRowsRefused() override;
  // Run while the file where outcomes wait is held by another program.
  void SetWhileWaiting(WhileWaiting whileWaiting) override { whileWaiting_ = std::move(whileWaiting); }

  // The register as messages name it, without secrets.
  const std::string& name() const { return name_; }

 private:
  class Session;
  struct Claim;

  void Talk(const CardEvent& event, RegisterDeadline deadline);
  void TalkOnce(const CardEvent& event, RegisterDeadline deadline, bool again);
  void SendWaitingRows();
  std::optional<std::int64_t> AttemptOf(const CardEvent& event) const;
  [[noreturn]] void KeepForLater(const CardEvent& event, const std::string& why);

  std::string connectionString_;
  std::string name_;
  std::vector<std::string> secrets_;  // kept out of every message
  std::function<std::filesystem::path()> waitingFile_;
  WhileWaiting whileWaiting_;
  std::unique_ptr<Session> session_;                                   // none until connected, and after a failure
  std::unique_ptr<Claim> claim_;                                       // this desk's latest claim, its outcome to come
  std::chrono::steady_clock::duration timeLeft_ = kRegisterTimeLimit;  // to the command under way
  std::optional<std::string> failure_;  // why the register failed in the command under way
  std::size_t sentLater_ = 0;
  std::size_t refusedLater_ = 0;
};

}  // namespace tarnix
