// tarnix-cli as a script runs it: its own process, on the recording reader
// library it finds beside itself, each command and exit code as a table of
// cases; a run stopped half-way; a card list, and one with bad rows from
// which nothing is written. The same program on Linux and, under Wine, on
// Windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "card_commands.h"
#include "command_cases.h"
#include "console_commands.h"
#include "console_desk.h"
#include "console_messages.h"
#include "csv_records.h"
#include "desk.h"
#include "exit_code.h"
#include "operator_messages.h"
#include "path_text.h"
#include "program_options.h"
#include "range_error.h"
#include "reader_status_error.h"
#include "record_files.h"

namespace tarnix {
namespace {

using Card = ConsoleDesk::Card;
using Block = ConsoleDesk::Block;
using Names = std::vector<std::string>;

constexpr Card kBlank = {0x00, 0x00, 0x00, 0x00, 0x00};
constexpr Card kWg26 = {0x00, 0x00, 0x05, 0x01, 0x02};  // WG26 005,00258

// A write the card takes: the write, the card read back, the beep.
const Names& kWritten = cases::kWriteCalls;

// Usage errors end with this pointer to --help on stderr, as the not-a-whole-number,
// missing-number and unknown-format cases expect. Range errors, reader faults and list refusals
// are expected without it.
const std::string kSeeHelp = SeeHelp() + "\n";
// Every expected stdout and stderr line ends with one newline. The overload below takes the text
// of a message built by the operator_messages helpers.
std::string Line(const std::string& text) { return text + "\n"; }
std::string Line(const OperatorMessage& message) { return message.text + "\n"; }

// One row of a command table: what the desk is given (arguments, card, scripted statuses, typed
// input), then what the run must show. That is its exit code, its exact stdout and stderr, the
// entry points called in order, and the blocks MF_Write received.
struct ConsoleCase {
  const char* name;
  std::vector<std::string> arguments;
  // When empty, no card file is laid at all; "no card as JSON" uses this together with a scripted
  // MF_Getsnr status.
  std::optional<Card> card;
  // Statuses in the "MF_Write=1,0" form of ConsoleDesk::Script, one answer per call of that entry
  // point in turn.
  std::string statuses;
  std::string input;
  ExitCode code;
  std::string out;
  std::string err;
  // Compared as a whole vector, so an extra call or a changed order fails the case as surely as a
  // missing one.
  Names calls;
  // Blocks are logged as handed to MF_Write, so a write the reader refuses or answers out of range
  // still leaves its block here.
  std::vector<Block> written;
};

// Each case gets a fresh desk, so no card file, call log or card record carries over from the case
// before it.
void Check(const ConsoleCase& c) {
  SCOPED_TRACE(c.name);
  ConsoleDesk desk;
  if (c.card) desk.LayCard(*c.card);
  desk.Script(c.statuses);

  // Run appends --record with the desk's own record path, so every case writes its record inside
  // the scratch folder.
  const ProgramRun run = desk.Run(c.arguments, c.input);

  EXPECT_EQ(run.exitCode, static_cast<int>(c.code));
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(desk.Calls(), c.calls);
  EXPECT_EQ(desk.Written(), c.written);
}

TEST(ConsoleProgram, ReadsACard) {
  // A read that fails at MF_Getsnr calls nothing further, while a card read is followed by
  // ControlBuzzer. A beep answered out of range still leaves the card's text on stdout, yet the
  // exit code is ReaderUnusable. The out-of-range statuses 32768 and 70000 both lie beyond a
  // signed 16-bit value.
  const ConsoleCase cases[] = {
      {"WG26", {"read"}, kWg26, "", "", ExitCode::Done, "WG26 005,00258\n", "", {"MF_Getsnr", "ControlBuzzer"}, {}},
      {"WG37 as JSON", {"read", "--json"}, Card{0xB7, 0xFF, 0xFF, 0xFF, 0xFF}, "", "", ExitCode::Done,
       "{\"outcome\":\"read\",\"format\":\"WG37\",\"facility\":65535,\"number\":524287,\"text\":\"WG37 "
       "65535,524287\"}\n",
       "", {"MF_Getsnr", "ControlBuzzer"}, {}},
      {"WG35 as JSON, without a facility", {"read", "--json"}, Card{0x90, 0x00, 0x00, 0x30, 0x39}, "", "",
       ExitCode::Done,
       "{\"outcome\":\"read\",\"format\":\"WG35\",\"facility\":null,\"number\":12345,\"text\":\"WG35 12345\"}\n", "",
       {"MF_Getsnr", "ControlBuzzer"}, {}},
      {"no card", {"read"}, kWg26, "MF_Getsnr=1", "", ExitCode::NoCard, "", Line(NoCardRead(1)), {"MF_Getsnr"}, {}},
      {"no card as JSON", {"read", "--json"}, std::nullopt, "MF_Getsnr=-7", "", ExitCode::NoCard,
       "{\"outcome\":\"no card\",\"status\":-7}\n", Line(NoCardRead(-7)), {"MF_Getsnr"}, {}},
      {"a format beyond the table", {"read"}, Card{0xC5, 0x00, 0x00, 0x00, 0x07}, "", "", ExitCode::UnknownFormat, "",
       Line(CardFormatUnknown({38, std::nullopt, 0x500000007})), {"MF_Getsnr", "ControlBuzzer"}, {}},
      {"its beep out of range", {"read"}, kWg26, "ControlBuzzer=70000", "", ExitCode::ReaderUnusable,
       "WG26 005,00258\n", Line(ReaderAnswerNotUnderstood(ReaderStatusError("ControlBuzzer", 70000))),
       {"MF_Getsnr", "ControlBuzzer"}, {}},
      {"its status out of range", {"read"}, kWg26, "MF_Getsnr=32768", "", ExitCode::ReaderUnusable, "",
       Line(ReaderAnswerNotUnderstood(ReaderStatusError("MF_Getsnr", 32768))), {"MF_Getsnr"}, {}},
  };
  // The cases share nothing, so their order does not matter.
  for (const ConsoleCase& c : cases) Check(c);
}

TEST(ConsoleProgram, WritesACard) {
  // Parsing faults call no entry point and hand no block. Note that a 39-digit number reports as a
  // NumberOutOfRange for WG30, not as NotAWholeNumber: digits alone are always whole, however
  // many. Once MF_Write has taken the block, only the beep can still fail, which yields
  // WrittenWithFault with the card shown as written.
  const ConsoleCase cases[] = {
      {"WG26", {"write", "WG26", "5", "258"}, kBlank, "", "", ExitCode::Done, "WG26 005,00258 written.\n", "",
       kWritten, {{0x04, 0x00, 0x00, 0x05, 0x01, 0x02}}},
      {"WG31 locked, its name in small letters", {"write", "wg31", "123456789", "--lock"}, kBlank, "", "",
       ExitCode::Done, "WG31 123456789 written and locked.\n", "", kWritten,
       {{0x05, 0x50, 0x07, 0x5B, 0xCD, 0x15}}},
      {"WG36 with leading zeros and blanks around", {"write", "WG36", " \t000123 "}, kBlank, "", "", ExitCode::Done,
       "WG36 123 written.\n", "", kWritten, {{0x04, 0xA0, 0x00, 0x00, 0x00, 0x7B}}},
      {"refused by the reader", {"write", "WG26", "5", "258"}, kBlank, "MF_Write=1", "", ExitCode::RefusedByReader,
       "", Line(CardNotWritten(1)), {"MF_Write"}, {{0x04, 0x00, 0x00, 0x05, 0x01, 0x02}}},
      {"a number out of range", {"write", "WG26", "300", "258"}, kBlank, "", "", ExitCode::BadInput, "",
       Line(NumberOutOfRange(RangeError(0, EntryId::txtIDB2, "0~255"))), {}, {}},
      {"digits beyond any number", {"write", "WG30", "340282366920938463463374607431768211456"}, kBlank, "", "",
       ExitCode::BadInput, "", Line(NumberOutOfRange(RangeError(4, EntryId::txtIDWG30, "0~34359738367"))), {}, {}},
      {"a facility no whole number", {"write", "WG26", "N/A", "7"}, kBlank, "", "", ExitCode::BadInput, "",
       Line(NotAWholeNumber("for the WG26 facility byte", "N/A")) + kSeeHelp, {}, {}},
      {"a number missing", {"write", "WG26", "5"}, kBlank, "", "", ExitCode::BadInput, "",
       Line(NumbersExpected(WiegandFormats()[0], 1)) + kSeeHelp, {}, {}},
      {"no such format", {"write", "WG99", "5"}, kBlank, "", "", ExitCode::BadInput, "",
       Line(NotAFormat("WG99")) + kSeeHelp, {}, {}},
      {"its status out of range", {"write", "WG26", "5", "258"}, kBlank, "MF_Write=70000", "",
       ExitCode::ReaderUnusable, "", Line(ReaderAnswerNotUnderstood(ReaderStatusError("MF_Write", 70000))),
       {"MF_Write"}, {{0x04, 0x00, 0x00, 0x05, 0x01, 0x02}}},
      // Written: the card holds the number, whatever the beep did.
      {"its beep out of range", {"write", "WG26", "5", "258"}, kBlank, "ControlBuzzer=-32769", "",
       ExitCode::WrittenWithFault, "WG26 005,00258 written.\n",
       Line(CardWrittenNumberNotAdvanced(ReaderStatusError("ControlBuzzer", -32769), false)), kWritten,
       {{0x04, 0x00, 0x00, 0x05, 0x01, 0x02}}},
  };
  // Each case runs on its own desk, like the other tables.
  for (const ConsoleCase& c : cases) Check(c);
}

TEST(ConsoleProgram, RefusesACommandLineItCannotTake) {
  // The command names come from ConsoleCommands itself, so the expected messages list whatever
  // commands the program has, in its own order.
  std::vector<std::string_view> commands;
  for (const ConsoleCommand& command : ConsoleCommands()) commands.push_back(command.name);
  // --help after a command prints HelpText to stdout with exit Done and never touches the reader.
  // An option that belongs to another command is refused by name.
  const ConsoleCase cases[] = {
      {"no command", {}, kBlank, "", "", ExitCode::BadInput, "", Line(NoCommandGiven(commands)) + kSeeHelp, {}, {}},
      {"no such command", {"erase"}, kBlank, "", "", ExitCode::BadInput, "",
       Line(NotACommand("erase", commands)) + kSeeHelp, {}, {}},
      {"an option of another command", {"read", "--lock"}, kBlank, "", "", ExitCode::BadInput, "",
       Line(OptionNotTaken("read", "--lock")) + kSeeHelp, {}, {}},
      {"help", {"write", "--help"}, kBlank, "", "", ExitCode::Done, HelpText(), "", {}, {}},
  };
  // None of these cases reaches the reader, as their empty call lists require.
  for (const ConsoleCase& c : cases) Check(c);
}

// The account's settings file: one the program cannot understand stops it
// before anything is done, naming the file; one that Windows PowerShell 5.1
// wrote ("> tarnix.ini": UTF-16 with a byte-order mark, CR LF) is read
// as it is meant, here naming a register that cannot be reached.
TEST(ConsoleProgram, ReadsTheSettingsFileOrSaysWhyNot) {
  // Builds little-endian UTF-16 with a byte-order mark from ASCII by following each character with
  // a zero byte; for example "ab" becomes FF FE 61 00 62 00.
  const auto utf16 = [](std::string_view ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) bytes += {c, '\0'};
    return bytes;
  };
  // "said" is matched as a substring of stderr, so the rest of each message may change.
  const struct {
    const char* name;
    std::string bytes;
    ExitCode code;
    std::string said;
  } cases[] = {
      {"no setting", "printer = lp0\n", ExitCode::BadInput, "The program did not start"},
      {"UTF-16, as PowerShell writes it", utf16("register = tarnix-no-such-register\r\n"),
       ExitCode::RegisterUnavailable, "the register DSN=tarnix-no-such-register"},
  };
  // Each case gets its own desk and settings folder, so the first file cannot be read by the
  // second run.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleDesk desk;
#if defined(_WIN32)
    // On Windows the program looks in APPDATA\Tarnix\tarnix.ini. Pointing APPDATA at the desk
    // folder keeps the account's real settings out of the test.
    const std::filesystem::path settings = desk.Folder() / "Tarnix" / "tarnix.ini";
    desk.SetVariable("APPDATA", desk.Folder().string());
#else
    // Elsewhere the file is XDG_CONFIG_HOME/tarnix/tarnix.conf, redirected into the desk folder in
    // the same way.
    const std::filesystem::path settings = desk.Folder() / "tarnix" / "tarnix.conf";
    desk.SetVariable("XDG_CONFIG_HOME", desk.Folder().string());
#endif
    std::filesystem::create_directories(settings.parent_path());
    // Binary mode writes the mark, zero bytes and CR LF exactly as given; Windows text mode would
    // otherwise turn each \n into \r\n.
    std::ofstream(settings, std::ios::binary) << c.bytes;

    // A write is used because the register named in the UTF-16 file must be reached before any
    // card is written.
    const ProgramRun run = desk.Run({"write", "WG26", "5", "258"});

    EXPECT_EQ(run.exitCode, static_cast<int>(c.code));
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // Only the unreadable file must be named by its full path; the register case names the
    // register instead.
    if (c.code == ExitCode::BadInput) {
      EXPECT_NE(run.err.find(settings.string()), std::string::npos) << run.err;
    }
    // In both cases the program stops before it calls any entry point of the reader library.
    EXPECT_EQ(desk.Calls(), Names{});
  }
}

// A register named that cannot be reached: no card written, a card read
// shown; the message names the register.
TEST(ConsoleProgram, WritesNoCardTheRegisterCannotClaim) {
  // The same register failure is met by a write and by a read. The read's card is already on
  // stdout when the register refuses; the write never gets as far as MF_Write.
  for (const Names& arguments : {Names{"write", "WG26", "5", "258"}, Names{"read"}}) {
    SCOPED_TRACE(arguments.front());
    ConsoleDesk desk;
    desk.LayCard(kWg26);
    Names withRegister = arguments;
    // --register goes after the command's own arguments, as a script would add it.
    withRegister.insert(withRegister.end(), {"--register", "tarnix-no-such-register"});

    const ProgramRun run = desk.Run(withRegister);

    EXPECT_EQ(run.exitCode, static_cast<int>(ExitCode::RegisterUnavailable));
    EXPECT_EQ(run.out, arguments.front() == "read" ? "WG26 005,00258\n" : "");
    EXPECT_NE(run.err.find("the register DSN=tarnix-no-such-register"), std::string::npos) << run.err;
    // Only MF_Write is counted, since the read case does call MF_Getsnr.
    EXPECT_EQ(std::ranges::count(desk.Calls(), "MF_Write"), 0);
  }
}

// Where no reader library lies beside the program, none is found.
TEST(ConsoleProgram, TellsOfAMissingReaderLibrary) {
  for (const Names& arguments : {Names{"read"}, Names{"write", "WG26", "5", "258"}}) {
    SCOPED_TRACE(arguments.front());
    ConsoleDesk desk;
    // Removes the copied library, leaving the program alone in its folder.
    std::filesystem::remove(desk.Library());

    const ProgramRun run = desk.Run(arguments);

    EXPECT_EQ(run.exitCode, static_cast<int>(ExitCode::ReaderUnusable));
    EXPECT_EQ(run.out, "");
    // The message opens with the library's bare file name; the check below also requires the full
    // path somewhere in it.
    EXPECT_TRUE(run.err.starts_with("The reader cannot be used. The reader library " +
                                    desk.Library().filename().string() + " could not be loaded."))
        << run.err;
    EXPECT_NE(run.err.find(desk.Library().string()), std::string::npos) << run.err;
  }
}

// The prompt an issue run prints before each card, with index counting from 1 up to count. List
// runs add the row number, so their prompts are spelt out in full instead.
std::string Prompt(int index, int count, const std::string& card) {
  return "Card " + std::to_string(index) + " of " + std::to_string(count) + ": " + card +
         ". Lay the card on the reader and press Enter (q and Enter stops the run).\n";
}

// Blocks for WG26 facility 5 differ only in this last byte for the numbers 258, 259 and 260, which
// use 0x02, 0x03 and 0x04.
Block Wg26Block(std::uint8_t low) { return {0x04, 0x00, 0x00, 0x05, 0x01, low}; }

// A write after which no card was read back, the reader's last status given.
CardWriting NoCardReadBack(const CardFields& card, std::int16_t status) {
  // The expected CardWriting when the check after a write finds no card: outcome CheckFailed, the
  // card meant, and the status of the reader's last read.
  CardWriting writing;
  writing.outcome = CardOutcome::CheckFailed;
  writing.card = card;
  writing.checkStatus = status;
  return writing;
}

TEST(ConsoleProgram, IssuesARun) {
  // The calls of one card written and read back.
  const Names& written = kWritten;
  // Two cards, each written, read back and beeped.
  const Names twice = {"MF_Write", "MF_Getsnr", "ControlBuzzer", "MF_Write", "MF_Getsnr", "ControlBuzzer"};
  // Every input here comes through a pipe, so no failure waits for Enter and each ends the run
  // with its own code, the next card named on stdout. "q" and the end of input both stop a run
  // before the card prompted. After the format's largest number the next card is 1. With MF_Getsnr
  // answering 1, the check reads five times after the write and then gives up, with no beep.
  const ConsoleCase cases[] = {
      {"three cards", {"issue", "WG26", "5", "--first", "258", "--count", "3"}, kBlank, "", "\n\n\n", ExitCode::Done,
       Prompt(1, 3, "WG26 005,00258") + "WG26 005,00258 written.\n" + Prompt(2, 3, "WG26 005,00259") +
           "WG26 005,00259 written.\n" + Prompt(3, 3, "WG26 005,00260") + "WG26 005,00260 written.\n" +
           "The run is done: 3 cards written.\n",
       "", {"MF_Write", "MF_Getsnr", "ControlBuzzer", "MF_Write", "MF_Getsnr", "ControlBuzzer", "MF_Write",
            "MF_Getsnr", "ControlBuzzer"},
       {Wg26Block(0x02), Wg26Block(0x03), Wg26Block(0x04)}},
      {"stopped half-way with q", {"issue", "WG26", "5", "--first", "258", "--count", "5"}, kBlank, "", "\n\nq\n",
       ExitCode::RunStopped,
       Prompt(1, 5, "WG26 005,00258") + "WG26 005,00258 written.\n" + Prompt(2, 5, "WG26 005,00259") +
           "WG26 005,00259 written.\n" + Prompt(3, 5, "WG26 005,00260") +
           "The run stopped with 2 of 5 cards written; the next card was to be WG26 005,00260.\n",
       "", twice, {Wg26Block(0x02), Wg26Block(0x03)}},
      {"stopped half-way by the end of input", {"issue", "WG37", "12", "--first", "524287", "--count", "3"}, kBlank,
       "", "\n", ExitCode::RunStopped,
       Prompt(1, 3, "WG37 00012,524287") + "WG37 00012,524287 written.\n" + Prompt(2, 3, "WG37 00012,000001") +
           "The run stopped with 1 of 3 cards written; the next card was to be WG37 00012,000001.\n",
       "", written, {{0x04, 0xB0, 0x00, 0x67, 0xFF, 0xFF}}},
      // Its input no terminal, as "yes '' | tarnix-cli issue ..." gives it:
      // a reader refusing every card ends the run at its first.
      {"a refused card ends a run from a pipe", {"issue", "WG31", "--first", "7", "--count", "2", "--lock"}, kBlank,
       "MF_Write=0,1", "\n\n\n\n\n\n", ExitCode::RefusedByReader,
       Prompt(1, 2, "WG31 7") + "WG31 7 written and locked.\n" + Prompt(2, 2, "WG31 8") +
           "The run stopped with 1 of 2 cards written; the next card was to be WG31 8.\n",
       Line(CardNotWritten(1)), {"MF_Write", "MF_Getsnr", "ControlBuzzer", "MF_Write"},
       {{0x05, 0x50, 0, 0, 0, 7}, {0x05, 0x50, 0, 0, 0, 8}}},
      // No card read back after the write: the card may or may not hold its
      // number, and a script's input would only write it again.
      {"a failed check ends a run from a pipe", {"issue", "WG26", "5", "--first", "258", "--count", "2"}, kBlank,
       "MF_Getsnr=1", "\n\n", ExitCode::CheckFailed,
       Prompt(1, 2, "WG26 005,00258") +
           "The run stopped with 0 of 2 cards written; the next card was to be WG26 005,00258.\n",
       Line(CardCheckFailed(NoCardReadBack({26, 5, 258}, 1))),
       {"MF_Write", "MF_Getsnr", "MF_Getsnr", "MF_Getsnr", "MF_Getsnr", "MF_Getsnr"}, {Wg26Block(0x02)}},
      {"the largest number, then 1", {"issue", "WG27", "--first", "33554431", "--count", "2"}, kBlank, "", "\n\n",
       ExitCode::Done,
       Prompt(1, 2, "WG27 33554431") + "WG27 33554431 written.\n" + Prompt(2, 2, "WG27 1") + "WG27 1 written.\n" +
           "The run is done: 2 cards written.\n",
       "", twice, {{0x04, 0x10, 0x01, 0xFF, 0xFF, 0xFF}, {0x04, 0x10, 0, 0, 0, 1}}},
      // Whether the card holds the number is not known: no second card.
      {"a status out of range stops it", {"issue", "WG26", "5", "--first", "258", "--count", "2"}, kBlank,
       "MF_Write=70000", "\n\n", ExitCode::ReaderUnusable,
       Prompt(1, 2, "WG26 005,00258") +
           "The run stopped with 0 of 2 cards written; the next card was to be WG26 005,00258.\n",
       Line(ReaderAnswerNotUnderstood(ReaderStatusError("MF_Write", 70000))), {"MF_Write"}, {Wg26Block(0x02)}},
      {"a first number out of range", {"issue", "WG26", "5", "--first", "65536", "--count", "2"}, kBlank, "", "\n",
       ExitCode::BadInput, "", Line(NumberOutOfRange(RangeError(0, EntryId::txtIDB1B0, "0~65535"))), {}, {}},
      {"a first number no whole number", {"issue", "WG37", "12", "--first", "258.6", "--count", "2"}, kBlank, "", "\n",
       ExitCode::BadInput, "", Line(NotAWholeNumber("for --first", "258.6")) + kSeeHelp, {}, {}},
      {"a count with blanks around", {"issue", "WG31", "--first", "7", "--count", " 1\t"}, kBlank, "", "\n",
       ExitCode::Done, Prompt(1, 1, "WG31 7") + "WG31 7 written.\nThe run is done: 1 card written.\n", "", kWritten,
       {{0x04, 0x50, 0, 0, 0, 7}}},
      {"the facility missing", {"issue", "WG26", "--first", "1", "--count", "2"}, kBlank, "", "\n",
       ExitCode::BadInput, "", Line(FacilityExpected(WiegandFormats()[0], 0)) + kSeeHelp, {}, {}},
      {"no count", {"issue", "WG31", "--first", "1", "--count", "0"}, kBlank, "", "\n", ExitCode::BadInput, "",
       Line(NotACount("0")) + kSeeHelp, {}, {}},
      {"a count no whole number", {"issue", "WG31", "--first", "1", "--count", "1e3"}, kBlank, "", "\n",
       ExitCode::BadInput, "", Line(NotACount("1e3")) + kSeeHelp, {}, {}},
      {"longer than the format's numbers", {"issue", "WG26", "1", "--first", "1", "--count", "65536"}, kBlank, "",
       "\n", ExitCode::BadInput, "", Line(RunTooLong(WiegandFormats()[0], 65536)) + kSeeHelp, {}, {}},
  };
  // Each case runs on a fresh, blank card.
  for (const ConsoleCase& c : cases) Check(c);
}

// A list as an access-control system exports it: a byte-order mark, a
// header, CR LF, quoted cells; named in UTF-8, whatever the system's code
// page.
TEST(ConsoleProgram, IssuesTheCardsOfAList) {
  ConsoleDesk desk;
  desk.LayCard(kBlank);
  // The list's name is built from UTF-8, so the program must open a path with non-ASCII letters on
  // each platform.
  const std::filesystem::path list = desk.Folder() / PathFromUtf8("Ausweise für März.csv");
  // The first line is a header, so it counts as row 1 and the first card is row 2. Quoted cells, a
  // lower-case format and WG31's empty facility cell must all be read as plain values.
  std::ofstream(list, std::ios::binary) << "\xEF\xBB\xBF" "Format,Facility,Card number\r\n"
                                           "WG26,5,258\r\n"
                                           "\"WG37\",\"123\",\"456\"\r\n"
                                           "wg31,,123456789\r\n";

  // One Enter per card; a fourth would never be read.
  const ProgramRun run = desk.Run({"issue", "--list", PathText(list)}, "\n\n\n");

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Card 1 of 3, row 2 of the list: WG26 005,00258. Lay the card on the reader and press Enter (q "
                     "and Enter stops the run).\nWG26 005,00258 written.\n"
                     "Card 2 of 3, row 3 of the list: WG37 00123,000456. Lay the card on the reader and press Enter "
                     "(q and Enter stops the run).\nWG37 00123,000456 written.\n"
                     "Card 3 of 3, row 4 of the list: WG31 123456789. Lay the card on the reader and press Enter (q "
                     "and Enter stops the run).\nWG31 123456789 written.\n"
                     "The run is done: 3 cards written.\n");
  // One block per row, in the list's order, the WG31 row unlocked like the others.
  EXPECT_EQ(desk.Written(), (std::vector<Block>{{0x04, 0x00, 0x00, 0x05, 0x01, 0x02},
                                                {0x04, 0xB0, 0x03, 0xD8, 0x01, 0xC8},
                                                {0x04, 0x50, 0x07, 0x5B, 0xCD, 0x15}}));
}

// Every bad row named, and not one card written, not even the good rows'.
TEST(ConsoleProgram, RefusesAListWithABadRowWhole) {
  ConsoleDesk desk;
  desk.LayCard(kBlank);
  const std::filesystem::path list = desk.Folder() / PathFromUtf8("Ausweise für März.csv");
  // This list has no header, so its first line is row 1. Row 2's facility 300 is out of range, row
  // 3 is valid, and row 4 repeats row 1's card.
  std::ofstream(list, std::ios::binary) << "WG26,5,258\n"
                                           "WG26,300,1\n"
                                           "WG31,,7\n"
                                           "WG26,5,258\n";

  const ProgramRun run = desk.Run({"issue", "--list", PathText(list)}, "\n\n\n\n");

  EXPECT_EQ(run.exitCode, static_cast<int>(ExitCode::BadInput));
  EXPECT_EQ(run.out, "");
  // Both faults are told under one refusal, and the duplicate is named against the first row that
  // held its card.
  EXPECT_EQ(run.err, ListRefused(PathText(list)) + "\n" +
                         ListRowFault(2, NumberOutOfRange(RangeError(0, EntryId::txtIDB2, "0~255")).text) + "\n" +
                         ListRowFault(4, RowSameCardAs(1, {26, 5, 258})) + "\n");
  // No entry point is called and the card stays blank, so the good rows were not written either.
  EXPECT_EQ(desk.Calls(), Names{});
  EXPECT_EQ(desk.CardOnReader(), kBlank);
}

#if defined(_WIN32)
// Windows hands a program its arguments as UTF-16, which holds no bytes that
// are no UTF-8.
constexpr bool kAnyBytesOnTheCommandLine = false;
#else
// Outside Windows, argument bytes reach the program as given, so the invalid UTF-8 case runs on
// the command line as well as in the list.
constexpr bool kAnyBytesOnTheCommandLine = true;
#endif

// Texts a script or a spreadsheet hands in that are no whole number, each
// refused with nothing written and nothing recorded, and shown as given, but
// safely: from the command line, and as a list's cells, every row named.
TEST(ConsoleProgram, RefusesWhatIsNoWholeNumber) {
  // "shown" is how the message quotes each text. Control and invisible characters appear as
  // escapes: "258\r" shows as "258\\r", and ESC shows as \x1B.
  const struct {
    const char* name;
    std::string text;
    std::string shown;
    bool onTheCommandLine = true;
  } cases[] = {
      {"empty, as an unset shell variable gives it", "", "\"\""},
      {"blanks alone", " \t", "\" \\t\""},
      {"a letter after the digits", "25B", "\"25B\""},
      {"a decimal point", "258.6", "\"258.6\""},
      {"a thousands separator", "1,234", "\"1,234\""},
      {"blanks between digits", "1 234", "\"1 234\""},
      {"letters", "N/A", "\"N/A\""},
      {"a spreadsheet's error", "#REF!", "\"#REF!\""},
      {"a minus sign", "-1", "\"-1\""},
      {"a plus sign", "+7", "\"+7\""},
      {"an exponent", "1e3", "\"1e3\""},
      {"hexadecimal", "0x1F", "\"0x1F\""},
      {"hexadecimal as the window reads it", "&H1F", "\"&H1F\""},
      {"full-width digits", "\xEF\xBC\x92\xEF\xBC\x95\xEF\xBC\x98", "\"\xEF\xBC\x92\xEF\xBC\x95\xEF\xBC\x98\""},
      {"the CR of a line read from a Windows file", "258\r", "\"258\\r\""},
      {"a terminal's control sequence", "1\x1B[2J", "\"1\\x1B[2J\""},
      {"a narrow no-break space, as French groups thousands", "1\xE2\x80\xAF" "234", "\"1\\u202F234\""},
      {"an override of the writing direction", "\xE2\x80\xAE" "852", "\"\\u202E852\""},
      {"a byte that is no UTF-8", "25\xFF", "\"25\\xFF\"", kAnyBytesOnTheCommandLine},
  };
  // One desk serves every case. Each run must be refused before the reader or record is touched,
  // which the checks after the loop confirm.
  ConsoleDesk desk;
  desk.LayCard(kBlank);
  // The header is row 1, so the first case's row is 2, hence the pre-increment below.
  std::string list = "Format,Facility,Card number\r\n";
  std::string faults;
  std::size_t row = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each text is quoted in its cell, so "1,234" and the blanks stay in the card-number column.
    list += "WG26,5,\"" + c.text + "\"\r\n";
    // An empty or blank cell is reported as a missing number rather than as text that is no whole
    // number.
    faults += "\n" + ListRowFault(++row, IsBlankCell(c.text) ? RowNumberMissing()
                                                              : NotAWholeNumber(InColumn("Card number"), c.text));
    // This skips only the command-line run; the case's row still goes into the list.
    if (!c.onTheCommandLine) continue;

    const ProgramRun run = desk.Run({"write", "WG26", "5", c.text});

    EXPECT_EQ(run.exitCode, static_cast<int>(ExitCode::BadInput));
    EXPECT_EQ(run.out, "");
    // The message quotes the text, names the format's card-number field and states the accepted
    // form, then points to --help.
    EXPECT_EQ(run.err, Line(c.shown + " is not a whole number, given for the WG26 card number: numbers are taken as "
                                      "the digits 0 to 9 alone, with blanks around them at most.") +
                           kSeeHelp);
  }
  const std::filesystem::path file = desk.Folder() / "cards.csv";
  std::ofstream(file, std::ios::binary) << list;

  // All the bad rows are sent in one list, so one refusal must name every row, in order.
  const ProgramRun run = desk.Run({"issue", "--list", PathText(file)}, "\n");

  EXPECT_EQ(run.exitCode, static_cast<int>(ExitCode::BadInput));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, ListRefused(PathText(file)) + faults + "\n");
  EXPECT_EQ(desk.Calls(), Names{});
  EXPECT_EQ(desk.CardOnReader(), kBlank);
  // No record file exists at all, so refused input adds not even a header.
  EXPECT_FALSE(std::filesystem::exists(desk.RecordPath()));
}

// The rows of the desk's card record after its header, each without its
// time.
std::vector<Names> RecordedRows(const ConsoleDesk& desk) {
  // Row 1 is the header. The first cell of each other row is its time, which differs from run to
  // run, so it is dropped.
  std::vector<Names> rows;
  for (const CsvRecord& record : ReadCsvRecords(FileBytes(desk.RecordPath()))) {
    if (record.row > 1) rows.emplace_back(record.cells.begin() + 1, record.cells.end());
  }
  return rows;
}

// A row of this computer and account: the command, the format, the
// facility, the card number, LOCK, the outcome and the reader's status.
Names Row(Names cells) {
  // Puts this computer's and account's names in front, so expected rows match wherever the tests
  // run.
  const Desk desk = ThisDesk();
  cells.insert(cells.begin(), {desk.computer, desk.account});
  return cells;
}

// Each command adds its rows to the card record as the window does: a write
// recorded as started before the reader is asked, then its outcome.
TEST(ConsoleProgram, RecordsWhatEachCommandDid) {
  // A read records one row, with LOCK and status empty unless no card was read. A write records a
  // started row, then its outcome with the reader's status when refused. A number out of range
  // records nothing. A run refused at its second card never starts its third.
  const struct {
    const char* name;
    Names arguments;
    std::string statuses;
    std::string input;
    std::vector<Names> rows;
  } cases[] = {
      {"read", {"read"}, "", "", {Row({"read", "WG26", "5", "258", "", "read", ""})}},
      {"read, no card", {"read", "--json"}, "MF_Getsnr=1", "", {Row({"read", "", "", "", "", "no card", "1"})}},
      {"write, locked", {"write", "WG37", "123", "456", "--lock"}, "", "",
       {Row({"write", "WG37", "123", "456", "yes", "started", ""}),
        Row({"write", "WG37", "123", "456", "yes", "written", ""})}},
      {"write, refused", {"write", "WG31", "7"}, "MF_Write=-3", "",
       {Row({"write", "WG31", "", "7", "no", "started", ""}), Row({"write", "WG31", "", "7", "no", "refused", "-3"})}},
      {"write, a number out of range", {"write", "WG26", "256", "1"}, "", "", {}},
      {"a run ended by a card refused", {"issue", "WG26", "5", "--first", "258", "--count", "3"}, "MF_Write=0,1,0",
       "\n\n\n",
       {Row({"write", "WG26", "5", "258", "no", "started", ""}), Row({"write", "WG26", "5", "258", "no", "written", ""}),
        Row({"write", "WG26", "5", "259", "no", "started", ""}),
        Row({"write", "WG26", "5", "259", "no", "refused", "1"})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleDesk desk;
    // A WG26 card is laid, so the read cases find one.
    desk.LayCard(kWg26);
    desk.Script(c.statuses);

    // Only the record is checked here; exit codes are covered by the tables above.
    desk.Run(c.arguments, c.input);

    EXPECT_EQ(RecordedRows(desk), c.rows);
  }
}

// The windows' cases of a Write read back before it counts, through
// tarnix-cli: its calls (the beep among them), what it prints and tells, the
// outcome's row and the exit code. --no-check switches the check off.
TEST(ConsoleProgram, CountsACardOnlyOnceItIsReadBack) {
  // Each case from the shared table is run through the console program instead of the window.
  for (const cases::CheckCase& c : cases::kCheckCases) {
    SCOPED_TRACE(c.name);
    ConsoleDesk desk;
    desk.LayCard(kBlank);
    // The library then reports writes as done while the card keeps its old bytes.
    if (c.cardIgnoresWrites) desk.SetVariable(kCardIgnoresWritesVariable, "1");
    std::string missed;
    // readsMissed reads answer 1 before one answers 0; for example, 2 gives "MF_Getsnr=1,1,0".
    for (int read = 0; read < c.readsMissed; ++read) missed += "1,";
    if (!missed.empty()) desk.Script("MF_Getsnr=" + missed + "0");
    Names arguments = {"write", "WG26", "5", "258"};
    // Without the check, the write counts as soon as MF_Write succeeds.
    if (!c.check) arguments.emplace_back("--no-check");

    const ProgramRun run = desk.Run(arguments);

    // Only two endings are possible here: written with Done, or not written with CheckFailed.
    EXPECT_EQ(run.exitCode, static_cast<int>(c.written ? ExitCode::Done : ExitCode::CheckFailed));
    EXPECT_EQ(run.out, c.written ? "WG26 005,00258 written.\n" : "");
    EXPECT_EQ(run.err, c.message.empty() ? "" : Line(c.message));
    EXPECT_EQ(desk.Calls(), c.calls);
    // Whatever the check decides, the record holds exactly the started row and one outcome row
    // with the reader's status.
    EXPECT_EQ(RecordedRows(desk), (std::vector<Names>{Row({"write", "WG26", "5", "258", "no", "started", ""}),
                                                      Row({"write", "WG26", "5", "258", "no", c.outcome,
                                                           c.readerStatus})}));
  }
}

// Where the card record cannot hold the started row, no card is written;
// a card read is shown, and the record's failure told.
TEST(ConsoleProgram, WritesNoCardTheRecordCannotHold) {
  for (const Names& arguments : {Names{"write", "WG26", "5", "258"}, Names{"read"}}) {
    SCOPED_TRACE(arguments.front());
    ConsoleDesk desk;
    desk.LayCard(kWg26);
    // A directory at the record's path makes the file impossible to open for appending.
    std::filesystem::create_directory(desk.RecordPath());

    const ProgramRun run = desk.Run(arguments);

    EXPECT_EQ(run.exitCode, static_cast<int>(ExitCode::RecordNotWritable));
    // The read's card is shown even though its row could not be kept; the write stops before
    // MF_Write.
    EXPECT_EQ(run.out, arguments.front() == "read" ? "WG26 005,00258\n" : "");
    EXPECT_NE(run.err.find("the card record " + PathText(desk.RecordPath())), std::string::npos) << run.err;
    EXPECT_EQ(std::ranges::count(desk.Calls(), "MF_Write"), 0);
  }
}

// A program ended while the reader writes (a slow MF_Write), as a crash or
// the system ends it: SIGKILL on Linux, TerminateProcess on Windows. The
// record holds the started row whole, on a line of its own and nothing after
// it; the next start appends after it, and nothing of it changes.
TEST(ConsoleProgram, EndedDuringAWriteLeavesItsStartedRowWhole) {
  ConsoleDesk desk;
  desk.LayCard(kBlank);
  // MF_Write is held for 120 seconds, giving the kill below time to land mid-write.
  desk.SetVariable(kWriteSecondsVariable, "120");
  const auto writing = desk.Start({"write", "WG26", "5", "258"});
  // Polls every 20 ms, for at most a minute, until the library has logged MF_Write as begun.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (desk.Calls().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // MF_Write must be the only call so far: the program is still inside it.
  ASSERT_EQ(desk.Calls(), Names{"MF_Write"});

  // The kill ends the process with an exit code other than Done.
  EXPECT_NE(writing->Kill().exitCode, static_cast<int>(ExitCode::Done));
  const std::string ended = FileBytes(desk.RecordPath());
  // Ending in CR LF shows that the started row was completed before MF_Write began.
  EXPECT_TRUE(ended.ends_with("\r\n")) << ended;
  EXPECT_EQ(RecordedRows(desk), std::vector<Names>{Row({"write", "WG26", "5", "258", "no", "started", ""})});

  // The next run writes at once.
  desk.SetVariable(kWriteSecondsVariable, "0");
  EXPECT_EQ(desk.Run({"write", "WG26", "5", "259"}).exitCode, static_cast<int>(ExitCode::Done));
  // The earlier bytes are kept unchanged, and the new rows only follow them.
  EXPECT_TRUE(FileBytes(desk.RecordPath()).starts_with(ended));
  EXPECT_EQ(RecordedRows(desk), (std::vector<Names>{Row({"write", "WG26", "5", "258", "no", "started", ""}),
                                                    Row({"write", "WG26", "5", "259", "no", "started", ""}),
                                                    Row({"write", "WG26", "5", "259", "no", "written", ""})}));
}

}  // namespace
}  // namespace tarnix
