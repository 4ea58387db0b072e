#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card_commands.h"
#include "card_journals.h"
#include "card_record_file.h"
#include "kept_journal.h"
#include "open_record_command.h"
#include "record_files.h"
#include "scratch_folder.h"

namespace tarnix {

// A window test's desk: its rows go to a card record of its own, in a folder
// of its own unless the test names another file, and then to a journal kept
// in memory that stands for a register, which a test can tell to refuse.
class RecordedDesk {
 public:
  RecordedDesk(Reader& reader, std::optional<std::filesystem::path> recordPath = std::nullopt)
      : recordPath_(recordPath ? *recordPath : folder_.path() / "card-record.csv"),
        desk_{reader, journals_, "desk-1", "operator"} {
    journals_.Add(std::make_unique<CardRecordFile>(recordPath_));
    auto kept = std::make_unique<KeptJournal>();
    journal_ = kept.get();
    journals_.Add(std::move(kept));
  }
  RecordedDesk(const RecordedDesk&) = delete;
  RecordedDesk& operator=(const RecordedDesk&) = delete;

  CardDesk& desk() { return desk_; }
  KeptJournal& journal() { return *journal_; }
  const std::filesystem::path& recordPath() const { return recordPath_; }
  // The card record as the window reaches it.
  CardRecordPlace place() const {
    return [this] { return recordPath_; };
  }
  // Opens files as the desktop would, for the window: keeps each in opened,
  // and what it would show instead in shownInstead, and answers
  // openFailure.
  FileOpener opener() {
    return [this](const std::filesystem::path& file, const std::filesystem::path& instead, const WhileWaiting&) {
      opened.push_back(file);
      shownInstead.push_back(instead);
      return openFailure;
    };
  }
  std::vector<std::filesystem::path> opened;
  std::vector<std::filesystem::path> shownInstead;
  std::optional<std::string> openFailure;

  // Each row of the card record after its time and the comma that ends it,
  // as in "desk-1,operator,write,WG26,0,1,no,started,"; none before the
  // header.
  std::vector<std::string> RecordRows() const { return RowsAfterTheirTime(FileBytes(recordPath_)); }

 private:
  ScratchFolder folder_{"record"};
  std::filesystem::path recordPath_;
  CardJournals journals_;
  KeptJournal* journal_ = nullptr;
  CardDesk desk_;
};

}  // namespace tarnix
