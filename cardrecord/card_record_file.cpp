#include "card_record_file.h"

#include <array>

#include "card_record_location.h"
#include "local_time.h"
#include "path_text.h"
#include "record_row.h"

namespace tarnix {

namespace {

// Enough to hold the longest row: a cut-off row is found within it.
constexpr std::size_t kCutOffRowLookBack = 4096;

// Why the record cannot be written, as the operator is told it; indexed by
// FileFault. Other takes the system's words.
constexpr std::array<std::string_view, 8> kFaultWords = {
    "the disk is full",
    "the file is marked read-only",
    "the disk it is on is read-only",
    "this account is not allowed to write it there",
    "there is a folder of that name in its place",
    "one of the folders on its path is a file",
    "another program has it open and lets no other write to it; close it there (a spreadsheet, perhaps)",
    "",
};

}  // namespace

std::string RecordFaultWords(const FileAppendError& error) {
  return error.fault() == FileFault::Other ? error.systemWords()
                                           : std::string(kFaultWords.at(static_cast<std::size_t>(error.fault())));
}

const std::filesystem::path& CardRecordFile::path() {
  if (!path_) path_ = DefaultCardRecordPath();
  return *path_;
}

void CardRecordFile::Append(const CardEvent& event) {
  const std::string row = RecordRow(event, LocalTimeText(event.time));
  const std::filesystem::path& file = path();
  try {
    AppendDurably(
        file, kCutOffRowLookBack,
        [&row](const FileEnd& end) {
          if (end.size == 0) return std::string(kByteOrderMark) + RecordHeader() + row;
          return RowEndAfterCutOff(end.tail) + row;
        },
        whileWaiting_);
  } catch (const FileAppendError& error) {
    throw JournalError(JournalError::Place::CardRecord, PathText(file), RecordFaultWords(error));
  }
}

}  // namespace tarnix
