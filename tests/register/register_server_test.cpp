// The register against a real PostgreSQL 15 server, through unixODBC and
// Debian's psqlODBC, started by the CTest fixture (test_server.sh). Each
// test has a database of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "connection_text.h"
#include "identity_already_issued.h"
#include "local_time.h"
#include "loopback_server.h"
#include "odbc_error.h"
#include "odbc_handles.h"
#include "record_files.h"
#include "register_messages.h"
#include "register_setup.h"
#include "register_sql.h"
#include "register_test_events.h"
#include "scratch_folder.h"
#include "shared_register.h"
#include "test_server.h"

namespace tarnix {
namespace {

const std::string kTablesMissing = "the register has no tables yet: run `tarnix-cli register init`";

class RegisterServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    database_ = "t";
    for (const char c : std::string(test->name())) {
      database_ += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    }
    // Well within the 63 characters of a name, with room for a suffix.
    database_.resize(std::min<std::size_t>(database_.size(), 40));
    TestServer::Run("database", database_);
  }

  std::string Owner() const { return TestServer::Get().OwnerConnection(database_); }
  std::string Query(const std::string& sql) const { return TestServer::Query(database_, sql); }

  void Init() const {
    const RegisterInit init = InitRegister(Owner());
    ASSERT_EQ(init.problem, "");
  }

  // "attempt|command" of each started row of a card number, and the
  // attempts of its claims, one a line.
  std::string StartedRows(std::uint64_t number) const {
    return Query("SELECT attempt, command FROM tarnix_event WHERE card_number = " + std::to_string(number) +
                 " AND outcome = 'started' ORDER BY attempt");
  }
  std::string Claims(std::uint64_t number) const {
    return Query("SELECT attempt FROM tarnix_claim WHERE card_number = " + std::to_string(number) +
                 " ORDER BY attempt");
  }

  std::string database_;
};

// The register's failures as a desk meets them.
JournalError AppendFailure(SharedRegister& desk, const CardEvent& event) {
  try {
    desk.Append(event);
  } catch (const JournalError& error) {
    return error;
  }
  ADD_FAILURE() << "Append did not fail";
  return JournalError(JournalError::Place::CardRecord, "", "");
}

std::optional<IdentityAlreadyIssued> Refusal(SharedRegister& desk, const CardEvent& event) {
  try {
    desk.Append(event);
  } catch (const IdentityAlreadyIssued& refusal) {
    return refusal;
  }
  return std::nullopt;
}

// An earlier claim of an identity, and its outcome; none where its desk
// stopped during the write.
struct EarlierClaim {
  CardCommand command;
  std::optional<CardOutcome> outcome;
};

// How a refusal describes the claim that holds the identity.
enum class Described { Written, NeverRecorded, BeingWritten, CheckFailed };

// One identity, claimed first by desk A in some way (and after it, where
// there are more, by desk C), then asked for by desk B (or A again).
struct ClaimCase {
  const char* name;
  std::vector<EarlierClaim> earlier;
  bool sameDesk;
  CardCommand command;
  std::optional<Described> refusal;  // none: claimed
  std::size_t described = 0;         // the earlier claim the refusal describes
  bool startedJustNow = false;       // desk A's claim made at this moment, not long ago
};

constexpr CardCommand kWrite = CardCommand::Write;
constexpr CardCommand kReissue = CardCommand::Reissue;
constexpr std::optional<CardOutcome> kStopped = std::nullopt;

const ClaimCase kClaimCases[] = {
    {"a fresh identity", {}, false, kWrite, std::nullopt},
    {"written at another desk", {{kWrite, CardOutcome::Written}}, false, kWrite, Described::Written},
    {"written at this desk", {{kWrite, CardOutcome::Written}}, true, kWrite, Described::Written},
    {"written at another desk, the beep after it failed",
     {{kWrite, CardOutcome::WrittenBeepFailed}},
     false,
     kWrite,
     Described::Written},
    {"a write that never ended at another desk", {{kWrite, kStopped}}, false, kWrite, Described::NeverRecorded},
    {"a write whose outcome this desk never recorded", {{kWrite, kStopped}}, true, kWrite, Described::NeverRecorded},
    {"a write going on at another desk", {{kWrite, kStopped}}, false, kWrite, Described::BeingWritten, 0, true},
    {"refused by the reader at another desk", {{kWrite, CardOutcome::Refused}}, false, kWrite, std::nullopt},
    {"written at another desk, not checked",
     {{kWrite, CardOutcome::WrittenNotChecked}},
     false,
     kWrite,
     Described::Written},
    // Its card may hold the identity: a slow reader may have missed it.
    {"its check failed just now at another desk",
     {{kWrite, CardOutcome::CheckFailed}},
     false,
     kWrite,
     Described::CheckFailed,
     0,
     true},
    {"its check failed at this desk", {{kWrite, CardOutcome::CheckFailed}}, true, kWrite, Described::CheckFailed},
    {"a confirmed re-issue after a failed check", {{kWrite, CardOutcome::CheckFailed}}, true, kReissue, std::nullopt},
    {"not written there, the register unavailable",
     {{kWrite, CardOutcome::RegisterUnavailable}},
     false,
     kWrite,
     std::nullopt},
    {"a confirmed re-issue of a written card", {{kWrite, CardOutcome::Written}}, false, kReissue, std::nullopt},
    {"a confirmed re-issue of a write that never ended", {{kWrite, kStopped}}, true, kReissue, std::nullopt},
    {"a re-issue of an identity never claimed", {}, false, kReissue, std::nullopt},
    {"a plain write of a re-issued card", {{kReissue, CardOutcome::Written}}, false, kWrite, Described::Written},
    // The card of the first claim is still out there.
    {"a plain write after a re-issue the reader refused",
     {{kWrite, CardOutcome::Written}, {kReissue, CardOutcome::Refused}},
     false,
     kWrite,
     Described::Written},
    {"a plain write after a re-issue the register could not claim",
     {{kWrite, kStopped}, {kReissue, CardOutcome::RegisterUnavailable}},
     false,
     kWrite,
     Described::NeverRecorded},
    // The latest card is the one the operator is asked about.
    {"a plain write after a re-issue whose card was not written, then one that was",
     {{kWrite, CardOutcome::Written}, {kReissue, CardOutcome::Refused}, {kReissue, CardOutcome::Written}},
     false,
     kWrite,
     Described::Written,
     2},
};

// "attempt|command" lines of started rows, from the first attempt.
std::string StartedLines(const std::vector<CardCommand>& commands) {
  std::string lines;
  for (std::size_t at = 0; at < commands.size(); ++at) {
    lines += std::to_string(at + 1) + "|" + std::string(CommandWord(commands[at])) + "\n";
  }
  return lines;
}

std::string AttemptLines(std::size_t count) {
  std::string lines;
  for (std::size_t attempt = 1; attempt <= count; ++attempt) lines += std::to_string(attempt) + "\n";
  return lines;
}

TEST_F(RegisterServerTest, ClaimsAnIdentityUnlessAnyOfItsClaimsMayHaveACardBehindIt) {
  Init();
  SharedRegister deskA(Owner());
  SharedRegister deskB(Owner());
  SharedRegister deskC(Owner());
  std::uint64_t number = 0;
  for (const ClaimCase& test : kClaimCases) {
    SCOPED_TRACE(test.name);
    const CardFields card = Wg26(7, ++number);
    // Desk A's names are not ASCII, so the refusal proves the round trip
    // through UTF-16 and the server.
    std::vector<CardCommand> commands;
    std::vector<CardEvent> claims;
    for (const EarlierClaim& earlier : test.earlier) {
      const bool byA = claims.empty();
      CardEvent claim = byA ? StartedWrite(card, "DESK-Ä", "zoë.中村", earlier.command, true)
                            : StartedWrite(card, "desk-c", "operator.c", earlier.command);
      claim.time += std::chrono::hours(claims.size());
      if (test.startedJustNow) claim.time = std::chrono::system_clock::now();
      SharedRegister& desk = byA ? deskA : deskC;
      desk.Append(claim);
      if (earlier.outcome) desk.Append(OutcomeOf(claim, *earlier.outcome));
      claims.push_back(claim);
      commands.push_back(earlier.command);
    }
    SharedRegister& desk = test.sameDesk ? deskA : deskB;
    const CardEvent asked = StartedWrite(card, "desk-b", "operator.b", test.command);

    const std::optional<IdentityAlreadyIssued> refusal = Refusal(desk, asked);

    const std::string earlierRows = StartedLines(commands);
    if (!test.refusal) {
      EXPECT_FALSE(refusal);
      commands.push_back(test.command);
      EXPECT_EQ(StartedRows(card.number), StartedLines(commands));
      EXPECT_EQ(Claims(card.number), AttemptLines(commands.size()));
      continue;
    }
    ASSERT_TRUE(refusal);
    const CardEvent& described = claims.at(test.described);
    EXPECT_EQ(refusal->card(), card);
    EXPECT_EQ(refusal->earlier().time, LocalTimeText(described.time));
    EXPECT_EQ(refusal->earlier().computer, described.computer);
    EXPECT_EQ(refusal->earlier().account, described.account);
    EXPECT_EQ(refusal->earlier().locked, described.lock);
    EXPECT_EQ(refusal->earlier().written, *test.refusal == Described::Written);
    EXPECT_EQ(refusal->earlier().beingWritten, *test.refusal == Described::BeingWritten);
    EXPECT_EQ(refusal->earlier().checkFailed, *test.refusal == Described::CheckFailed);
    EXPECT_EQ(StartedRows(card.number), earlierRows);
    // The command records the refusal; it must not free the identity.
    desk.Append(OutcomeOf(asked, CardOutcome::AlreadyIssued));
    EXPECT_TRUE(Refusal(desk, asked));
    EXPECT_EQ(Claims(card.number), AttemptLines(commands.size()));
  }
}

TEST_F(RegisterServerTest, TiesEachOutcomeToItsClaimAndEveryOtherRowToNone) {
  Init();
  SharedRegister desk(Owner());
  const CardEvent write = StartedWrite(Wg26(1, 5), "desk", "operator");
  desk.Append(write);
  desk.Append(OutcomeOf(write, CardOutcome::Written));
  CardEvent read = OutcomeOf(write, CardOutcome::Read);
  read.command = CardCommand::Read;
  read.lock.reset();
  desk.Append(read);
  CardEvent noCard = read;
  noCard.card.reset();
  noCard.outcome = CardOutcome::NoCard;
  noCard.readerStatus = 1;
  desk.Append(noCard);
  CardEvent wg34 = StartedWrite({34, std::nullopt, 17179869184}, "desk", "operator");
  desk.Append(wg34);
  desk.Append(OutcomeOf(wg34, CardOutcome::Refused));

  EXPECT_EQ(Query("SELECT command, card_format, facility, card_number, locked, outcome, reader_status, attempt "
                  "FROM tarnix_event ORDER BY card_number, outcome"),
            "read|26|1|5||read||\n"
            "write|26|1|5|0|started||1\n"
            "write|26|1|5|0|written||1\n"
            "write|34||17179869184|0|refused|1|1\n"
            "write|34||17179869184|0|started||1\n"
            "read|||||no card|1|\n");
  EXPECT_EQ(Query("SELECT card_format, facility, card_number, attempt FROM tarnix_claim ORDER BY card_format"),
            "26|1|5|1\n34|0|17179869184|1\n");
}

TEST_F(RegisterServerTest, ConnectsAtTheFirstAppendAndAgainAfterTheServerWasDown) {
  Init();
  TestServer::Halt();
  // Made while the server is down: nothing is sent yet.
  SharedRegister desk(Owner());
  const JournalError failure = AppendFailure(desk, StartedWrite(Wg26(1, 1), "desk", "operator"));
  TestServer::Resume();

  EXPECT_EQ(failure.place(), JournalError::Place::Register);
  EXPECT_EQ(failure.where(), RegisterName(Owner()));
  EXPECT_TRUE(failure.why().starts_with("the register's server cannot be reached")) << failure.why();
  EXPECT_EQ(StartedRows(1), "");
  desk.Append(StartedWrite(Wg26(1, 1), "desk", "operator"));
  EXPECT_EQ(StartedRows(1), "1|write\n");
}

// How a connection the desk keeps is lost between two of its commands.
struct ConnectionLoss {
  const char* name;
  void (*lose)(const std::string& database);
};

const ConnectionLoss kConnectionLosses[] = {
    {"the server restarted",
     [](const std::string&) {
       TestServer::Halt();
       TestServer::Resume();
     }},
    {"the server ended the desk's session, as at a failover",
     [](const std::string& database) {
       TestServer::Query(database, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                       database + "' AND pid <> pg_backend_pid()");
     }},
};

TEST_F(RegisterServerTest, AConnectionLostBetweenCommandsIsMadeAgainAndTheCommandGoesThrough) {
  Init();
  SharedRegister desk(Owner());
  std::uint64_t number = 0;
  for (const ConnectionLoss& loss : kConnectionLosses) {
    SCOPED_TRACE(loss.name);
    // Before the next card's claim, and before a card's outcome.
    const CardEvent before = StartedWrite(Wg26(1, ++number), "desk", "operator");
    desk.Append(before);
    desk.Append(OutcomeOf(before, CardOutcome::Written));
    loss.lose(database_);
    const CardEvent next = StartedWrite(Wg26(1, ++number), "desk", "operator");
    desk.Append(next);
    loss.lose(database_);
    desk.Append(OutcomeOf(next, CardOutcome::Written));

    for (const std::uint64_t card : {number - 1, number}) {
      EXPECT_EQ(Query("SELECT attempt, outcome FROM tarnix_event WHERE card_number = " + std::to_string(card) +
                      " ORDER BY outcome"),
                "1|started\n1|written\n");
    }
  }
}

// The desk's connection to the server passes through a proxy that loses
// the next COMMIT: the server committed it and its answer never came, or
// the server never had it. Either way the desk finds out which before it
// goes on, and ends with one claim and one row of each kind.
struct LostCommit {
  const char* name;
  CardCommand command;
  bool atTheOutcome;  // else at the claim
  CommitLosingProxy::Loss loss;
};

TEST_F(RegisterServerTest, ACommitWhoseAnswerWasLostIsLookedForNeverMadeTwice) {
  using Loss = CommitLosingProxy::Loss;
  const LostCommit kLostCommits[] = {
      {"a claim committed, its answer lost", kWrite, false, Loss::AfterTheServerAnswered},
      {"a re-issue's claim committed, its answer lost", kReissue, false, Loss::AfterTheServerAnswered},
      {"a claim lost before the server had it", kWrite, false, Loss::BeforeItReachesTheServer},
      {"an outcome committed, its answer lost", kWrite, true, Loss::AfterTheServerAnswered},
      {"an outcome lost before the server had it", kWrite, true, Loss::BeforeItReachesTheServer},
  };
  Init();
  CommitLosingProxy proxy(TestServer::Get().Port());
  SharedRegister desk(TestServer::Get().OwnerConnection(database_, proxy.Port()));
  std::uint64_t number = 0;
  for (const LostCommit& test : kLostCommits) {
    SCOPED_TRACE(test.name);
    const CardEvent write = StartedWrite(Wg26(2, ++number), "desk", "operator", test.command);
    if (!test.atTheOutcome) proxy.LoseNextCommit(test.loss);
    desk.Append(write);
    if (test.atTheOutcome) proxy.LoseNextCommit(test.loss);
    desk.Append(OutcomeOf(write, CardOutcome::Written));

    EXPECT_TRUE(proxy.Lost());
    EXPECT_EQ(Claims(number), "1\n");
    EXPECT_EQ(Query("SELECT attempt, command, outcome FROM tarnix_event WHERE card_number = " + std::to_string(number) +
                    " ORDER BY outcome"),
              "1|" + std::string(CommandWord(test.command)) + "|started\n1|" + std::string(CommandWord(test.command)) +
                  "|written\n");
  }
}

// A claim whose commit was lost on its way, with the server then out of
// reach: whether the claim stands is unknown when its write is closed as
// not written, so that row waits tied to it. Meanwhile another desk claims
// the identity under the same attempt and is writing it; the row that
// waited must not close that desk's claim.
TEST_F(RegisterServerTest, ARowThatWaitedClosesItsClaimOnlyWhereTheRegisterHoldsItAsThisDesksOwn) {
  Init();
  const ScratchFolder folder("register-waiting");
  const std::filesystem::path waiting = folder.path() / "card-record.waiting-for-register.csv";
  CommitLosingProxy proxy(TestServer::Get().Port());
  SharedRegister desk(TestServer::Get().OwnerConnection(database_, proxy.Port()), [&waiting] { return waiting; });
  const CardEvent write = StartedWrite(Wg26(3, 1), "desk", "operator");
  proxy.LoseNextCommit(CommitLosingProxy::Loss::BeforeItReachesTheServer, true);
  const JournalError claimFailure = AppendFailure(desk, write);
  const JournalError closing = AppendFailure(desk, OutcomeOf(write, CardOutcome::RegisterUnavailable));
  SharedRegister otherDesk(Owner());
  otherDesk.Append(StartedWrite(Wg26(3, 1), "other", "operator.o"));
  proxy.AcceptAgain();
  CardEvent read = OutcomeOf(write, CardOutcome::Read);
  read.command = CardCommand::Read;
  read.lock.reset();
  desk.Append(read);

  EXPECT_FALSE(claimFailure.sentLater());
  EXPECT_TRUE(closing.sentLater());
  EXPECT_EQ(desk.TakeRowsSentLater(), 1u);
  EXPECT_EQ(Query("SELECT computer, attempt, outcome FROM tarnix_event WHERE command = 'write' ORDER BY outcome"),
            "desk||not written, register unavailable\nother|1|started\n");
  SharedRegister thirdDesk(Owner());
  const std::optional<IdentityAlreadyIssued> refusal =
      Refusal(thirdDesk, StartedWrite(Wg26(3, 1), "third", "operator.t"));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->earlier().computer, "other");
}

TEST_F(RegisterServerTest, OutcomesTheServerDidNotTakeWaitAndTheNextCommandSendsThemOnce) {
  Init();
  const ScratchFolder folder("register-waiting");
  const std::filesystem::path waiting = folder.path() / "card-record.waiting-for-register.csv";
  SharedRegister desk(Owner(), [&waiting] { return waiting; });
  // Card 1 was claimed and written, and the server went before its outcome;
  // card 2 could not be claimed, and its write closed as not written.
  const CardEvent written = StartedWrite(Wg26(1, 1), "desk", "operator");
  desk.Append(written);
  TestServer::Halt();
  const JournalError failure = AppendFailure(desk, OutcomeOf(written, CardOutcome::Written));
  const CardEvent unclaimed = StartedWrite(Wg26(1, 2), "desk", "operator");
  const JournalError claimFailure = AppendFailure(desk, unclaimed);
  const JournalError closing = AppendFailure(desk, OutcomeOf(unclaimed, CardOutcome::RegisterUnavailable));
  TestServer::Resume();

  EXPECT_TRUE(failure.sentLater());
  EXPECT_TRUE(failure.why().starts_with("the register's server cannot be reached")) << failure.why();
  EXPECT_FALSE(claimFailure.sentLater());
  EXPECT_TRUE(closing.sentLater());
  const std::string time = LocalTimeText(EarlierTime());
  const std::string kept = FileBytes(waiting);
  EXPECT_EQ(kept,
            "\xEF\xBB\xBFTime,Computer,Account,Command,Format,Facility,Card number,LOCK,Outcome,Reader status,"
            "Claim,Claimed at\r\n" +
                time + ",desk,operator,write,WG26,1,1,no,written,,1," + time + "\r\n" + time +
                ",desk,operator,write,WG26,1,2,no,\"not written, register unavailable\",,,\r\n");
  // Until it is sent, card 1's identity counts as issued, its outcome unknown.
  SharedRegister otherDesk(Owner());
  const std::optional<IdentityAlreadyIssued> refusal =
      Refusal(otherDesk, StartedWrite(Wg26(1, 1), "other", "operator"));
  ASSERT_TRUE(refusal);
  EXPECT_FALSE(refusal->earlier().written);

  // The next command, a read, sends them before its own row; so does the
  // one after it where emptying the file was lost after they had gone.
  CardEvent read = OutcomeOf(written, CardOutcome::Read);
  read.command = CardCommand::Read;
  read.lock.reset();
  for (int command = 1; command <= 2; ++command) {
    SCOPED_TRACE(command);
    desk.Append(read);
    EXPECT_EQ(desk.TakeRowsSentLater(), 2u);
    EXPECT_EQ(FileBytes(waiting), "");
    EXPECT_EQ(Query("SELECT card_number, attempt, outcome FROM tarnix_event WHERE command = 'write' "
                    "ORDER BY card_number, outcome"),
              "1|1|started\n1|1|written\n2||not written, register unavailable\n");
    WriteFileBytes(waiting, kept);
  }
}

TEST_F(RegisterServerTest, AClaimWaitsForAnotherDesksOpenClaimNoLongerThanItsTimeout) {
  Init();
  // A desk stopped in the middle of its claim of the same identity, its
  // transaction open.
  const std::string holder =
      std::string(TEST_SERVER_SCRIPT) + " psql " + TEST_SERVER_STATE + " " + database_ +
      " -c BEGIN -c \"INSERT INTO tarnix_claim VALUES (26, 1, 1, 1)\" -c \"SELECT pg_sleep(60)\"" + " >/dev/null 2>&1";
  FILE* stoppedDesk = popen(holder.c_str(), "r");
  const std::string sleeping = "SELECT COUNT(*) FROM pg_stat_activity WHERE query = 'SELECT pg_sleep(60)'";
  while (Query(sleeping) != "1\n") std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SharedRegister desk(Owner());
  const auto start = std::chrono::steady_clock::now();
  const JournalError failure = AppendFailure(desk, StartedWrite(Wg26(1, 1), "desk", "operator"));
  const auto waited = std::chrono::steady_clock::now() - start;
  Query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query = 'SELECT pg_sleep(60)'");
  pclose(stoppedDesk);

  EXPECT_GE(waited, std::chrono::seconds(9));
  EXPECT_LT(waited, std::chrono::seconds(30));
  EXPECT_TRUE(
      failure.why().starts_with("the register's server cannot be reached, refused the connection or did not "
                                "answer in time (ERROR: canceling statement due to statement timeout"))
      << failure.why();
  // The stopped desk's claim went with its session; the identity is free.
  desk.Append(StartedWrite(Wg26(1, 1), "desk", "operator"));
  EXPECT_EQ(StartedRows(1), "1|write\n");
}

TEST_F(RegisterServerTest, AWrongPasswordIsToldWithoutTheSecret) {
  Init();
  const std::string secret = "Wr0ng-s3cret";
  const std::string connection = TestServer::Get().Connection(database_, TestServer::Get().Owner(), secret);
  SharedRegister desk(connection);
  const JournalError failure = AppendFailure(desk, StartedWrite(Wg26(1, 1), "desk", "operator"));
  const RegisterInit init = InitRegister(connection);
  const RegisterCheck check = CheckRegister(connection);

  // psqlODBC reports a refused password as a failed connect (08001), and
  // its own words say which.
  EXPECT_TRUE(failure.why().starts_with("the register's server cannot be reached")) << failure.why();
  EXPECT_NE(failure.why().find("password authentication failed"), std::string::npos) << failure.why();
  EXPECT_FALSE(check.reachable);
  for (const std::string& text : {std::string(failure.what()), failure.where(), failure.why(), desk.name(), init.name,
                                  init.problem, check.name, check.problem}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
    EXPECT_EQ(text.find("Pwd"), std::string::npos) << text;
  }
}

TEST_F(RegisterServerTest, ATableNotYetMadeIsToldWithTheCommandThatMakesIt) {
  SharedRegister desk(Owner());
  const JournalError failure = AppendFailure(desk, StartedWrite(Wg26(1, 1), "desk", "operator"));
  const RegisterCheck check = CheckRegister(Owner());

  EXPECT_EQ(failure.why(), kTablesMissing);
  EXPECT_TRUE(check.reachable);
  EXPECT_FALSE(check.tablesPresent);
  EXPECT_EQ(check.problem, kTablesMissing);
  EXPECT_TRUE(check.driver.starts_with("psqlodbcw.so ")) << check.driver;
  EXPECT_TRUE(check.server.starts_with("PostgreSQL 15.")) << check.server;
}

TEST_F(RegisterServerTest, InitMakesTheTablesOnceAndAgainChangesNothing) {
  const RegisterInit first = InitRegister(Owner());
  SharedRegister desk(Owner());
  desk.Append(StartedWrite(Wg26(1, 1), "desk", "operator"));
  const RegisterInit second = InitRegister(Owner());

  EXPECT_EQ(first.problem, "");
  EXPECT_EQ(first.tablesCreated, (std::vector<std::string>{"tarnix_claim", "tarnix_event"}));
  EXPECT_EQ(second.problem, "");
  EXPECT_TRUE(second.tablesCreated.empty());
  EXPECT_EQ(second.tablesFound, (std::vector<std::string>{"tarnix_claim", "tarnix_event"}));
  EXPECT_EQ(StartedRows(1), "1|write\n");
  EXPECT_EQ(Query("SELECT indexname FROM pg_indexes WHERE tablename LIKE 'tarnix%' ORDER BY indexname"),
            "tarnix_claim_pkey\ntarnix_event_claim\n");
}

// The SQL blocks of the administrator's documentation, whitespace made
// single spaces.
std::vector<std::string> DocumentedSql() {
  std::ifstream document(REGISTER_DOCUMENT);
  std::vector<std::string> blocks;
  std::optional<std::string> block;
  for (std::string line; std::getline(document, line);) {
    // A block may be indented under a list item.
    const std::string fence = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    if (fence == "```sql") {
      block = "";
    } else if (fence == "```" && block) {
      blocks.push_back(*block);
      block.reset();
    } else if (block) {
      *block += line + "\n";
    }
  }
  return blocks;
}

std::string SingleSpaced(const std::string& text) {
  std::string spaced;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "--") == 0) {
      at = std::min(text.find('\n', at), text.size()) - 1;  // a comment, to the end of its line
    } else if (!std::isspace(static_cast<unsigned char>(text[at]))) {
      spaced += text[at];
    } else if (!spaced.empty() && spaced.back() != ' ') {
      spaced += ' ';
    }
  }
  return spaced;
}

std::string DocumentedBlock(const std::string& holding) {
  for (const std::string& block : DocumentedSql()) {
    if (block.find(holding) != std::string::npos) return block;
  }
  ADD_FAILURE() << "docs/register.md has no SQL block with " << holding;
  return "";
}

TEST_F(RegisterServerTest, TheDocumentedTablesAreTheProgramsAndTheDesksRoleMayOnlyInsertAndSelect) {
  const std::string tables = DocumentedBlock("CREATE TABLE");
  for (const RegisterTable& table : kRegisterTables) {
    for (const std::string_view creation : table.creation) {
      EXPECT_NE(SingleSpaced(tables).find(SingleSpaced(std::string(creation)) + ";"), std::string::npos) << creation;
    }
  }
  // The administrator makes the tables as their owner and the role as the
  // superuser, by hand, as documented.
  Query("SET ROLE " + TestServer::Get().Owner() + ";\n" + tables);
  Query(DocumentedBlock("GRANT"));
  const std::string desk = TestServer::Get().Connection(database_, "desk_front_office", "change-this-password");

  const RegisterInit init = InitRegister(Owner());
  const RegisterCheck deskCheck = CheckRegister(desk);
  const RegisterCheck ownerCheck = CheckRegister(Owner());
  SharedRegister deskRegister(desk);
  const CardEvent write = StartedWrite(Wg26(1, 1), "desk", "operator");
  deskRegister.Append(write);
  deskRegister.Append(OutcomeOf(write, CardOutcome::Written));
  const std::optional<IdentityAlreadyIssued> refusal =
      Refusal(deskRegister, StartedWrite(Wg26(1, 1), "desk", "operator"));

  EXPECT_EQ(init.problem, "");
  EXPECT_TRUE(init.tablesCreated.empty());
  EXPECT_TRUE(deskCheck.writable) << deskCheck.problem;
  EXPECT_TRUE(deskCheck.historyProtected);
  EXPECT_TRUE(deskCheck.warnings.empty());
  EXPECT_EQ(deskCheck.problem, "");
  EXPECT_TRUE(ownerCheck.writable);
  EXPECT_FALSE(ownerCheck.historyProtected);
  EXPECT_EQ(ownerCheck.warnings, std::vector<std::string>{HistoryNotProtectedWords()});
  EXPECT_TRUE(refusal);
  // The checks left no row behind.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM tarnix_claim"), "1\n");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM tarnix_event"), "2\n");

  // The desk can neither rewrite nor remove a row, nor make tables.
  const OdbcEnvironment environment;
  OdbcConnection connection(environment, desk, std::chrono::steady_clock::now() + kRegisterTimeLimit);
  for (const char* rewrite : {"UPDATE tarnix_claim SET attempt = 2", "DELETE FROM tarnix_claim",
                              "UPDATE tarnix_event SET outcome = 'refused'", "DELETE FROM tarnix_event"}) {
    SCOPED_TRACE(rewrite);
    OdbcStatement statement(connection);
    try {
      statement.Execute(rewrite);
      ADD_FAILURE() << "the desk's role may " << rewrite;
    } catch (const OdbcError& error) {
      EXPECT_EQ(error.problem(), OdbcProblem::PermissionDenied) << error.DriverWords();
    }
    connection.Rollback();
  }
  Query("CREATE DATABASE " + database_ + "_empty");
  const RegisterInit deskInit =
      InitRegister(TestServer::Get().Connection(database_ + "_empty", "desk_front_office", "change-this-password"));
  EXPECT_TRUE(deskInit.problem.starts_with("the register's server does not allow this account to do that"))
      << deskInit.problem;
}

// Runs the issuing program (register_issuer) of one desk.
FILE* StartDesk(const std::string& connection, const std::string& computer) {
  const std::string line = std::string(REGISTER_ISSUER) + " '" + connection + "' " + computer + " 1 500";
  return popen(line.c_str(), "r");
}

std::string OutputOf(FILE* desk) {
  std::string text;
  char buffer[256];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, desk)) > 0;) text.append(buffer, read);
  EXPECT_EQ(pclose(desk), 0) << text;
  return text;
}

TEST_F(RegisterServerTest, TwoDesksIssuingTheSameRunAtOnceNeverClaimAnIdentityTwice) {
  Init();
  FILE* deskA = StartDesk(Owner(), "desk-a");
  FILE* deskB = StartDesk(Owner(), "desk-b");
  int claimedA = 0, refusedA = 0, claimedB = 0, refusedB = 0;
  std::istringstream(OutputOf(deskA)) >> claimedA >> refusedA;
  std::istringstream(OutputOf(deskB)) >> claimedB >> refusedB;

  EXPECT_EQ(claimedA + claimedB, 500);
  EXPECT_EQ(refusedA + refusedB, 500);
  EXPECT_EQ(Query("SELECT COUNT(*), COUNT(DISTINCT card_number), MIN(attempt), MAX(attempt) FROM tarnix_claim"),
            "500|500|1|1\n");
  // Each claim has one started row and one written row, both of the desk
  // that claimed it.
  EXPECT_EQ(Query("SELECT c.card_number FROM tarnix_claim c WHERE 1 <> (SELECT COUNT(*) FROM tarnix_event e "
                  "WHERE e.card_number = c.card_number AND e.attempt = c.attempt AND e.outcome = 'started') "
                  "OR 1 <> (SELECT COUNT(DISTINCT e.computer) FROM tarnix_event e WHERE e.card_number = "
                  "c.card_number AND e.attempt = c.attempt) "
                  "OR 1 <> (SELECT COUNT(*) FROM tarnix_event e WHERE e.card_number = c.card_number AND "
                  "e.attempt = c.attempt AND e.outcome = 'written')"),
            "");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM tarnix_event WHERE outcome = 'not written, already issued' AND attempt "
                  "IS NULL"),
            "500\n");
}

TEST_F(RegisterServerTest, ADataSourceIsNamedByItsNameAlone) {
  Init();
  const std::filesystem::path ini = std::filesystem::temp_directory_path() / ("tarnix-" + database_ + ".odbc.ini");
  std::ofstream(ini) << "[TarnixRegister]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort="
                     << TestServer::Get().Port() << "\nDatabase=" << database_
                     << "\nUsername=" << TestServer::Get().Owner() << "\nPassword=" << TestServer::Get().OwnerPassword()
                     << "\n";
  setenv("ODBCINI", ini.c_str(), 1);
  SharedRegister desk("TarnixRegister");
  desk.Append(StartedWrite(Wg26(1, 1), "desk", "operator"));
  SharedRegister missing("NoSuchRegister");
  const JournalError failure = AppendFailure(missing, StartedWrite(Wg26(1, 2), "desk", "operator"));
  std::filesystem::remove(ini);

  EXPECT_EQ(desk.name(), "DSN=TarnixRegister");
  EXPECT_EQ(StartedRows(1), "1|write\n");
  EXPECT_EQ(failure.where(), "DSN=NoSuchRegister");
  EXPECT_TRUE(failure.why().starts_with("no ODBC data source or driver of that name is set up for 64-bit programs"))
      << failure.why();
}

TEST_F(RegisterServerTest, TheCheckNamesTheDriversInstalled) {
  const RegisterCheck check = CheckRegister("Driver={No Such Driver};Server=127.0.0.1");

  EXPECT_NE(std::find(check.installedDrivers.begin(), check.installedDrivers.end(), "PostgreSQL Unicode"),
            check.installedDrivers.end());
  EXPECT_FALSE(check.reachable);
  EXPECT_TRUE(check.problem.starts_with("no ODBC data source or driver of that name")) << check.problem;
  EXPECT_NE(check.problem.find("No Such Driver"), std::string::npos) << check.problem;
}

TEST_F(RegisterServerTest, TheCheckSaysWhenNoDriverOfThisWidthIsInstalled) {
  // unixODBC reads its settings once a process: this test's are empty.
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / ("tarnix-" + database_ + "-no-drivers");
  std::filesystem::create_directories(empty);
  setenv("ODBCSYSINI", empty.c_str(), 1);
  const RegisterCheck check = CheckRegister(Owner());
  std::filesystem::remove_all(empty);

  EXPECT_TRUE(check.installedDrivers.empty());
  EXPECT_FALSE(check.reachable);
  EXPECT_EQ(check.problem, NoDriverOfThisWidthWords());
}

}  // namespace
}  // namespace tarnix
