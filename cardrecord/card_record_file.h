#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "card_journal.h"
#include "durable_append.h"

namespace tarnix {

// The card record: one CSV file on this computer (or a share), a row for
// every card read or written, kept whole through crashes and power cuts and
// shared safely by every program appending to it. Nothing is read until the
// first append, and then only the record's last bytes, however long it is.
//
// The columns are the time with its offset, the computer, the account, the
// command, the format, the facility, the card number, LOCK, the outcome and
// the reader's status (record_row.h).
class CardRecordFile : public CardJournal {
 public:
  explicit CardRecordFile(std::filesystem::path path) : path_(std::move(path)) {}
  // The record at its default place (DefaultCardRecordPath), found at its
  // first use rather than at start-up.
  CardRecordFile() = default;

  // Appends the event's row, making the file (with its header) and its
  // folders where missing, and returns once the row is on stable storage.
  // Throws JournalError naming the file and why it cannot be written.
  void Append(const CardEvent& event) override;
  void SetWhileWaiting(WhileWaiting whileWaiting) override { whileWaiting_ = std::move(whileWaiting); }

  // Throws JournalError where the default place cannot be found.
  const std::filesystem::path& path();

 private:
  std::optional<std::filesystem::path> path_;
  WhileWaiting whileWaiting_;
};

// Why the card record could not be written or copied, in plain words, as the
// operator is told it.
std::string RecordFaultWords(const FileAppendError& error);

}  // namespace tarnix
