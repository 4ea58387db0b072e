// The 64-bit Windows build, under wine64, reaching the tests' PostgreSQL
// server through Wine's odbc32, which hands each call to the host's unixODBC
// and its PostgreSQL driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "identity_already_issued.h"
#include "register_setup.h"
#include "register_test_events.h"
#include "shared_register.h"
#include "test_server.h"

namespace tarnix {
namespace {

// Two desks share one register. Desk A claims WG26 3,4 with LOCK and records it as written. Desk
// B's plain Write of the same card must then throw IdentityAlreadyIssued, which carries desk A's
// earlier claim, while its Reissue of that card must go through.
TEST(RegisterUnderWineTest, ClaimsAnIdentityThroughWinesOdbc) {
  const std::string connection = TestServer::Get().OwnerConnection(TEST_DATABASE);
  const RegisterInit init = InitRegister(connection);
  const RegisterCheck check = CheckRegister(connection);
  SharedRegister deskA(connection);
  SharedRegister deskB(connection);
  // The non-ASCII computer and account names check that text survives the trip through Wine's
  // odbc32 and the host driver, as the checks on the refusal's earlier claim confirm.
  const CardEvent write = StartedWrite(Wg26(3, 4), "DESK-Ä", "zoë.中村", CardCommand::Write, true);
  deskA.Append(write);
  deskA.Append(OutcomeOf(write, CardOutcome::Written));
  // This stays empty if desk B's append does not throw, and the ASSERT_TRUE below then stops the
  // test before it is read.
  std::optional<IdentityAlreadyIssued> refusal;
  try {
    deskB.Append(StartedWrite(Wg26(3, 4), "desk-b", "operator.b"));
  } catch (const IdentityAlreadyIssued& issued) {
    refusal = issued;
  }
  // This is outside any try, so an exception from the Reissue fails the test.
  deskB.Append(StartedWrite(Wg26(3, 4), "desk-b", "operator.b", CardCommand::Reissue));

  EXPECT_EQ(init.problem, "");
  // These are the objects InitRegister reports as made, in this order.
  EXPECT_EQ(init.made, (std::vector<std::string>{"table tarnix_claim", "table tarnix_event", "index tarnix_event_card",
                                                 "index tarnix_event_time", "rule tarnix_claim_rules",
                                                 "rule tarnix_claim_started", "rule tarnix_event_rules",
                                                 "rule tarnix_event_started"}));
  EXPECT_NE(std::find(check.installedDrivers.begin(), check.installedDrivers.end(), "PostgreSQL Unicode"),
            check.installedDrivers.end());
  // The host's psqlodbcw.so library answers, which shows the calls pass through to the host's
  // PostgreSQL driver.
  EXPECT_TRUE(check.driver.starts_with("psqlodbcw.so ")) << check.driver;
  EXPECT_TRUE(check.writable) << check.problem;
  EXPECT_TRUE(check.rulesEnforced);
  EXPECT_FALSE(check.historyProtected);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->earlier().computer, "DESK-Ä");
  EXPECT_EQ(refusal->earlier().account, "zoë.中村");
  EXPECT_TRUE(refusal->earlier().locked);
  EXPECT_TRUE(refusal->earlier().written);
}

// A data source name that is not set up must fail with an error that names the DSN as its place
// and says the program is 64-bit.
TEST(RegisterUnderWineTest, ADataSourceNotSetUpNamesTheProgramsWidthAndItsAdministrator) {
  SharedRegister desk("NoSuchRegister");
  try {
    desk.Append(StartedWrite(Wg26(3, 5), "desk", "operator"));
    // This is reached only if Append did not throw.
    ADD_FAILURE() << "a data source that is not set up was used";
  } catch (const JournalError& error) {
    EXPECT_EQ(error.where(), "DSN=NoSuchRegister");
    // Only the start of the reason is compared, so more text may follow it.
    EXPECT_TRUE(error.why().starts_with(
        "no ODBC data source or driver of that name is set up for 64-bit programs on this computer: this program is "
        "64-bit and needs a 64-bit ODBC driver and data source, set up with the 64-bit ODBC administrator"))
        << error.why();
  }
}

}  // namespace
}  // namespace tarnix
