#pragma once

#include <memory>
#include <vector>

#include "card_journal.h"

namespace tarnix {

// The journals a program records to, in the order given: the card record on
// this computer first, then the register where a site has one.
//
// A started write goes to each in turn and stops at the first that cannot
// hold it, so that nothing is claimed that the card record does not hold.
// Every other row goes to each of them, and the first failure is thrown
// once all have been tried: one journal out of reach loses no row in the
// others.
class CardJournals : public CardJournal {
 public:
  void Add(std::unique_ptr<CardJournal> journal);

  void Append(const CardEvent& event) override;
  // Each journal's, those added later too.
  void SetWhileWaiting(WhileWaiting whileWaiting) override;
  std::size_t TakeRowsSentLater() override;
  std::size_t TakeRowsRefused() override;

 private:
  std::vector<std::unique_ptr<CardJournal>> journals_;
  WhileWaiting whileWaiting_;
};

}  // namespace tarnix
