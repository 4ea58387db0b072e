#include <gtest/gtest.h>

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
// of the calls made. A missing entry point throws as the binding does.
class ScriptedReader : public Reader {
 public:
  Card card{};
  std::int32_t getsnrStatus = 0;
  std::int32_t writeStatus = 0;
  std::int32_t beepStatus = 0;
  bool writeMissing = false;
  std::vector<std::string> calls;
  std::vector<std::uint8_t> written;

 protected:
  std::int32_t RawGetsnr(std::uint8_t, std::uint8_t, HeadBuffer& head, BodyBuffer& body) override {
    calls.emplace_back("MF_Getsnr");
    head[0] = card[0];
    std::copy(card.begin() + 1, card.end(), body.begin());
    return getsnrStatus;
  }
  std::int32_t RawWrite(std::uint8_t, std::uint8_t, std::uint8_t, HeadBuffer& block, BodyBuffer&) override {
    if (writeMissing) throw ReaderLibraryError::EntryPointMissing("libMF1.so", "MF_Write");
    calls.emplace_back("MF_Write");
    written.assign(block.begin(), block.begin() + 6);
    return writeStatus;
  }
  std::int32_t RawControlBuzzer(std::uint8_t, std::uint8_t, BodyBuffer&) override {
    calls.emplace_back("ControlBuzzer");
    return beepStatus;
  }
};

struct Desk {
  ScriptedReader reader;
  KeptJournal journal;
  CardDesk desk{reader, journal, "desk-1", "ana"};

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
