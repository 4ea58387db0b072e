/*
 * Checks how a CardEvent becomes one CSV row of the card record. It covers the header, each
 * outcome's words and quoting, and a failed check's outcome naming what was read back and being
 * read again by ReadRecordRows. It also covers names kept as plain text and valid UTF-8, and what
 * RowEndAfterCutOff adds after a record cut off mid-row. Every row is built with the same time
 * text, so rows compare as whole strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "record_files.h"
#include "record_row.h"

namespace tarnix {
namespace {

// Passed to RecordRow already formatted, so the first column is exactly this text whatever the
// local zone.
constexpr std::string_view kTime = "2026-12-12T23:44:22+01:00";

// The lock is left empty, so a read's LOCK column is blank; card is empty for a read that found no
// card.
CardEvent ReadEvent(CardOutcome outcome, std::optional<CardFields> card, std::optional<std::int32_t> status = {}) {
  return {RecordTestTime(), "DESK-07", "operator", CardCommand::Read, card, {}, outcome, status};
}

TEST(RecordRowTest, HeaderNamesEachColumn) {
  EXPECT_EQ(RecordHeader(), "Time,Computer,Account,Command,Format,Facility,Card number,LOCK,Outcome,Reader status\r\n");
}

TEST(RecordRowTest, EachOutcomeGivesItsRow) {
  CardEvent locked = WriteEvent(CardOutcome::Written);
  locked.lock = true;
  locked.card = CardFields{37, 65535, 524287};
  CardEvent beepFailed = WriteEvent(CardOutcome::WrittenBeepFailed);
  // A format without a facility leaves that column empty; a reader status fills the last column,
  // which is otherwise empty.
  beepFailed.card = CardFields{31, {}, 34359738367};
  beepFailed.readerStatus = 1;
  CardEvent refused = WriteEvent(CardOutcome::Refused);
  // The status is written with its sign.
  refused.readerStatus = -32768;
  CardEvent reissued = WriteEvent(CardOutcome::Written);
  reissued.command = CardCommand::Reissue;
  CardEvent otherCard = WriteEvent(CardOutcome::CheckFailed);
  // The read-back card goes into the outcome text, zeros padded for WG26 as 000,00000, and the
  // comma in it makes the cell quoted.
  otherCard.readBack = CardFields{26, 0, 0};
  CardEvent noCard = WriteEvent(CardOutcome::CheckFailed);
  noCard.readerStatus = 1;

  const struct {
    CardEvent event;
    std::string row;
  } cases[] = {
      {WriteEvent(CardOutcome::Started), "2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,started,\r\n"},
      {locked, "2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG37,65535,524287,yes,written,\r\n"},
      {beepFailed,
       "2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG31,,34359738367,no,\"written, beep failed\",1\r\n"},
      {refused, "2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,refused,-32768\r\n"},
      {WriteEvent(CardOutcome::AlreadyIssued),
       "2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,\"not written, already issued\",\r\n"},
      {WriteEvent(CardOutcome::RegisterUnavailable),
       "2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,\"not written, register unavailable\",\r\n"},
      {reissued, "2026-12-12T23:44:22+01:00,DESK-07,operator,re-issue,WG26,5,258,no,written,\r\n"},
      {otherCard,
       "2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,\"check failed, read WG26 000,00000\",\r\n"},
      {noCard, "2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,\"check failed, no card read\",1\r\n"},
      {WriteEvent(CardOutcome::WrittenNotChecked),
       "2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,\"written, not checked\",\r\n"},
      {WriteEvent(CardOutcome::WrittenNotCheckedBeepFailed),
       "2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,\"written, not checked, beep failed\",\r\n"},
      {ReadEvent(CardOutcome::Read, CardFields{26, 0, 0}),
       "2026-12-12T23:44:22+01:00,DESK-07,operator,read,WG26,0,0,,read,\r\n"},
      {ReadEvent(CardOutcome::Read, CardFields{30, {}, 4294967295}),
       "2026-12-12T23:44:22+01:00,DESK-07,operator,read,WG30,,4294967295,,read,\r\n"},
      {ReadEvent(CardOutcome::NoCard, {}, 1), "2026-12-12T23:44:22+01:00,DESK-07,operator,read,,,,,no card,1\r\n"},
      {ReadEvent(CardOutcome::UnknownFormat, CardFields{41, {}, 34359738367}),
       "2026-12-12T23:44:22+01:00,DESK-07,operator,read,WG41,,34359738367,,unknown format,\r\n"},
  };
  // The outcome's word labels a failing case.
  for (const auto& [event, row] : cases) {
    EXPECT_EQ(RecordRow(event, kTime), row) << OutcomeWord(event.outcome);
  }
}

// A failed check's outcome says what the card gave instead, in the words of
// the window, within the register's 40 characters; read back, it gives the
// same event. Text the record never writes gives no row.
TEST(RecordRowTest, AFailedChecksOutcomeSaysWhatWasReadAndReadsBack) {
  const struct {
    std::optional<CardFields> readBack;
    std::optional<std::int32_t> status;
    std::string outcome;
  } cases[] = {
      {CardFields{37, 65535, 524287}, {}, "check failed, read WG37 65535,524287"},
      {CardFields{41, {}, 34359738367}, {}, "check failed, read WG41 34359738367"},
      {CardFields{31, {}, 7}, {}, "check failed, read WG31 7"},
      {{}, -32768, "check failed, no card read"},
  };
  for (const auto& c : cases) {
    CardEvent event = WriteEvent(CardOutcome::CheckFailed);
    event.readBack = c.readBack;
    event.readerStatus = c.status;

    EXPECT_EQ(OutcomeText(event), c.outcome);
    EXPECT_LE(c.outcome.size(), 40U);
    // A header followed by this one row must read back as exactly one row.
    const std::vector<ReadRow> rows = ReadRecordRows(RecordHeader() + RecordRow(event, kTime));
    ASSERT_EQ(rows.size(), 1U) << c.outcome;
    // The event read back carries a default time, so the expected event's time is cleared before
    // comparing.
    event.time = {};
    EXPECT_EQ(rows[0].event, event) << c.outcome;
  }
  // Near misses: no detail, a WG26 number without its padding, no number, a trailing space, and a
  // cut-off no card read; each must give no row rather than a wrong event.
  for (const std::string outcome : {"check failed", "check failed, read WG26 5,258", "check failed, read WG26",
                                    "check failed, read WG26 000,00000 ", "check failed, no card"}) {
    EXPECT_TRUE(ReadRecordRows("2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,\"" + outcome +
                               "\",\r\n")
                    .empty())
        << outcome;
  }
}

// Names come from the system, and an account may be named by anyone who can
// make one: a spreadsheet must show them as text, never run them, and read
// them as UTF-8.
TEST(RecordRowTest, NamesAreQuotedWhereNeededAndNeverTakenForFormulas) {
  // A cell that starts with =, +, -, @, tab or CR gets an apostrophe in front, and so does such a
  // sign that follows a tab, CR, LF or semicolon inside it, but not one after a comma. Cells
  // holding a comma, semicolon, tab, line end, quote or an added apostrophe are quoted, with
  // quotes doubled; a leading apostrophe alone is left as it is, and bytes that are not valid
  // UTF-8 are replaced.
  const struct {
    std::string name;
    std::string cell;
  } cases[] = {
      {"operator", "operator"},
      {"", ""},
      {"J\xC3\xBCrgen", "J\xC3\xBCrgen"},
      {"a=b", "a=b"},
      {"=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
      {"+1", "\"'+1\""},
      {"-1", "\"'-1\""},
      {"@SUM(A1:A9)", "\"'@SUM(A1:A9)\""},
      {"\t=1", "\"'\t'=1\""},
      {"\r=1", "\"'\r'=1\""},
      {"desk, 7", "\"desk, 7\""},
      {"desk; 7", "\"desk; 7\""},
      {"desk\t7", "\"desk\t7\""},
      {"x;=1+1;y", "\"x;'=1+1;y\""},
      {"x\t@SUM(A1)", "\"x\t'@SUM(A1)\""},
      {"x\n-1", "\"x\n'-1\""},
      {"x,=1", "\"x,=1\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"=\"a\",b", "\"'=\"\"a\"\",b\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"'quoted", "'quoted"},
      // Linux names may hold any bytes: the record holds valid UTF-8.
      {"desk-\xE9t\xE9", "desk-\xEF\xBF\xBDt\xEF\xBF\xBD"},
      {"J\xC3", "J\xEF\xBF\xBD"},
      {"=\xFF;x", "\"'=\xEF\xBF\xBD;x\""},
  };
  for (const auto& [name, cell] : cases) {
    CardEvent event = WriteEvent(CardOutcome::Started);
    event.computer = name;
    event.account = name;
    // Both name columns get the same cell, so one expected text serves both.
    EXPECT_EQ(RecordRow(event, kTime), std::string(kTime) + "," + cell + "," + cell + ",write,WG26,5,258,no,started,\r\n")
        << name;
  }
}

// RowEndAfterCutOff returns what must follow a cut-off tail so the next append starts a row of its
// own. That is nothing after an empty tail or a full line end, CR LF mid-row, and LF alone after a
// lone CR. When the tail stops inside a quoted cell, even just after a CR, it is a closing quote
// and then CR LF.
TEST(RecordRowTest, RowCutOffIsEndedSoTheNextRowStandsOnItsOwn) {
  const struct {
    std::string tail;
    std::string end;
  } cases[] = {
      {"", ""},
      {"Reader status\r\n", ""},
      {"2026-12-12T23:44:22+01:00,DESK-07,oper", "\r\n"},
      {"...,started,\r\n2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,\"written, be", "\"\r\n"},
      {"...,started,\r\n2026-12-12T23:44:22+01:00,DESK-07,operator,write,WG26,5,258,no,\"written, beep failed\"",
       "\r\n"},
      {"\"a\"\"b\"\"\r\n2026,\"say \"\"hi", "\"\r\n"},
      {"\"a\"\r\n2026,\"say \"\"hi\"\"\"", "\r\n"},
      {"2026-12-12T23:44:22+01:00,DESK-07,operator,read,,,,,no card,1\r", "\n"},
      {"2026-12-12T23:44:22+01:00,\"desk, 7\r", "\"\r\n"},
  };
  for (const auto& [tail, end] : cases) {
    EXPECT_EQ(RowEndAfterCutOff(tail), end) << tail;
  }
}

}  // namespace
}  // namespace tarnix
