#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "card_commands.h"
#include "card_journals.h"
#include "identity_already_issued.h"
#include "kept_journal.h"
#include "range_error.h"

namespace tarnix {
namespace {

using Card = std::array<std::uint8_t, 5>;

// A reader in this process: one card, a status for each call, and the names
// of the calls made. A write it answers with 0 goes onto the card, unless
// the card ignores it; a read that misses the card answers 1. A missing
// entry point throws as the binding does.
class ScriptedReader : public Reader {
 public:
  Card card{};
  std::int32_t getsnrStatus = 0;
  std::int32_t writeStatus = 0;
  std::int32_t beepStatus = 0;
  bool writeMissing = false;
  bool getsnrMissing = false;
  bool cardIgnoresWrites = false;
  int readsMissed = 0;  // the next reads find no card
  std::vector<std::string> calls;

 protected:
  std::int32_t RawGetsnr(std::uint8_t, std::uint8_t, HeadBuffer& head, BodyBuffer& body) override {
    if (getsnrMissing) throw ReaderLibraryError::EntryPointMissing("libMF1.so", "MF_Getsnr");
    calls.emplace_back("MF_Getsnr");
    if (readsMissed > 0 && readsMissed--) return 1;
    head[0] = card[0];
    std::copy(card.begin() + 1, card.end(), body.begin());
    return getsnrStatus;
  }
  std::int32_t RawWrite(std::uint8_t, std::uint8_t, std::uint8_t, HeadBuffer& block, BodyBuffer&) override {
    if (writeMissing) throw ReaderLibraryError::EntryPointMissing("libMF1.so", "MF_Write");
    calls.emplace_back("MF_Write");
    if (writeStatus == 0 && !cardIgnoresWrites) std::copy(block.begin() + 1, block.begin() + 6, card.begin());
    return writeStatus;
  }
  std::int32_t RawControlBuzzer(std::uint8_t, std::uint8_t, BodyBuffer&) override {
    calls.emplace_back("ControlBuzzer");
    return beepStatus;
  }
};

// Its pauses are kept rather than waited.
struct Desk {
  ScriptedReader reader;
  KeptJournal journal;
  std::vector<std::chrono::milliseconds> pauses;
  CardDesk desk{reader, journal, "desk-1", "ana", true,
                [this](std::chrono::milliseconds pause) { pauses.push_back(pause); }};

  std::vector<CardOutcome> Outcomes() const {
    std::vector<CardOutcome> outcomes;
    for (const CardEvent& event : journal.events) outcomes.push_back(event.outcome);
    return outcomes;
  }
};

const JournalError kRecordFull(JournalError::Place::CardRecord, "/tmp/card-record.csv", "the disk is full");
const JournalError kRegisterDown(JournalError::Place::Register, "DSN=cards", "the server cannot be reached");

WriteRequest Wg26(std::string facility, std::string number, bool advance = false) {
  return {0, {std::move(facility), std::move(number)}, false, advance, false};
}

TEST(ReadCard, RecordsWhatItRead) {
  const struct {
    const char* name;
    Card card;
    std::int32_t status;
    CardOutcome outcome;
    std::optional<CardFields> fields;
    std::optional<std::int32_t> recordedStatus;
  } cases[] = {
      {"WG26", {0x00, 0x00, 0x05, 0x01, 0x02}, 0, CardOutcome::Read, CardFields{26, 5, 258}, std::nullopt},
      {"WG37", {0xB7, 0xFF, 0xFF, 0xFF, 0xFF}, 0, CardOutcome::Read, CardFields{37, 65535, 524287}, std::nullopt},
      {"WG35", {0x90, 0x00, 0x00, 0x30, 0x39}, 0, CardOutcome::Read, CardFields{35, std::nullopt, 12345},
       std::nullopt},
      {"format byte 0xC5", {0xC5, 0x00, 0x00, 0x00, 0x07}, 0, CardOutcome::UnknownFormat,
       CardFields{38, std::nullopt, 0x500000007ULL}, std::nullopt},
      {"no card", {0x00, 0x00, 0x05, 0x01, 0x02}, 1, CardOutcome::NoCard, std::nullopt, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.reader.card = c.card;
    desk.reader.getsnrStatus = c.status;

    const CardReading reading = ReadCard(desk.desk);

    EXPECT_EQ(reading.outcome, c.outcome);
    ASSERT_EQ(desk.journal.events.size(), 1U);
    const CardEvent& event = desk.journal.events[0];
    EXPECT_EQ(event.command, CardCommand::Read);
    EXPECT_EQ(event.outcome, c.outcome);
    EXPECT_EQ(event.card, c.fields);
    EXPECT_EQ(event.readerStatus, c.recordedStatus);
    EXPECT_EQ(event.lock, std::nullopt);
    EXPECT_EQ(event.computer, "desk-1");
    EXPECT_EQ(event.account, "ana");
  }
}

// The card is shown and beeped whatever becomes of its row.
TEST(ReadCard, ARowThatCannotBeRecordedIsToldNotFatal) {
  Desk desk;
  desk.reader.card = {0x00, 0x00, 0x05, 0x01, 0x02};
  desk.journal.Refuse([](const CardEvent&) { throw kRecordFull; });

  const CardReading reading = ReadCard(desk.desk);

  EXPECT_EQ(desk.reader.calls, (std::vector<std::string>{"MF_Getsnr", "ControlBuzzer"}));
  EXPECT_EQ(reading.texts, (std::vector<EntryText>{{EntryId::txtIDB2, "005"}, {EntryId::txtIDB1B0, "00258"}}));
  ASSERT_TRUE(reading.unrecorded);
  EXPECT_EQ(reading.unrecorded->where(), "/tmp/card-record.csv");
}

TEST(WriteCard, RecordsTheStartBeforeTheReaderAndTheOutcomeAfter) {
  const struct {
    const char* name;
    std::int32_t writeStatus;
    std::int32_t beepStatus;
    CardOutcome outcome;
    std::optional<std::int32_t> recordedStatus;
    std::optional<std::string> next;
  } cases[] = {
      {"written", 0, 0, CardOutcome::Written, std::nullopt, "00259"},
      {"refused by the reader", -3, 0, CardOutcome::Refused, -3, std::nullopt},
      {"written, beep out of range", 0, 70000, CardOutcome::WrittenBeepFailed, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.reader.writeStatus = c.writeStatus;
    desk.reader.beepStatus = c.beepStatus;
    std::vector<std::size_t> callsWhenHeld;
    desk.journal.WhenHolding([&] { callsWhenHeld.push_back(desk.reader.calls.size()); });

    const CardWriting writing = WriteCard(desk.desk, {0, {"005", "00258"}, true, true, false});

    EXPECT_EQ(writing.outcome, c.outcome);
    EXPECT_EQ(desk.Outcomes(), (std::vector<CardOutcome>{CardOutcome::Started, c.outcome}));
    EXPECT_EQ(callsWhenHeld.front(), 0U) << "the started row is held before the reader is called";
    for (const CardEvent& event : desk.journal.events) {
      EXPECT_EQ(event.command, CardCommand::Write);
      EXPECT_EQ(event.card, (CardFields{26, 5, 258}));
      EXPECT_EQ(event.lock, true);
    }
    EXPECT_EQ(desk.journal.events[1].readerStatus, c.recordedStatus);
    EXPECT_EQ(writing.next ? std::optional(writing.next->text) : std::nullopt, c.next);
  }
}

// A card counts as written only once it is read back giving the identity
// written: then it is beeped and the number moves on. A reader may need a
// moment after a write, so a read that finds no card is tried again, five
// reads in all; a card of another identity is not. With the check off, the
// reader's word is taken, and the record says so.
TEST(WriteCard, CountsACardOnlyOnceItIsReadBackHoldingItsNumber) {
  using Calls = std::vector<std::string>;
  using Pauses = std::vector<std::chrono::milliseconds>;
  const std::string write = "MF_Write";
  const std::string read = "MF_Getsnr";
  const std::string beep = "ControlBuzzer";
  const auto pause = kReadBackPause;
  const struct {
    const char* name;
    bool check;
    bool cardIgnoresWrites;
    int readsMissed;
    std::int32_t beepStatus;
    Calls calls;
    Pauses pauses;
    CardOutcome outcome;
    std::optional<CardFields> readBack;
    std::optional<std::int32_t> recordedStatus;
    std::optional<std::string> next;
  } cases[] = {
      {"read back", true, false, 0, 0, {write, read, beep}, {}, CardOutcome::Written, {}, {}, "00259"},
      {"read back at the second try", true, false, 1, 0, {write, read, read, beep}, {pause}, CardOutcome::Written,
       {}, {}, "00259"},
      {"read back at the last try", true, false, 4, 0, {write, read, read, read, read, read, beep},
       {pause, pause, pause, pause}, CardOutcome::Written, {}, {}, "00259"},
      {"no card read back", true, false, 5, 0, {write, read, read, read, read, read}, {pause, pause, pause, pause},
       CardOutcome::CheckFailed, {}, 1, {}},
      {"the card keeps its old number", true, true, 0, 0, {write, read}, {}, CardOutcome::CheckFailed,
       CardFields{37, 65535, 524287}, {}, {}},
      {"read back, its beep out of range", true, false, 0, 70000, {write, read, beep}, {},
       CardOutcome::WrittenBeepFailed, {}, {}, {}},
      {"not checked", false, false, 5, 0, {write, beep}, {}, CardOutcome::WrittenNotChecked, {}, {}, "00259"},
      {"not checked, its beep out of range", false, false, 0, 70000, {write, beep}, {},
       CardOutcome::WrittenNotCheckedBeepFailed, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.desk.checkWrites = c.check;
    desk.reader.card = {0xB7, 0xFF, 0xFF, 0xFF, 0xFF};
    desk.reader.cardIgnoresWrites = c.cardIgnoresWrites;
    desk.reader.readsMissed = c.readsMissed;
    desk.reader.beepStatus = c.beepStatus;

    const CardWriting writing = WriteCard(desk.desk, Wg26("005", "00258", true));

    EXPECT_EQ(desk.reader.calls, c.calls);
    EXPECT_EQ(desk.pauses, c.pauses);
    EXPECT_EQ(writing.outcome, c.outcome);
    EXPECT_EQ(writing.readBack, c.readBack);
    EXPECT_EQ(writing.next ? std::optional(writing.next->text) : std::nullopt, c.next);
    EXPECT_EQ(desk.Outcomes(), (std::vector<CardOutcome>{CardOutcome::Started, c.outcome}));
    EXPECT_EQ(desk.journal.events[1].readBack, c.readBack);
    EXPECT_EQ(desk.journal.events[1].readerStatus, c.recordedStatus);
  }
}

// A reader fault in the read-back ends the command as any other does, but
// only once the card, which may hold its number, is recorded as failing its
// check.
TEST(WriteCard, AReaderFaultInTheCheckIsRecordedAsAFailedCheck) {
  const struct {
    const char* name;
    std::int32_t getsnrStatus;
    bool getsnrMissing;
    std::optional<std::int32_t> recordedStatus;
  } cases[] = {
      {"a status out of range", 70000, false, 70000},
      {"no MF_Getsnr", 0, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.reader.getsnrStatus = c.getsnrStatus;
    desk.reader.getsnrMissing = c.getsnrMissing;

    EXPECT_ANY_THROW(WriteCard(desk.desk, Wg26("005", "00258", true)));

    EXPECT_EQ(desk.Outcomes(), (std::vector<CardOutcome>{CardOutcome::Started, CardOutcome::CheckFailed}));
    EXPECT_EQ(desk.journal.events[1].readerStatus, c.recordedStatus);
    EXPECT_EQ(std::ranges::count(desk.reader.calls, "ControlBuzzer"), 0);
  }
}

// Whatever keeps the started row from being held keeps the card from being
// written; a register that refused leaves the record's started row closed.
TEST(WriteCard, NothingReachesTheReaderThatIsNotHeldFirst) {
  const CardFields card{26, 5, 258};
  const IdentityAlreadyIssued issued(card, {"2026-12-01T09:00:00+01:00", "desk-2", "ben", true, true});
  const struct {
    const char* name;
    std::function<void()> refusal;
    std::vector<CardOutcome> recorded;  // by the journal behind the refusing one
  } cases[] = {
      {"card record full", [] { throw kRecordFull; }, {}},
      {"identity issued before", [&] { throw issued; }, {CardOutcome::AlreadyIssued}},
      {"register out of reach", [] { throw kRegisterDown; }, {CardOutcome::RegisterUnavailable}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.journal.Refuse([&c](const CardEvent& event) {
      if (event.outcome == CardOutcome::Started) c.refusal();
    });

    EXPECT_ANY_THROW(WriteCard(desk.desk, Wg26("005", "00258", true)));

    EXPECT_TRUE(desk.reader.calls.empty());
    EXPECT_EQ(desk.Outcomes(), c.recorded);
  }
}

TEST(WriteCard, AConfirmedReissueIsRecordedAsOne) {
  Desk desk;
  WriteRequest request = Wg26("005", "00258");
  request.reissue = true;

  WriteCard(desk.desk, request);

  ASSERT_EQ(desk.journal.events.size(), 2U);
  EXPECT_EQ(desk.journal.events[0].command, CardCommand::Reissue);
  EXPECT_EQ(desk.journal.events[1].command, CardCommand::Reissue);
}

TEST(WriteCard, AnOutcomeThatCannotBeRecordedLeavesTheCardWrittenAndTold) {
  Desk desk;
  desk.journal.Refuse([](const CardEvent& event) {
    if (event.outcome != CardOutcome::Started) throw kRecordFull;
  });

  const CardWriting writing = WriteCard(desk.desk, Wg26("005", "00258", true));

  EXPECT_EQ(writing.outcome, CardOutcome::Written);
  ASSERT_TRUE(writing.next);
  EXPECT_EQ(writing.next->text, "00259");
  ASSERT_TRUE(writing.unrecorded);
  EXPECT_EQ(desk.Outcomes(), std::vector<CardOutcome>{CardOutcome::Started});
}

TEST(WriteCard, ALibraryWithoutMF_WriteLeavesTheStartClosed) {
  Desk desk;
  desk.reader.writeMissing = true;

  EXPECT_THROW(WriteCard(desk.desk, Wg26("005", "00258")), ReaderLibraryError);

  EXPECT_EQ(desk.Outcomes(), (std::vector<CardOutcome>{CardOutcome::Started, CardOutcome::ReaderUnusable}));
}

TEST(WriteCard, ANumberThatDoesNotFitRecordsNothing) {
  Desk desk;
  EXPECT_THROW(WriteCard(desk.desk, Wg26("300", "1")), RangeError);
  EXPECT_TRUE(desk.journal.events.empty());
  EXPECT_TRUE(desk.reader.calls.empty());
}

// The card record comes first: a started row it cannot hold claims nothing
// in the register; any other row reaches every journal that can hold it.
TEST(CardJournals, AStartStopsAtTheFirstRefusalOtherRowsGoEverywhere) {
  CardJournals journals;
  auto local = std::make_unique<KeptJournal>();
  auto shared = std::make_unique<KeptJournal>();
  KeptJournal& record = *local;
  KeptJournal& registry = *shared;
  journals.Add(std::move(local));
  journals.Add(std::move(shared));
  record.Refuse([](const CardEvent&) { throw kRecordFull; });

  CardEvent started;
  started.outcome = CardOutcome::Started;
  EXPECT_THROW(journals.Append(started), JournalError);
  EXPECT_TRUE(registry.events.empty());

  CardEvent written;
  written.outcome = CardOutcome::Written;
  EXPECT_THROW(journals.Append(written), JournalError);
  EXPECT_EQ(registry.events.size(), 1U);
}

}  // namespace
}  // namespace tarnix
