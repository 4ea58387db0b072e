// tarnix-cli with a shared register, on the tests' own PostgreSQL server:
// set up with the administrator's commands, then claiming each identity
// before its card is written. The same test runs the Windows program under
// wine64, whose odbc32 hands the calls to the host's driver.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console_desk.h"
#include "exit_code.h"
#include "test_server.h"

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
  EXPECT_NE(result.out.find("Tables made: tarnix_claim, tarnix_event"), std::string::npos) << result.out;
  result = run({"register", "init"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Nothing changed"), std::string::npos) << result.out;
  result = run({"register", "check"});
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_NE(result.out.find("Reachable: yes"), std::string::npos) << result.out;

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
  EXPECT_EQ(TestServer::Query(TEST_DATABASE, "SELECT command || ' ' || outcome FROM tarnix_event ORDER BY 1"),
            "re-issue started\nre-issue written\nwrite not written, already issued\n"
            "write not written, already issued\nwrite started\nwrite written\n");
#endif
}

}  // namespace
}  // namespace tarnix
