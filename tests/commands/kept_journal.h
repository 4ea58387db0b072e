#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "card_journal.h"

namespace tarnix {

// A journal that keeps every event it holds in memory, and can be told to
// refuse the next events as a card record or register would.
class KeptJournal : public CardJournal {
 public:
  // Called with each event before it is held; throws to refuse it.
  using Refusal = std::function<void(const CardEvent&)>;

  void Append(const CardEvent& event) override {
    if (refusal_) refusal_(event);
    if (beforeHolding_) beforeHolding_();
    events.push_back(event);
  }

  void Refuse(Refusal refusal) { refusal_ = std::move(refusal); }
  // Runs as each event is held: what else has happened by then.
  void WhenHolding(std::function<void()> action) { beforeHolding_ = std::move(action); }

  std::vector<CardEvent> events;

 private:
  Refusal refusal_;
  std::function<void()> beforeHolding_;
};

}  // namespace tarnix
