#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "card_journal.h"
#include "card_record_file.h"
#include "held_file.h"
#include "local_time.h"
#include "path_text.h"
#include "record_copy.h"
#include "record_files.h"
#include "temporary_folder.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

// What only a copy of "card-record.csv" is called, and what else may lie in
// the same folder.
TEST(RecordCopyTest, OnlyTheCopysOwnNameIsTakenForACopy) {
  const fs::path record = fs::path("data") / "card-record.csv";
  const struct {
    const char* name;
    bool copy;
  } cases[] = {
      {"card-record (2026-12-13 11.20).csv", true},
      {"card-record (2026-12-13 11.20 2).csv", true},
      {"card-record (2026-12-13 11.20 12).csv", true},
      {"card-record.csv", false},
      {"card-record (2026-12-13 11.20 1).csv", false},
      {"card-record (2026-12-13 11.20 02).csv", false},
      {"card-record (2026-12-13 11.20 x).csv", false},
      {"card-record (2026-12-13 11.20).csv.bak", false},
      {"card-record (2026-12-13 11.20).CSV", false},
      {"card-record (2026-12-13 11.20) .csv", false},
      {"card-record (2026-12-13 11.2).csv", false},
      {"card-record (2026-12-13 1120).csv", false},
      {"card-record (notes about it).csv", false},
      {"my card-record (2026-12-13 11.20).csv", false},
      {"other (2026-12-13 11.20).csv", false},
  };
  for (const auto& [name, copy] : cases) {
    EXPECT_EQ(IsRecordCopyName(record, name), copy) << name;
  }
  EXPECT_EQ(RecordCopyName(record, "2026-12-13 11.20"), "card-record (2026-12-13 11.20).csv");
  EXPECT_EQ(RecordCopyName(record, "2026-12-13 11.20", 2), "card-record (2026-12-13 11.20 2).csv");
  EXPECT_EQ(RecordCopyName("records", "2026-12-13 11.20"), "records (2026-12-13 11.20)");
}

bool IsReadOnly(const fs::path& file) { return (fs::status(file).permissions() & fs::perms::owner_write) == fs::perms::none; }

// The copy holds the record as it was, whole, and is made read-only; the
// record goes on without it. A second copy in the same minute, the first
// still there, is counted.
TEST(RecordCopyTest, CopyIsTheRecordAsItWasUnderItsNameAndTime) {
  const ScratchFolder scratch("copy");
  const OwnTemporaryFolder temporary;
  const fs::path record = scratch.path() / "card-record.csv";
  CardRecordFile(record).Append(WriteEvent(CardOutcome::Started));
  const std::string before = FileBytes(record);
  const std::string minute = LocalMinuteText(RecordTestTime());

  const fs::path copy = CopyRecordToLookAt(record, temporary.path(), RecordTestTime());
  EXPECT_EQ(copy, temporary.path() / ("card-record (" + minute + ").csv"));
  EXPECT_EQ(FileBytes(copy), before);
  EXPECT_TRUE(IsReadOnly(copy));

  CardRecordFile(record).Append(WriteEvent(CardOutcome::Written));
  EXPECT_EQ(FileBytes(copy), before);
  const fs::path second = CopyRecordToLookAt(record, temporary.path(), RecordTestTime());
  EXPECT_EQ(second, temporary.path() / ("card-record (" + minute + " 2).csv"));
  EXPECT_EQ(FileBytes(second), FileBytes(record));
  EXPECT_EQ(FileBytes(copy), before) << "this run's first copy, which a program may still have open";
}

// What an earlier run left: its copies go, read-only as they are; nothing
// else does, whatever its name.
TEST(RecordCopyTest, CopiesOfEarlierRunsAreRemovedAndNothingElse) {
  const ScratchFolder scratch("copy");
  const OwnTemporaryFolder temporary;
  const fs::path record = scratch.path() / "card-record.csv";
  CardRecordFile(record).Append(WriteEvent(CardOutcome::Started));
  const std::vector<fs::path> earlier = {"card-record (2026-01-05 08.00).csv", "card-record (2026-01-05 08.00 2).csv"};
  for (const fs::path& name : earlier) {
    WriteFileBytes(temporary.path() / name, "earlier");
    fs::permissions(temporary.path() / name, fs::perms::owner_read);
  }
  const std::vector<fs::path> others = {"card-record.csv", "card-record (notes).csv",
                                        "card-record (2026-01-05 08.00).csv.bak", "other (2026-01-05 08.00).csv"};
  for (const fs::path& name : others) WriteFileBytes(temporary.path() / name, "other");
  fs::create_directory(temporary.path() / "card-record (2026-01-05 09.00).csv");

  const fs::path copy = CopyRecordToLookAt(record, temporary.path(), RecordTestTime());

  for (const fs::path& name : earlier) EXPECT_FALSE(fs::exists(temporary.path() / name)) << name;
  for (const fs::path& name : others) EXPECT_EQ(FileBytes(temporary.path() / name), "other") << name;
  EXPECT_TRUE(fs::is_directory(temporary.path() / "card-record (2026-01-05 09.00).csv"));
  EXPECT_TRUE(fs::exists(copy));
}

std::size_t CopiesIn(const fs::path& folder, const fs::path& record) {
  return static_cast<std::size_t>(std::ranges::count_if(
      fs::directory_iterator(folder), [&record](const fs::directory_entry& entry) {
        return IsRecordCopyName(record, entry.path().filename());
      }));
}

// The copy waits for the lock every append takes, as an append waits, and
// then gives up as an append does, leaving no copy. On Windows a program
// that holds the record sharing no writing, as a spreadsheet does, keeps no
// one from reading it: the copy is made.
TEST(RecordCopyTest, RecordHeldByAnotherProgramIsCopiedOnlyWhereItCanBeRead) {
  const ScratchFolder scratch("copy");
  const OwnTemporaryFolder temporary;
  const fs::path record = scratch.path() / "card-record.csv";
  CardRecordFile(record).Append(WriteEvent(CardOutcome::Started));
#if defined(_WIN32)
  const std::string holds[] = {"lock", "deny-write"};
#else
  const std::string holds[] = {"ofd"};
#endif
  for (const std::string& how : holds) {
    const HeldFile held(how, record);
    std::optional<JournalError> failure;
    try {
      const fs::path copy = CopyRecordToLookAt(record, temporary.path(), RecordTestTime());
      EXPECT_EQ(FileBytes(copy), FileBytes(record)) << how;
      fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
      fs::remove(copy);
    } catch (const JournalError& error) {
      failure = error;
    }
    if (how == "deny-write") {
      EXPECT_FALSE(failure) << how;
      continue;
    }
    ASSERT_TRUE(failure) << how;
    EXPECT_EQ(failure->where(), PathText(record));
    EXPECT_EQ(failure->why(),
              "another program has it open and lets no other write to it; close it there (a spreadsheet, perhaps)");
    EXPECT_EQ(CopiesIn(temporary.path(), record), 0U) << how;
  }
}

}  // namespace
}  // namespace tarnix
