#pragma once

#include <stdexcept>
#include <string>

#include "card_event.h"

namespace tarnix {

// The register refused to claim an identity for a write: it was issued
// before, by this desk or another. The earlier issue is described.
class IdentityAlreadyIssued : public std::runtime_error {
 public:
  struct EarlierIssue {
    std::string time;  // ISO 8601 with its offset, as recorded
    std::string computer;
    std::string account;
    bool locked = false;
    bool written = true;  // false where its outcome was never recorded, or its check failed
    // Its outcome not recorded yet, and its write started so lately that it
    // is still going on.
    bool beingWritten = false;
    // The reader reported its card written, but reading it back did not
    // find the identity: that card may hold it or not.
    bool checkFailed = false;
  };

  IdentityAlreadyIssued(CardFields card, EarlierIssue earlier);

  const CardFields& card() const { return card_; }
  const EarlierIssue& earlier() const { return earlier_; }

 private:
  CardFields card_;
  EarlierIssue earlier_;
};

}  // namespace tarnix
