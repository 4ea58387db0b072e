// The console's commands at a desk whose journals refuse rows as the card
// record and the register do: what the operator is told, the exit code a
// script gets, and what a run does next, at a terminal and from a pipe; and
// the text of --help.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "card_journal.h"
#include "card_text.h"
#include "console_commands.h"
#include "console_messages.h"
#include "console_program.h"
#include "exit_code.h"
#include "identity_already_issued.h"
#include "kept_journal.h"
#include "operator_messages.h"

namespace tarnix {
namespace {

// A reader with a card that takes every write, once the library it stands
// for is whole, and gives it back when read.
class WritableCard : public Reader {
 public:
  std::vector<std::string> calls;
  int writesMissing = 0;  // calls of MF_Write to find it missing
  int refusals = 0;       // calls of MF_Write the card refuses
  int writesIgnored = 0;  // calls of MF_Write the card reports written but ignores

 protected:
  std::int32_t RawGetsnr(std::uint8_t, std::uint8_t, HeadBuffer& head, BodyBuffer& body) override {
    calls.emplace_back("MF_Getsnr");
    head[0] = card_[0];
    std::copy(card_.begin() + 1, card_.end(), body.begin());
    return 0;
  }
  std::int32_t RawWrite(std::uint8_t, std::uint8_t, std::uint8_t, HeadBuffer& block, BodyBuffer&) override {
    if (writesMissing > 0 && writesMissing--) throw ReaderLibraryError::EntryPointMissing("libMF1.so", "MF_Write");
    calls.emplace_back("MF_Write");
    if (refusals > 0 && refusals--) return 1;
    if (writesIgnored > 0 && writesIgnored--) return 0;
    std::copy(block.begin() + 1, block.begin() + 6, card_.begin());
    return 0;
  }
  std::int32_t RawControlBuzzer(std::uint8_t, std::uint8_t, BodyBuffer&) override {
    calls.emplace_back("ControlBuzzer");
    return 0;
  }

 private:
  std::array<std::uint8_t, 5> card_{};
};

struct Desk {
  WritableCard reader;
  KeptJournal journal;
  CardDesk desk{reader, journal, "desk-1", "ana"};
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  Console console{in, out, err};

  int Run(const std::vector<std::string>& arguments, const std::string& input = "", bool atTerminal = false) {
    in.str(input);
    console.inputIsTerminal = atTerminal;
    return RunConsoleCommand(arguments, console, {}, desk);
  }
  int Writes() const { return static_cast<int>(std::ranges::count(reader.calls, "MF_Write")); }
};

const JournalError kRecordFull(JournalError::Place::CardRecord, "/tmp/card-record.csv", "the disk is full");
const JournalError kRegisterDown(JournalError::Place::Register, "DSN=cards", "the server cannot be reached");
const IdentityAlreadyIssued kIssued({26, 5, 258}, {"2026-12-01T09:00:00+01:00", "desk-2", "ben", true, true});

// Only the started row of a plain write is refused, as the register refuses
// an identity it holds.
KeptJournal::Refusal RefusingStart(std::function<void()> refuse) {
  return [refuse](const CardEvent& event) {
    if (event.outcome == CardOutcome::Started && event.command == CardCommand::Write) refuse();
  };
}

TEST(ConsoleCommands, AStartedRowNotHeldWritesNothing) {
  const struct {
    const char* name;
    std::function<void()> refusal;
    ExitCode code;
    std::string err;
  } cases[] = {
      {"card record full", [] { throw kRecordFull; }, ExitCode::RecordNotWritable,
       CardNotRecorded(kRecordFull).text},
      {"register out of reach", [] { throw kRegisterDown; }, ExitCode::RegisterUnavailable,
       CardNotRecorded(kRegisterDown).text},
      {"identity issued before", [] { throw kIssued; }, ExitCode::AlreadyIssued, ReissueNeedsOption(kIssued)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.journal.Refuse(RefusingStart(c.refusal));

    EXPECT_EQ(desk.Run({"write", "WG26", "5", "258"}), static_cast<int>(c.code));

    EXPECT_EQ(desk.out.str(), "");
    EXPECT_EQ(desk.err.str(), c.err + "\n");
    EXPECT_EQ(desk.Writes(), 0);
  }
}

TEST(ConsoleCommands, AnIdentityIssuedBeforeIsWrittenAgainOnlyWithReissue) {
  Desk desk;
  desk.journal.Refuse(RefusingStart([] { throw kIssued; }));

  EXPECT_EQ(desk.Run({"write", "WG26", "5", "258", "--reissue"}), 0);

  EXPECT_EQ(desk.out.str(), "WG26 005,00258 written.\n");
  EXPECT_EQ(desk.Writes(), 1);
  ASSERT_FALSE(desk.journal.events.empty());
  EXPECT_EQ(desk.journal.events.back().command, CardCommand::Reissue);
  EXPECT_EQ(desk.journal.events.back().outcome, CardOutcome::Written);
}

// The card holds its number; the record or the register cannot say so. A
// script must not write it again: the exit code is written's own.
TEST(ConsoleCommands, AnOutcomeNotRecordedIsToldWithTheCardWritten) {
  const struct {
    const char* name;
    JournalError error;
    std::string said;
  } cases[] = {
      {"card record", kRecordFull, "was written, but the card record /tmp/card-record.csv could not record that"},
      {"register", kRegisterDown, "was written, but the register DSN=cards could not record that"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.journal.Refuse([&c](const CardEvent& event) {
      if (event.outcome == CardOutcome::Written) throw c.error;
    });

    EXPECT_EQ(desk.Run({"write", "WG26", "5", "258"}), static_cast<int>(ExitCode::WrittenWithFault));

    EXPECT_EQ(desk.out.str(), "WG26 005,00258 written.\n");
    EXPECT_NE(desk.err.str().find(c.said), std::string::npos) << desk.err.str();
  }
}

// A fault of no type the program knows ends it with a plain message and a
// code of its own, in a run too, which says where it stopped.
TEST(ConsoleCommands, AnUnexpectedFaultIsToldPlainly) {
  const struct {
    const char* name;
    std::function<void()> fault;
    std::string said;
  } cases[] = {
      {"a standard exception", [] { throw std::logic_error("no such state"); }, UnexpectedFault("no such state")},
      {"no standard exception", [] { throw 42; }, UnexpectedFault("")},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"write", "WG31", "7"},
          std::vector<std::string>{"issue", "WG31", "--first", "7", "--count", "2"}}) {
      SCOPED_TRACE(std::string(c.name) + ", " + arguments.front());
      Desk desk;
      desk.journal.Refuse(RefusingStart(c.fault));

      EXPECT_EQ(desk.Run(arguments, "\n"), static_cast<int>(ExitCode::UnexpectedFault));

      EXPECT_EQ(desk.err.str(), c.said + "\n");
      EXPECT_EQ(desk.Writes(), 0);
      if (arguments.front() == "issue") {
        EXPECT_TRUE(desk.out.str().ends_with(RunStopped(0, 2, {31, std::nullopt, 7}, 0) + "\n")) << desk.out.str();
      }
    }
  }
}

// What kept a card from being written: at a terminal the operator puts it
// right and presses Enter again, and the same card is tried; from a script
// or a pipe the run ends at once, with the exit code of the cause, where it
// would otherwise try again without end.
TEST(ConsoleCommands, ARunTriesACardAgainAtATerminalOnly) {
  const JournalError recordFull = kRecordFull;
  CardWriting checkFailed;
  checkFailed.card = {31, std::nullopt, 7};
  checkFailed.readBack = CardFields{26, 0, 0};
  const struct {
    const char* name;
    bool recordRefusesOnce;
    int writesMissing;
    int refusals;
    int writesIgnored;
    std::string err;
    ExitCode fromAPipe;
    int writesFromAPipe;
  } cases[] = {
      {"the card record full", true, 0, 0, 0, CardNotRecorded(kRecordFull).text, ExitCode::RecordNotWritable, 0},
      {"MF_Write missing", false, 1, 0, 0,
       ReaderUnusable(ReaderLibraryError::EntryPointMissing("libMF1.so", "MF_Write")).text, ExitCode::ReaderUnusable,
       0},
      {"refused by the reader", false, 0, 1, 0, CardNotWritten(1).text, ExitCode::RefusedByReader, 1},
      {"the card failed its check", false, 0, 0, 1, CardCheckFailed(checkFailed).text, ExitCode::CheckFailed, 1},
  };
  for (const auto& c : cases) {
    for (const bool atTerminal : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (atTerminal ? ", at a terminal" : ", from a pipe"));
      Desk desk;
      desk.reader.writesMissing = c.writesMissing;
      desk.reader.refusals = c.refusals;
      desk.reader.writesIgnored = c.writesIgnored;
      desk.journal.Refuse([refuse = c.recordRefusesOnce, recordFull](const CardEvent& event) mutable {
        if (event.outcome == CardOutcome::Started && std::exchange(refuse, false)) throw recordFull;
      });

      const int code = desk.Run({"issue", "WG31", "--first", "7", "--count", "1"}, "\n\n\n", atTerminal);

      EXPECT_EQ(desk.err.str(), c.err + "\n");
      if (atTerminal) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(desk.Writes(), c.writesFromAPipe + 1);
        EXPECT_TRUE(desk.out.str().ends_with("WG31 7 written.\nThe run is done: 1 card written.\n")) << desk.out.str();
      } else {
        EXPECT_EQ(code, static_cast<int>(c.fromAPipe));
        EXPECT_EQ(desk.Writes(), c.writesFromAPipe);
        EXPECT_TRUE(desk.out.str().ends_with(RunStopped(0, 1, {31, std::nullopt, 7}, 0) + "\n")) << desk.out.str();
      }
    }
  }
}

// A card that failed its check keeps its number issued where a register is
// used: the run tries it again at the operator's Enter as a re-issue, where
// a plain write would stop the run as issued before.
TEST(ConsoleCommands, ARunTriesACardThatFailedItsCheckAgainAsAReissue) {
  Desk desk;
  desk.reader.writesIgnored = 1;
  desk.journal.Refuse([&desk](const CardEvent& event) {
    const bool claimed = std::ranges::any_of(desk.journal.events, [&event](const CardEvent& held) {
      return held.outcome == CardOutcome::CheckFailed && held.card == event.card;
    });
    if (claimed && event.outcome == CardOutcome::Started && event.command == CardCommand::Write) throw kIssued;
  });

  EXPECT_EQ(desk.Run({"issue", "WG31", "--first", "7", "--count", "2"}, "\n\n\n", true), 0) << desk.err.str();

  EXPECT_EQ(desk.Writes(), 3);
  std::vector<std::string> rows;
  for (const CardEvent& event : desk.journal.events) {
    rows.push_back(std::string(CommandWord(event.command)) + " " + CardText(*event.card) + " " +
                   std::string(OutcomeWord(event.outcome)));
  }
  // The re-issue, as in the window, follows the refusal of a plain write.
  EXPECT_EQ(rows, (std::vector<std::string>{"write WG31 7 started", "write WG31 7 check failed",
                                            "write WG31 7 not written, already issued", "re-issue WG31 7 started",
                                            "re-issue WG31 7 written",
                                            "write WG31 8 started", "write WG31 8 written"}));
}

TEST(ConsoleCommands, ARunStopsAtAnIdentityIssuedBefore) {
  Desk desk;
  desk.journal.Refuse([](const CardEvent& event) {
    if (event.outcome == CardOutcome::Started && event.card == CardFields{26, 5, 258}) throw kIssued;
  });

  EXPECT_EQ(desk.Run({"issue", "WG26", "5", "--first", "257", "--count", "3"}, "\n\n\n"),
            static_cast<int>(ExitCode::AlreadyIssued));

  EXPECT_EQ(desk.Writes(), 1);
  EXPECT_EQ(desk.err.str(), ReissueNeedsOption(kIssued) + "\n");
  EXPECT_TRUE(desk.out.str().ends_with(RunStopped(1, 3, {26, 5, 258}, 0) + "\n")) << desk.out.str();
}

// --help in lines a console shows whole: what is quoted, and the JSON a
// script copies, never broken across lines.
TEST(ConsoleHelp, KeepsQuotedTextAndExamplesWhole) {
  const std::string help = HelpText();
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(std::ranges::count(line, '"') % 2, 0) << line;
    if (!line.ends_with('}')) {
      EXPECT_LE(line.size(), 79U) << line;
    }
  }
  EXPECT_NE(help.find("\n      {\"outcome\":\"read\",\"format\":\"WG26\",\"facility\":5,\"number\":258,\"text\":"
                      "\"WG26 005,00258\"}\n"),
            std::string::npos)
      << help;
}

}  // namespace
}  // namespace tarnix
