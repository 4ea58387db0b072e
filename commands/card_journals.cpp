/*
 * Fans each row out to the journals in the order they were added, and sums their counts of waiting
 * rows. Every journal gets the same waiting callback, which is kept here so that journals added
 * later get it too.
 */
#include "card_journals.h"

#include <optional>
#include <utility>

namespace tarnix {

void CardJournals::Add(std::unique_ptr<CardJournal> journal) {
  journal->SetWhileWaiting(whileWaiting_);
  journals_.push_back(std::move(journal));
}

void CardJournals::SetWhileWaiting(WhileWaiting whileWaiting) {
  whileWaiting_ = std::move(whileWaiting);
  for (const auto& journal : journals_) journal->SetWhileWaiting(whileWaiting_);
}

void CardJournals::Append(const CardEvent& event) {
  // A started row is not caught, so the first throw leaves every later journal without it.
  if (event.outcome == CardOutcome::Started) {
    for (const auto& journal : journals_) journal->Append(event);
    return;
  }
  std::optional<JournalError> firstFailure;
  for (const auto& journal : journals_) {
    try {
      journal->Append(event);
    } catch (const JournalError& error) {
      if (!firstFailure) firstFailure = error;
    }
  }
  // Only JournalError is gathered. Any other exception leaves at once, before the remaining
  // journals are tried.
  if (firstFailure) throw *firstFailure;
}

std::size_t CardJournals::TakeRowsSentLater() {
  std::size_t rows = 0;
  for (const auto& journal : journals_) rows += journal->TakeRowsSentLater();
  return rows;
}

std::size_t CardJournals::TakeRowsRefused() {
  std::size_t rows = 0;
  for (const auto& journal : journals_) rows += journal->TakeRowsRefused();
  return rows;
}

}  // namespace tarnix
