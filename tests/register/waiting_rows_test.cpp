// The file beside the card record where outcomes wait for the register:
// what goes in, what comes back out, and when it is emptied.
#include "waiting_rows.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "record_files.h"
#include "scratch_folder.h"

namespace tarnix {
namespace {

constexpr std::string_view kTime = "2026-12-12T23:44:22+01:00";
constexpr std::string_view kClaimedAt = "2026-12-12T23:44:20+01:00";

WaitingRow Waiting(CardEvent event, std::optional<std::int64_t> attempt) {
  return {std::string(kTime), std::move(event), attempt, attempt ? std::string(kClaimedAt) : std::string()};
}

std::vector<WaitingRow> Sent(const std::filesystem::path& file) {
  std::vector<WaitingRow> sent;
  SendWaiting(file, [&sent](const std::vector<WaitingRow>& rows) { sent = rows; });
  return sent;
}

void ExpectSame(const std::vector<WaitingRow>& sent, const std::vector<WaitingRow>& kept) {
  ASSERT_EQ(sent.size(), kept.size());
  for (std::size_t at = 0; at < kept.size(); ++at) {
    SCOPED_TRACE(at);
    CardEvent event = kept[at].event;
    event.time = {};
    EXPECT_EQ(sent[at].time, kept[at].time);
    EXPECT_EQ(sent[at].event, event);
    EXPECT_EQ(sent[at].attempt, kept[at].attempt);
    EXPECT_EQ(sent[at].claimedAt, kept[at].claimedAt);
  }
}

TEST(WaitingRowsTest, TheFileIsBesideTheRecordAndNamedForIt) {
  EXPECT_EQ(WaitingRowsPath(std::filesystem::path("cards") / "card-record.csv"),
            std::filesystem::path("cards") / "card-record.waiting-for-register.csv");
  EXPECT_EQ(WaitingRowsPath("desk-1.txt"), std::filesystem::path("desk-1.waiting-for-register.csv"));
  EXPECT_EQ(RefusedRowsPath(std::filesystem::path("cards") / "my.record.waiting-for-register.csv"),
            std::filesystem::path("cards") / "my.record.refused-by-register.csv");
}

// Every row comes back as it went in, names a spreadsheet must not run
// among them, in order; then the file is empty.
TEST(WaitingRowsTest, RowsComeBackWholeInOrderAndLeaveTheFileEmpty) {
  const ScratchFolder folder("waiting-rows");
  const std::filesystem::path file = folder.path() / "card-record.waiting-for-register.csv";
  CardEvent guarded = WriteEvent(CardOutcome::Written);
  guarded.computer = "=cmd|' /C calc'!A0";
  guarded.account = "say \"hi\", then;=leave\r\n@once";
  CardEvent refused = WriteEvent(CardOutcome::Refused, 259);
  refused.readerStatus = -3;
  refused.command = CardCommand::Reissue;
  refused.lock = true;
  CardEvent noFacility = WriteEvent(CardOutcome::RegisterUnavailable);
  noFacility.card = CardFields{34, std::nullopt, 17179869183};
  CardEvent checkFailed = WriteEvent(CardOutcome::CheckFailed, 260);
  checkFailed.readBack = CardFields{37, 65535, 524287};
  const std::vector<WaitingRow> kept = {Waiting(guarded, 7), Waiting(refused, 2), Waiting(noFacility, std::nullopt),
                                        Waiting(checkFailed, 3)};
  for (const WaitingRow& row : kept) KeepWaiting(file, row);

  ExpectSame(Sent(file), kept);
  EXPECT_EQ(FileBytes(file), "");
  EXPECT_TRUE(Sent(file).empty());
}

// A row cut short by a power cut during its append was never told as kept:
// it is left out, and the rows after it come back.
TEST(WaitingRowsTest, ARowCutShortIsLeftOutAndTheNextStandsOnItsOwn) {
  const ScratchFolder folder("waiting-rows");
  const std::filesystem::path file = folder.path() / "waiting.csv";
  KeepWaiting(file, Waiting(WriteEvent(CardOutcome::Written, 1), 1));
  const std::string whole = FileBytes(file);
  KeepWaiting(file, Waiting(WriteEvent(CardOutcome::Written, 2), 2));
  const std::string second = FileBytes(file).substr(whole.size());
  WriteFileBytes(file, whole + second.substr(0, second.size() / 2));
  KeepWaiting(file, Waiting(WriteEvent(CardOutcome::Written, 3), 3));

  ExpectSame(Sent(file),
             {Waiting(WriteEvent(CardOutcome::Written, 1), 1), Waiting(WriteEvent(CardOutcome::Written, 3), 3)});
}

// Rows the register could not take all stay, and nothing is made of a file
// that is not there.
TEST(WaitingRowsTest, RowsStayWhereTheyCannotBeSentAndNoFileIsMadeForNone) {
  const ScratchFolder folder("waiting-rows");
  const std::filesystem::path file = folder.path() / "waiting.csv";
  EXPECT_TRUE(Sent(file).empty());
  EXPECT_FALSE(std::filesystem::exists(file));
  KeepWaiting(file, Waiting(WriteEvent(CardOutcome::Written, 1), 1));
  KeepWaiting(file, Waiting(WriteEvent(CardOutcome::Written, 2), 2));
  const std::string kept = FileBytes(file);

  EXPECT_THROW(
      SendWaiting(file, [](const std::vector<WaitingRow>&) { throw std::runtime_error("the register went away"); }),
      std::runtime_error);
  EXPECT_EQ(FileBytes(file), kept);
  EXPECT_EQ(Sent(file).size(), 2u);
}

}  // namespace
}  // namespace tarnix
