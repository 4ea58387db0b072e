// tarnix-cli with a shared register, on the tests' own PostgreSQL or MariaDB
// server: set up with the administrator's commands, then claiming each
// identity before its card is written. The same test runs the Windows
// program under wine64, whose odbc32 hands the calls to the host's driver.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console_desk.h"
#include "exit_code.h"
#include "recording_reader_library.h"
#include "test_server.h"
#include "time_limit.h"

#if !defined(_WIN32)
#include "loopback_server.h"
#include "record_files.h"
#endif

namespace tarnix {
namespace {

using Names = std::vector<std::string>;

constexpr ConsoleDesk::Card kWg26 = {0x00, 0x00, 0x05, 0x01, 0x02};

TEST(ConsoleProgramWithRegister, SetsItUpClaimsEachCardAndRefusesOneIssuedBefore) {
  const TestServer& server = TestServer::Get();
  const std::string connection = server.OwnerConnection(TEST_DATABASE);
  ConsoleDesk desk;
  desk.LayCard(kWg26);
  const auto run = [&](Names arguments) {
    arguments.insert(arguments.end(), {"--register", connection});
    const ProgramRun result = desk.Run(arguments);
    EXPECT_EQ(result.out.find(server.OwnerPassword()), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find(server.OwnerPassword()), std::string::npos) << result.err;
    return result;
  };

  ProgramRun result = run({"register", "init"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("\nMade: table tarnix_claim\nMade: table tarnix_event\n"), std::string::npos)
      << result.out;
  result = run({"register", "init"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Nothing changed"), std::string::npos) << result.out;
  // The owner may change the history, as every owner may: never an account
  // for the desks.
  result = run({"register", "check"});
  EXPECT_EQ(result.exitCode, static_cast<int>(ExitCode::HistoryNotProtected)) << result.out;
  EXPECT_NE(result.out.find("Reachable: yes"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Login and time filled in by the server's rules: yes"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("do not give this account to the desks"), std::string::npos) << result.out;
  // The password was on the command line, where every account sees it.
  EXPECT_NE(result.out.find("\nWarning: the register's password was given on the command line"), std::string::npos)
      << result.out;

  result = run({"write", "WG26", "5", "258"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  result = run({"write", "WG26", "5", "258", "--lock"});
  EXPECT_EQ(result.exitCode, static_cast<int>(ExitCode::AlreadyIssued));
  EXPECT_NE(result.err.find("WG26 005,00258 was issued before: on "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("--reissue"), std::string::npos) << result.err;
  result = run({"write", "WG26", "5", "258", "--reissue"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(std::ranges::count(desk.Calls(), "MF_Write"), 2);

#if !defined(_WIN32)
  // Rows of one second have no order among them: sorted by their text. A
  // re-issue, as in the window, follows the refusal of a plain write.
  EXPECT_EQ(TestServer::Query(TEST_DATABASE, "SELECT command, outcome FROM tarnix_event ORDER BY 1, 2"),
            "re-issue|started\nre-issue|written\nwrite|not written, already issued\n"
            "write|not written, already issued\nwrite|started\nwrite|written\n");
#endif
}

// A card that failed its check may hold its number all the same, a slow
// reader having missed it: the register keeps the number issued, and it is
// written again, on this card or another, only as a re-issue.
TEST(ConsoleProgramWithRegister, ANumberWhoseCheckFailedIsWrittenAgainOnlyAsAReissue) {
  ConsoleDesk desk;
  desk.LayCard({0x00, 0x00, 0x00, 0x00, 0x00});
  const auto run = [&desk](Names arguments) {
    arguments.insert(arguments.end(), {"--register", TestServer::Get().OwnerConnection(TEST_DATABASE)});
    return desk.Run(arguments);
  };
  desk.SetVariable(kCardIgnoresWritesVariable, "1");

  ProgramRun result = run({"write", "WG26", "5", "700"});
  EXPECT_EQ(result.exitCode, static_cast<int>(ExitCode::CheckFailed)) << result.err;
  EXPECT_NE(result.err.find("reading it back gives WG26 000,00000"), std::string::npos) << result.err;
  desk.SetVariable(kCardIgnoresWritesVariable, "0");
  result = run({"write", "WG26", "5", "700"});
  EXPECT_EQ(result.exitCode, static_cast<int>(ExitCode::AlreadyIssued)) << result.err;
  EXPECT_NE(result.err.find("The reader reported that card written, but reading it back did not give the number"),
            std::string::npos)
      << result.err;
  result = run({"write", "WG26", "5", "700", "--reissue"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(std::ranges::count(desk.Calls(), "MF_Write"), 2);

#if !defined(_WIN32)
  // The re-issue, as above, follows the refusal of a plain write.
  EXPECT_EQ(TestServer::Query(TEST_DATABASE, "SELECT CONCAT(command, ' ', outcome) FROM tarnix_event WHERE card_number = "
                                             "700 ORDER BY 1"),
            "re-issue started\nre-issue written\nwrite check failed, read WG26 000,00000\n"
            "write not written, already issued\nwrite not written, already issued\nwrite started\n");
#endif
}

#if !defined(_WIN32)
// Waits, for a minute at most, until the query on the tests' database gives
// the text.
void AwaitRegister(const std::string& sql, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (TestServer::Query(TEST_DATABASE, sql) != text && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(TestServer::Query(TEST_DATABASE, sql), text);
}

std::string RowsOf(std::uint64_t number) {
  return TestServer::Query(TEST_DATABASE, "SELECT attempt, outcome FROM tarnix_event WHERE card_number = " +
                                              std::to_string(number) +
                                              " ORDER BY attempt IS NULL, attempt, outcome");
}

// A server restarted between two cards of a run, as every restart,
// failover or idle connection dropped by a firewall does to a desk that
// keeps its connection: the next card is written, with its claim.
TEST(ConsoleProgramWithRegister, TheNextCardOfARunIsWrittenAfterTheServerRestarted) {
  ConsoleDesk desk;
  desk.LayCard(kWg26);
  const auto run = desk.Start({"issue", "WG26", "5", "--first", "300", "--count", "2", "--register",
                               TestServer::Get().OwnerConnection(TEST_DATABASE)},
                              "\n", true);
  AwaitRegister("SELECT COUNT(*) FROM tarnix_event WHERE card_number = 300 AND outcome = 'written'", "1\n");
  TestServer::Halt();
  TestServer::Resume();
  run->Type("\n");
  const ProgramRun result = run->Wait();

  EXPECT_EQ(result.exitCode, static_cast<int>(ExitCode::Done)) << result.err;
  EXPECT_EQ(std::ranges::count(desk.Calls(), "MF_Write"), 2);
  EXPECT_EQ(RowsOf(301), "1|started\n1|written\n");
}

// The server stopped while the card was being written: the card holds its
// number, and its outcome waits beside the card record until the next
// command reaches the register, which then holds it once.
TEST(ConsoleProgramWithRegister, AnOutcomeTheServerMissedIsSentByTheNextCommand) {
  ConsoleDesk desk;
  desk.LayCard(kWg26);
  desk.SetVariable(kWriteSecondsVariable, "3");
  const std::vector<std::string> registerOption = {"--register", TestServer::Get().OwnerConnection(TEST_DATABASE)};
  std::vector<std::string> write = {"write", "WG26", "5", "500"};
  write.insert(write.end(), registerOption.begin(), registerOption.end());
  const auto writing = desk.Start(write);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (desk.Calls().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  TestServer::Halt();
  const ProgramRun written = writing->Wait();
  TestServer::Resume();
  const std::filesystem::path waiting = desk.Folder() / "card-record.waiting-for-register.csv";
  const std::string kept = FileBytes(waiting);
  std::vector<std::string> read = {"read"};
  read.insert(read.end(), registerOption.begin(), registerOption.end());
  desk.SetVariable(kWriteSecondsVariable, "0");
  const ProgramRun sent = desk.Run(read);

  EXPECT_EQ(written.exitCode, static_cast<int>(ExitCode::WrittenWithFault)) << written.err;
  EXPECT_NE(written.err.find("The card WG26 005,00500 was written, but the register "), std::string::npos)
      << written.err;
  EXPECT_NE(written.err.find("The outcome waits on this computer and will be sent to the register when it can be "
                             "reached."),
            std::string::npos)
      << written.err;
  EXPECT_NE(kept.find(",write,WG26,5,500,no,written,,1,"), std::string::npos) << kept;
  EXPECT_EQ(sent.exitCode, static_cast<int>(ExitCode::Done)) << sent.err;
  // After the warning of a password on the command line, once.
  EXPECT_TRUE(sent.err.starts_with("Warning: the register's password was given on the command line")) << sent.err;
  EXPECT_TRUE(sent.err.ends_with(
      "\nThe outcome of a write that waited on this computer has now been sent to the register.\n"))
      << sent.err;
  EXPECT_EQ(FileBytes(waiting), "");
  EXPECT_EQ(RowsOf(500), "1|started\n1|written\n|read\n");
}

// A server that takes the connection and never answers: the write is given
// up within the register's time limit, logging in once, and nothing is
// written.
TEST(ConsoleProgramWithRegister, AServerThatNeverAnswersIsGivenUpWithinTheLimit) {
  const LoopbackListener silent;
  ConsoleDesk desk;
  desk.LayCard(kWg26);
  const auto start = std::chrono::steady_clock::now();
  const ProgramRun result = desk.Run(
      {"write", "WG26", "5", "600", "--register", TestServer::Get().OwnerConnection(TEST_DATABASE, silent.Port())});
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(result.exitCode, static_cast<int>(ExitCode::RegisterUnavailable)) << result.err;
  EXPECT_NE(result.err.find("did not answer in time"), std::string::npos) << result.err;
  EXPECT_EQ(std::ranges::count(desk.Calls(), "MF_Write"), 0);
  // Well short of a second login's limit.
  EXPECT_LT(took, kRegisterTimeLimit + std::chrono::seconds(6));
}
#endif

}  // namespace
}  // namespace tarnix
