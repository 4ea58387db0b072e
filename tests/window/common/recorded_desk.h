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

  // Each row of the card record after its time and the comma that ends it,
  // as in "desk-1,operator,write,WG26,0,1,no,started,"; none before the
  // header.
  std::vector<std::string> RecordRows() const {
    std::vector<std::string> rows;
    const std::string bytes = FileBytes(recordPath_);
    std::string_view rest = bytes;
    for (bool header = true; !rest.empty(); header = false) {
      const auto end = rest.find("\r\n");
      const std::string_view row = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
      if (!header) rows.emplace_back(row.substr(row.find(',') + 1));
    }
    return rows;
  }

 private:
  ScratchFolder folder_{"record"};
  std::filesystem::path recordPath_;
  CardJournals journals_;
  KeptJournal* journal_ = nullptr;
  CardDesk desk_;
};

}  // namespace tarnix
