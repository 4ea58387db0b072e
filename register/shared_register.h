#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "card_journal.h"
#include "identity_already_issued.h"

namespace tarnix {

// The register a site shares between its desks, on a database server
// reached through ODBC: every row of each desk's card record, and one claim
// per card written, so that no identity goes onto two cards.
//
// Append of a started Write claims the identity (format, facility, number)
// and inserts the started row in one transaction, committed before Append
// returns; an identity issued before is refused with IdentityAlreadyIssued.
// An identity counts as issued while its latest claim has no outcome saying
// the card was not written (refused, already issued, register unavailable,
// reader unusable);
// a claim without any outcome, as a desk leaves it that stopped during the
// write, keeps it issued. A started Reissue, which the operator confirmed,
// claims it again whatever the earlier claim says. Every other event
// inserts its row; the outcome of a write is tied to its claim.
//
// Nothing is sent before the first Append, which connects: a program starts
// without waiting for a server. The connection is kept; after a failure it
// is dropped, and the next Append connects again. Failures throw
// JournalError naming the register without its secrets. One thread at a
// time.
class SharedRegister final : public CardJournal {
 public:
  // connection: an ODBC connection string, or the name of a data source.
  explicit SharedRegister(std::string_view connection);
  ~SharedRegister() override;
  SharedRegister(const SharedRegister&) = delete;
  SharedRegister& operator=(const SharedRegister&) = delete;

  void Append(const CardEvent& event) override;

  // The register as messages name it, without secrets.
  const std::string& name() const { return name_; }

 private:
  class Session;

  std::string connectionString_;
  std::string name_;
  std::vector<std::string> secrets_;  // kept out of every message
  std::unique_ptr<Session> session_;  // none until connected, and after a failure
};

}  // namespace tarnix
