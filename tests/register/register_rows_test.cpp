// Which of an identity's claims holds it, from their rows, and how it is
// described; the register's tests show the same on a real server.
#include "register_rows.h"

#include <gtest/gtest.h>

#include "local_time.h"

namespace tarnix {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

ClaimEventRow Row(std::int64_t attempt, CardOutcome outcome, system_clock::time_point time) {
  CardEvent event;
  event.outcome = outcome;
  if (outcome == CardOutcome::CheckFailed) event.readBack = CardFields{26, 0, 0};
  return {attempt, LocalTimeText(time), "desk-" + std::to_string(attempt), "operator", 0, OutcomeText(event)};
}

// A write without an outcome is told as going on for a minute after it
// began by this desk's clock, either desk's clock ahead of the other's. One
// whose check failed has its outcome, and its card may hold the identity.
TEST(RegisterRowsTest, AWriteWithoutAnOutcomeIsBeingWrittenForAMinute) {
  const system_clock::time_point now = std::chrono::floor<seconds>(system_clock::now());
  const struct {
    const char* name;
    std::vector<ClaimEventRow> rows;
    bool written;
    bool beingWritten;
    bool checkFailed = false;
  } cases[] = {
      {"begun a moment ago", {Row(1, CardOutcome::Started, now - seconds(5))}, false, true},
      {"begun two minutes ago", {Row(1, CardOutcome::Started, now - seconds(120))}, false, false},
      {"its desk's clock ahead", {Row(1, CardOutcome::Started, now + seconds(30))}, false, true},
      {"its desk's clock far ahead", {Row(1, CardOutcome::Started, now + seconds(120))}, false, false},
      {"written a moment ago",
       {Row(1, CardOutcome::Started, now - seconds(5)), Row(1, CardOutcome::Written, now)},
       true,
       false},
      {"written, not checked, a moment ago",
       {Row(1, CardOutcome::Started, now - seconds(5)), Row(1, CardOutcome::WrittenNotChecked, now)},
       true,
       false},
      {"its check failed a moment ago",
       {Row(1, CardOutcome::Started, now - seconds(5)), Row(1, CardOutcome::CheckFailed, now)},
       false,
       false,
       true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::optional<IdentityAlreadyIssued::EarlierIssue> issue = HoldingClaim(test.rows, now);
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->written, test.written);
    EXPECT_EQ(issue->beingWritten, test.beingWritten);
    EXPECT_EQ(issue->checkFailed, test.checkFailed);
  }
}

TEST(RegisterRowsTest, AnIdentityEveryClaimOfWhichWasNotWrittenIsFree) {
  const system_clock::time_point then = system_clock::now() - std::chrono::hours(1);
  EXPECT_FALSE(HoldingClaim({}, system_clock::now()));
  EXPECT_FALSE(HoldingClaim({Row(1, CardOutcome::Started, then), Row(1, CardOutcome::Refused, then),
                             Row(2, CardOutcome::Started, then), Row(2, CardOutcome::ReaderUnusable, then)},
                            system_clock::now()));
}

}  // namespace
}  // namespace tarnix
