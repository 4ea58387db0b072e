#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "bounded_wait.h"
#include "card_event.h"

namespace tarnix {

// Where the rows about cards go: the card record on this computer, and the
// register a site shares between its desks. Both behind this one interface,
// so that every front end records through the same commands.
class CardJournal {
 public:
  virtual ~CardJournal() = default;

  // Holds the event safely (on stable storage, or committed) before it
  // returns. Throws JournalError when it cannot, and the register its
  // IdentityAlreadyIssued when a Started write claims an identity that is
  // taken; either way nothing of the event is held, and nothing held before
  // is lost.
  virtual void Append(const CardEvent& event) = 0;

  // Run between tries while Append waits for a file another program holds:
  // a window keeps drawing. Nothing unless set; an empty one sets it back.
  virtual void SetWhileWaiting(WhileWaiting whileWaiting) { static_cast<void>(whileWaiting); }

  // How many rows it could not take when they came, and kept on this
  // computer to take later, it has taken since this was last asked.
  virtual std::size_t TakeRowsSentLater() { return 0; }
  // How many of those rows it could not take when it came to them either,
  // and kept on this computer as refused, since this was last asked.
  virtual std::size_t TakeRowsRefused() { return 0; }
};

// A journal could not hold an event.
class JournalError : public std::runtime_error {
 public:
  enum class Place { CardRecord, Register };

  // where: the record's path, or the register's name without its secrets;
  // why: the reason in plain words, such as "the disk is full"; sentLater:
  // the row is kept on this computer and goes to the journal once it can
  // take it.
  JournalError(Place place, std::string where, std::string why, bool sentLater = false);

  Place place() const { return place_; }
  const std::string& where() const { return where_; }
  const std::string& why() const { return why_; }
  bool sentLater() const { return sentLater_; }

 private:
  Place place_;
  std::string where_;
  std::string why_;
  bool sentLater_;
};

}  // namespace tarnix
