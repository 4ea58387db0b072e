// The register against a real server, through unixODBC: PostgreSQL 15 with
// Debian's psqlODBC, or MariaDB 10.11 with its Connector/ODBC, started by
// the CTest fixture (test_server.sh, test_server_mariadb.sh), the same tests
// on each. Each test has a database of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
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
#include "register_schema.h"
#include "server_engines.h"
#include "waiting_rows.h"
#include "register_test_events.h"
#include "scratch_folder.h"
#include "shared_register.h"
#include "test_server.h"

namespace tarnix {
namespace {

// The exact words for a register without tables; several tests compare a failure or a check
// against them whole.
const std::string kTablesMissing = "the register has no tables yet: run `tarnix-cli register init`";

// Fixture giving each test a database of its own on the shared test server, named from the test,
// with helpers that reach that database as the server's owner.
class RegisterServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    database_ = "t";
    for (const char c : std::string(test->name())) {
      // The name is "t" followed by the test's name lowercased, with each other character turned
      // to '_'. For example, AWrongPasswordIsToldWithoutTheSecret gives the 37-character name
      // "tawrongpasswordistoldwithoutthesecret". The unsigned char cast keeps isalnum defined for
      // bytes above 127.
      database_ += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    }
    // Well within the 63 characters of a name, with room for a suffix.
    database_.resize(std::min<std::size_t>(database_.size(), 40));
    // The test server's "database" step runs here, before any query; every helper below addresses
    // database_.
    TestServer::Run("database", database_);
  }

  // Connection text for the owner's login to this test's database; Init and most SharedRegister
  // desks use it.
  std::string Owner() const { return TestServer::Get().OwnerConnection(database_); }
  std::string Query(const std::string& sql) const { return TestServer::Query(database_, sql); }
  // QueryAsOwner logs in with the owner's name and password and returns whether the SQL went
  // through, together with the server's words. Query's answers are read as one line per row with
  // columns joined by '|', as the expected strings show.
  TestServer::Answer QueryAsOwner(const std::string& sql) const {
    return TestServer::QueryAs(database_, TestServer::Get().Owner(), TestServer::Get().OwnerPassword(), sql);
  }
  static bool IsMariaDb() { return TestServer::Get().IsMariaDb(); }

  // Makes the register's tables as the owner; an empty problem text means the init went through.
  void Init() const {
    const RegisterInit init = InitRegister(Owner());
    ASSERT_EQ(init.problem, "");
  }

  // "attempt|command" of each started row of a card number, and the
  // attempts of its claims, one a line.
  std::string StartedRows(std::uint64_t number) const {
    // Rows come ordered by attempt, so the text is stable; for example, a write then a re-issue of
    // one card reads "1|write\n2|re-issue\n".
    return Query("SELECT attempt, command FROM tarnix_event WHERE card_number = " + std::to_string(number) +
                 " AND outcome = 'started' ORDER BY attempt");
  }
  // Only the card number is filtered on, so within one test each card number stands for one
  // identity.
  std::string Claims(std::uint64_t number) const {
    return Query("SELECT attempt FROM tarnix_claim WHERE card_number = " + std::to_string(number) +
                 " ORDER BY attempt");
  }

  std::string database_;
};

// Matches the proxy's protocol to the server the tests run against.
CommitLosingProxy::Protocol ProxyProtocol() {
  return TestServer::Get().IsMariaDb() ? CommitLosingProxy::Protocol::MariaDb : CommitLosingProxy::Protocol::PostgreSql;
}

// The register's failures as a desk meets them.
JournalError AppendFailure(SharedRegister& desk, const CardEvent& event) {
  // Returns the JournalError the append throws. When it throws none, the test is marked failed and
  // an empty CardRecord error comes back, so the caller can go on checking.
  try {
    desk.Append(event);
  } catch (const JournalError& error) {
    return error;
  }
  ADD_FAILURE() << "Append did not fail";
  return JournalError(JournalError::Place::CardRecord, "", "");
}

// Empty when the append went through; only IdentityAlreadyIssued is caught, so any other error
// passes on to the test.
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
  // In order: the first claim is desk A's, any later ones desk C's.
  std::vector<EarlierClaim> earlier;
  // True when desk A, which made the first claim, asks again; otherwise desk B asks.
  bool sameDesk;
  CardCommand command;
  std::optional<Described> refusal;  // none: claimed
  std::size_t described = 0;         // the earlier claim the refusal describes
  bool startedJustNow = false;       // desk A's claim made at this moment, not long ago
};

// Short names keep each row of kClaimCases compact. kStopped marks a claim that has only its
// started row.
constexpr CardCommand kWrite = CardCommand::Write;
constexpr CardCommand kReissue = CardCommand::Reissue;
constexpr std::optional<CardOutcome> kStopped = std::nullopt;

// Held: written, beep failed, not checked, a failed check, or a write still open. Free: a reader
// refusal or an unavailable register. A confirmed re-issue takes over any earlier claim. A plain
// write after re-issues is refused over the latest claim whose card may exist, whose index is
// 'described'. For example, the last row's third claim, a written re-issue, is index 2.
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
  // Attempts are numbered from 1 by position, matching what StartedRows reads back; for example,
  // {write, re-issue} gives "1|write\n2|re-issue\n".
  std::string lines;
  for (std::size_t at = 0; at < commands.size(); ++at) {
    lines += std::to_string(at + 1) + "|" + std::string(CommandWord(commands[at])) + "\n";
  }
  return lines;
}

// The expected Claims text for claims 1 to count: "1\n2\n" for 2, and "" for 0.
std::string AttemptLines(std::size_t count) {
  std::string lines;
  for (std::size_t attempt = 1; attempt <= count; ++attempt) lines += std::to_string(attempt) + "\n";
  return lines;
}

TEST_F(RegisterServerTest, ClaimsAnIdentityUnlessAnyOfItsClaimsMayHaveACardBehindIt) {
  Init();
  // Three SharedRegister objects on the owner's connection text stand for three desks.
  SharedRegister deskA(Owner());
  SharedRegister deskB(Owner());
  SharedRegister deskC(Owner());
  // Every case takes a new card number in facility 7, so no case sees another's claims.
  std::uint64_t number = 0;
  for (const ClaimCase& test : kClaimCases) {
    SCOPED_TRACE(test.name);
    const CardFields card = Wg26(7, ++number);
    // Desk A's names are not ASCII, one character beyond the Basic
    // Multilingual Plane, so the refusal proves the round trip through
    // UTF-16 and the server's text columns.
    std::vector<CardCommand> commands;
    std::vector<CardEvent> claims;
    for (const EarlierClaim& earlier : test.earlier) {
      // The first earlier claim is desk A's, any later one desk C's.
      const bool byA = claims.empty();
      CardEvent claim = byA ? StartedWrite(card, "DESK-Ä", "zoë.中村.𝔞", earlier.command, true)
                            : StartedWrite(card, "desk-c", "operator.c", earlier.command);
      // Each later claim is stamped an hour after the one before, so the refusal's time shows
      // which claim it describes; the third claim, for example, gets +2 h.
      claim.time += std::chrono::hours(claims.size());
      // startedJustNow stamps the claim with the present moment, so an open write reads as being
      // written rather than as one never recorded.
      if (test.startedJustNow) claim.time = std::chrono::system_clock::now();
      SharedRegister& desk = byA ? deskA : deskC;
      desk.Append(claim);
      // A kStopped claim gets no outcome row, as when a desk stopped mid-write.
      if (earlier.outcome) desk.Append(OutcomeOf(claim, *earlier.outcome));
      claims.push_back(claim);
      commands.push_back(earlier.command);
    }
    SharedRegister& desk = test.sameDesk ? deskA : deskB;
    const CardEvent asked = StartedWrite(card, "desk-b", "operator.b", test.command);

    const std::optional<IdentityAlreadyIssued> refusal = Refusal(desk, asked);

    // The started rows the earlier claims alone account for; after a refusal the table must read
    // exactly this.
    const std::string earlierRows = StartedLines(commands);
    // When the identity is claimed, the asking command becomes the next attempt. For example, one
    // earlier write then a re-issue gives started rows "1|write\n2|re-issue\n" and claims
    // "1\n2\n".
    if (!test.refusal) {
      EXPECT_FALSE(refusal);
      commands.push_back(test.command);
      EXPECT_EQ(StartedRows(card.number), StartedLines(commands));
      EXPECT_EQ(Claims(card.number), AttemptLines(commands.size()));
      continue;
    }
    ASSERT_TRUE(refusal);
    // The claim the refusal is expected to describe, by its position among the earlier claims.
    const CardEvent& described = claims.at(test.described);
    EXPECT_EQ(refusal->card(), card);
    // The refusal gives the time as text, so the expectation goes through LocalTimeText as well.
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
    // After the AlreadyIssued row, asking again is still refused and the claim count stays as it
    // was.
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
  // A read reuses the written card but is no claim: its command is Read and it has no lock.
  CardEvent read = OutcomeOf(write, CardOutcome::Read);
  read.command = CardCommand::Read;
  read.lock.reset();
  desk.Append(read);
  // A read that found no card has no card fields, and reader status 1.
  CardEvent noCard = read;
  noCard.card.reset();
  noCard.outcome = CardOutcome::NoCard;
  noCard.readerStatus = 1;
  desk.Append(noCard);
  // WG34 with no facility and card number 2^34 = 17179869184, beyond 32 bits, checks that both the
  // number column and a missing facility round-trip.
  CardEvent wg34 = StartedWrite({34, std::nullopt, 17179869184}, "desk", "operator");
  desk.Append(wg34);
  desk.Append(OutcomeOf(wg34, CardOutcome::Refused));

  // Rows with no card sort last. Write rows, outcomes included, carry attempt 1. The read rows
  // have empty locked and attempt, and WG34's facility is empty in the event table.
  EXPECT_EQ(Query("SELECT command, card_format, facility, card_number, locked, outcome, reader_status, attempt "
                  "FROM tarnix_event ORDER BY card_number IS NULL, card_number, outcome"),
            "read|26|1|5||read||\n"
            "write|26|1|5|0|started||1\n"
            "write|26|1|5|0|written||1\n"
            "write|34||17179869184|0|refused|1|1\n"
            "write|34||17179869184|0|started||1\n"
            "read|||||no card|1|\n");
  // In the claim table, WG34's missing facility is stored as 0, so every part of the claim's key
  // has a value.
  EXPECT_EQ(Query("SELECT card_format, facility, card_number, attempt FROM tarnix_claim ORDER BY card_format"),
            "26|1|5|1\n34|0|17179869184|1\n");
}

TEST_F(RegisterServerTest, ConnectsAtTheFirstAppendAndAgainAfterTheServerWasDown) {
  Init();
  TestServer::Halt();
  // Made while the server is down: nothing is sent yet.
  SharedRegister desk(Owner());
  // This first append is where the desk tries to connect, and it fails as unreachable.
  const JournalError failure = AppendFailure(desk, StartedWrite(Wg26(1, 1), "desk", "operator"));
  TestServer::Resume();

  EXPECT_EQ(failure.place(), JournalError::Place::Register);
  // The failure names the register by RegisterName of the connection text.
  EXPECT_EQ(failure.where(), RegisterName(Owner()));
  EXPECT_TRUE(failure.why().starts_with("the register's server cannot be reached")) << failure.why();
  // Nothing of the failed claim reached the server.
  EXPECT_EQ(StartedRows(1), "");
  // The same desk object connects now that the server is back, without being made anew; its
  // started row is attempt 1, the failed try having left none.
  desk.Append(StartedWrite(Wg26(1, 1), "desk", "operator"));
  EXPECT_EQ(StartedRows(1), "1|write\n");
}

// How a connection the desk keeps is lost between two of its commands.
struct ConnectionLoss {
  const char* name;
  // A plain function pointer, so the table's lambdas capture nothing and receive the database name
  // as an argument.
  void (*lose)(const std::string& database);
};

const ConnectionLoss kConnectionLosses[] = {
    {"the server restarted",
     [](const std::string&) {
       // Stopping and starting the server ends the session the desk kept.
       TestServer::Halt();
       TestServer::Resume();
     }},
    {"the server ended the desk's session, as at a failover",
     [](const std::string& database) { TestServer::EndSessions(database); }},
};

TEST_F(RegisterServerTest, AConnectionLostBetweenCommandsIsMadeAgainAndTheCommandGoesThrough) {
  Init();
  SharedRegister desk(Owner());
  std::uint64_t number = 0;
  for (const ConnectionLoss& loss : kConnectionLosses) {
    SCOPED_TRACE(loss.name);
    // Before the next card's claim, and before a card's outcome.
    const CardEvent before = StartedWrite(Wg26(1, ++number), "desk", "operator");
    // The connection is lost twice in each case: once before the next claim and once between that
    // claim and its outcome. Both kinds of append must therefore reconnect and go through.
    desk.Append(before);
    desk.Append(OutcomeOf(before, CardOutcome::Written));
    loss.lose(database_);
    const CardEvent next = StartedWrite(Wg26(1, ++number), "desk", "operator");
    desk.Append(next);
    loss.lose(database_);
    desk.Append(OutcomeOf(next, CardOutcome::Written));

    // Each of the two cards must end with exactly one started and one written row at attempt 1; a
    // command sent twice would show as an extra line.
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
  // Commits lost after the server applied them or before it saw them, for a claim (plain and
  // re-issue) and for an outcome.
  const LostCommit kLostCommits[] = {
      {"a claim committed, its answer lost", kWrite, false, Loss::AfterTheServerAnswered},
      {"a re-issue's claim committed, its answer lost", kReissue, false, Loss::AfterTheServerAnswered},
      {"a claim lost before the server had it", kWrite, false, Loss::BeforeItReachesTheServer},
      {"an outcome committed, its answer lost", kWrite, true, Loss::AfterTheServerAnswered},
      {"an outcome lost before the server had it", kWrite, true, Loss::BeforeItReachesTheServer},
  };
  Init();
  CommitLosingProxy proxy(TestServer::Get().Port(), ProxyProtocol());
  // The desk goes through the proxy's port, while Query and Claims go straight to the server, so
  // the checks see what the server really holds.
  SharedRegister desk(TestServer::Get().OwnerConnection(database_, proxy.Port()));
  std::uint64_t number = 0;
  for (const LostCommit& test : kLostCommits) {
    SCOPED_TRACE(test.name);
    const CardEvent write = StartedWrite(Wg26(2, ++number), "desk", "operator", test.command);
    // The loss is armed just before the append whose commit it is to take: the claim's here, or
    // the outcome's two lines below.
    if (!test.atTheOutcome) proxy.LoseNextCommit(test.loss);
    desk.Append(write);
    if (test.atTheOutcome) proxy.LoseNextCommit(test.loss);
    desk.Append(OutcomeOf(write, CardOutcome::Written));

    // Lost() confirms the proxy did drop a commit, so the case truly exercised the loss.
    EXPECT_TRUE(proxy.Lost());
    // One claim, one started row and one written row, whichever side of the server the commit was
    // lost on.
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
  CommitLosingProxy proxy(TestServer::Get().Port(), ProxyProtocol());
  // The second argument gives the path of the file where rows the server did not take wait to be
  // sent later.
  SharedRegister desk(TestServer::Get().OwnerConnection(database_, proxy.Port()), [&waiting] { return waiting; });
  const CardEvent write = StartedWrite(Wg26(3, 1), "desk", "operator");
  proxy.LoseNextCommit(CommitLosingProxy::Loss::BeforeItReachesTheServer, true);
  // The claim fails outright and is not kept for later; its closing outcome is kept in the waiting
  // file.
  const JournalError claimFailure = AppendFailure(desk, write);
  const JournalError closing = AppendFailure(desk, OutcomeOf(write, CardOutcome::RegisterUnavailable));
  SharedRegister otherDesk(Owner());
  // Meanwhile another desk, going straight to the server, claims the same identity and gets
  // attempt 1, the attempt the lost claim would have had.
  otherDesk.Append(StartedWrite(Wg26(3, 1), "other", "operator.o"));
  // The proxy takes connections again, so the read's append can reach the server and send the
  // waiting row first.
  proxy.AcceptAgain();
  CardEvent read = OutcomeOf(write, CardOutcome::Read);
  read.command = CardCommand::Read;
  read.lock.reset();
  desk.Append(read);

  EXPECT_FALSE(claimFailure.sentLater());
  EXPECT_TRUE(closing.sentLater());
  // Exactly one row was sent from the waiting file.
  EXPECT_EQ(desk.TakeRowsSentLater(), 1u);
  // The waiting row went in with no attempt, so the other desk's attempt-1 claim is still only
  // started.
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
  // Card 1's claim went through before the halt, so its written outcome waits tied to claim 1;
  // card 2's claim failed, so its closing row waits with no claim.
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
  // Both waiting rows carry the text of EarlierTime() in their Time column, and card 1's also in
  // Claimed at.
  const std::string time = LocalTimeText(EarlierTime());
  const std::string kept = FileBytes(waiting);
  // The file is CSV with CRLF line ends: a header, then card 1's written row with claim 1 and its
  // claim time, then card 2's row with Claim and Claimed at empty and its comma-holding outcome
  // quoted.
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
  // After checking, each pass puts the file's old contents back, so the second read meets both
  // rows again as if emptying the file had been lost; the unchanged query shows the server did not
  // take them twice.
  for (int command = 1; command <= 2; ++command) {
    SCOPED_TRACE(command);
    desk.Append(read);
    // Counts the rows sent from the waiting file by this append: 2 on each pass.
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
  const std::string sleep = IsMariaDb() ? "SLEEP(60)" : "pg_sleep(60)";
  // The holder's transaction inserts the same identity's started row and claim, then sleeps 60 s
  // without committing, so its uncommitted claim row blocks any other insert of that key.
  const std::string holder =
      TestServer::ScriptLine("sql", database_ +
                                        " -c \"START TRANSACTION; INSERT INTO tarnix_event (event_time, computer, "
                                        "account, command, card_format, facility, card_number, outcome, attempt) "
                                        "VALUES ('t', 'stopped', 'desk', 'write', 26, 1, 1, 'started', 1); "
                                        "INSERT INTO tarnix_claim (card_format, facility, card_number, attempt) "
                                        "VALUES (26, 1, 1, 1); SELECT " +
                                        sleep + "\" >/dev/null 2>&1");
  // popen runs the holder alongside the test. The test then polls every 50 ms until the server
  // shows its sleep running, so the desk's claim starts only once the holder has inserted.
  FILE* stoppedDesk = popen(holder.c_str(), "r");
  const std::string sleeping =
      IsMariaDb() ? "SELECT COUNT(*) FROM information_schema.processlist WHERE info = 'SELECT SLEEP(60)'"
                  : "SELECT COUNT(*) FROM pg_stat_activity WHERE query LIKE '%pg_sleep(60)' AND state = 'active' "
                    "AND pid <> pg_backend_pid()";
  while (Query(sleeping) != "1\n") std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SharedRegister desk(Owner());
  // steady_clock times the failed claim, unaffected by changes to the wall clock.
  const auto start = std::chrono::steady_clock::now();
  const JournalError failure = AppendFailure(desk, StartedWrite(Wg26(1, 1), "desk", "operator"));
  const auto waited = std::chrono::steady_clock::now() - start;
  // Ending the sessions stops the sleeping holder, which rolls back its claim and lets pclose
  // return.
  TestServer::EndSessions(database_);
  pclose(stoppedDesk);

  // The claim gave up after at least 9 s but under 30 s, long before the holder's 60 s sleep would
  // end.
  EXPECT_GE(waited, std::chrono::seconds(9));
  EXPECT_LT(waited, std::chrono::seconds(30));
  EXPECT_TRUE(failure.why().starts_with("the register's server cannot be reached, refused the connection or did not "
                                        "answer in time ("))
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
  // Init and check run on the same bad connection text, so their messages are searched too.
  const RegisterInit init = InitRegister(connection);
  const RegisterCheck check = CheckRegister(connection);

  // psqlODBC reports a refused password as a failed connect (08001), and
  // its own words say which; MariaDB's driver says HY000 and its native
  // error 1045.
  if (IsMariaDb()) {
    EXPECT_TRUE(failure.why().starts_with("the register's server refused the login")) << failure.why();
  } else {
    EXPECT_TRUE(failure.why().starts_with("the register's server cannot be reached")) << failure.why();
    EXPECT_NE(failure.why().find("password authentication failed"), std::string::npos) << failure.why();
  }
  EXPECT_FALSE(check.reachable);
  // Every text the desk, init and check give out is searched for the secret and for "Pwd", the
  // ODBC key that carries a password in connection text.
  for (const std::string& text : {std::string(failure.what()), failure.where(), failure.why(), desk.name(), init.name,
                                  init.problem, check.name, check.problem}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
    EXPECT_EQ(text.find("Pwd"), std::string::npos) << text;
  }
}

TEST_F(RegisterServerTest, ATableNotYetMadeIsToldWithTheCommandThatMakesIt) {
  // Init is not run, so the database has no tables.
  SharedRegister desk(Owner());
  const JournalError failure = AppendFailure(desk, StartedWrite(Wg26(1, 1), "desk", "operator"));
  const RegisterCheck check = CheckRegister(Owner());

  EXPECT_EQ(failure.why(), kTablesMissing);
  EXPECT_TRUE(check.reachable);
  EXPECT_FALSE(check.tablesPresent);
  EXPECT_EQ(check.problem, kTablesMissing);
  // The check names the driver library followed by a space, and the server as engine name then
  // version, 10.11.x or 15.x.
  EXPECT_TRUE(check.driver.starts_with(IsMariaDb() ? "libmaodbc.so " : "psqlodbcw.so ")) << check.driver;
  EXPECT_TRUE(check.server.starts_with(TestServer::Get().EngineName() + (IsMariaDb() ? " 10.11." : " 15.")))
      << check.server;
}

// What register init makes on an empty database, in order.
std::vector<std::string> FreshParts() {
  // The names init reports in its made list, in order: MariaDB has the extra truncate guard table
  // and two rules, PostgreSQL four rules.
  if (TestServer::Get().IsMariaDb()) {
    return {"table tarnix_claim",          "table tarnix_event",       "index tarnix_event_card",
            "index tarnix_event_time",     "table tarnix_truncate_guard", "rule tarnix_claim_rules",
            "rule tarnix_event_rules"};
  }
  return {"table tarnix_claim",        "table tarnix_event",        "index tarnix_event_card",
          "index tarnix_event_time",   "rule tarnix_claim_rules",   "rule tarnix_claim_started",
          "rule tarnix_event_rules",   "rule tarnix_event_started"};
}

// The columns of the register's tables as the server's catalog has them,
// and their indexes.
std::string Catalog(const std::string& database) {
  // Two result sets, columns then indexes, each in name order, so the catalogs of two databases
  // compare as text. On MariaDB each column's character set is included; on PostgreSQL each
  // column's default and each index's definition.
  if (TestServer::Get().IsMariaDb()) {
    return TestServer::Query(
        database,
        "SELECT table_name, column_name, column_type, is_nullable, character_set_name FROM "
        "information_schema.columns WHERE table_schema = DATABASE() ORDER BY table_name, column_name;\n"
        "SELECT DISTINCT table_name, index_name FROM information_schema.statistics WHERE table_schema = DATABASE() "
        "ORDER BY table_name, index_name;");
  }
  return TestServer::Query(database,
                           "SELECT table_name, column_name, data_type, is_nullable, column_default FROM "
                           "information_schema.columns WHERE table_schema = 'public' ORDER BY table_name, "
                           "column_name;\n"
                           "SELECT tablename, indexname, indexdef FROM pg_indexes WHERE schemaname = 'public' "
                           "ORDER BY tablename, indexname;");
}

TEST_F(RegisterServerTest, InitMakesWhatIsMissingOnceAndAgainChangesNothing) {
  const RegisterInit first = InitRegister(Owner());
  SharedRegister desk(Owner());
  // A row appended between the two inits must survive the second.
  desk.Append(StartedWrite(Wg26(1, 1), "desk", "operator"));
  const RegisterInit second = InitRegister(Owner());

  EXPECT_EQ(first.problem, "");
  // The server text begins with the engine's name, up to its first space.
  EXPECT_EQ(first.server.substr(0, first.server.find(' ')), TestServer::Get().EngineName());
  EXPECT_TRUE(first.rulesEnforced);
  EXPECT_EQ(first.made, FreshParts());
  EXPECT_FALSE(first.oldRowsKeepNull);
  EXPECT_EQ(second.problem, "");
  EXPECT_TRUE(second.made.empty());
  EXPECT_EQ(StartedRows(1), "1|write\n");
}

// The tables as the earlier version made them (in standard SQL, on any
// server), with a card it issued and one whose write never ended.
constexpr const char* kEarlierTables =
    "CREATE TABLE tarnix_claim (card_format SMALLINT NOT NULL, facility INTEGER NOT NULL, card_number BIGINT NOT "
    "NULL, attempt INTEGER NOT NULL, PRIMARY KEY (card_format, facility, card_number, attempt));\n"
    "CREATE TABLE tarnix_event (event_time VARCHAR(40) NOT NULL, computer NATIONAL CHARACTER VARYING(255) NOT NULL, "
    "account NATIONAL CHARACTER VARYING(255) NOT NULL, command VARCHAR(20) NOT NULL, card_format SMALLINT, facility "
    "INTEGER, card_number BIGINT, locked SMALLINT, outcome VARCHAR(40) NOT NULL, reader_status INTEGER, attempt "
    "INTEGER);\n"
    "CREATE INDEX tarnix_event_claim ON tarnix_event (card_format, card_number, attempt);\n"
    "INSERT INTO tarnix_claim VALUES (26, 5, 258, 1), (26, 5, 259, 1);\n"
    "INSERT INTO tarnix_event VALUES ('2025-01-02T03:04:05+01:00', 'old-desk', 'old.operator', 'write', 26, 5, 258, "
    "0, 'started', NULL, 1), ('2025-01-02T03:04:05+01:00', 'old-desk', 'old.operator', 'write', 26, 5, 258, 0, "
    "'written', NULL, 1), ('2025-01-02T03:05:00+01:00', 'old-desk', 'old.operator', 'write', 26, 5, 259, 0, "
    "'started', NULL, 1);\n";

TEST_F(RegisterServerTest, InitBringsAnEarlierRegisterUpToDateKeepingItsRows) {
  // The earlier tables are made by the owner, with card 258 written and card 259 only started.
  const auto [made, words] = QueryAsOwner(kEarlierTables);
  ASSERT_TRUE(made) << words;
  const RegisterInit upgrade = InitRegister(Owner());
  // Init runs twice: the first upgrades, the second must find nothing to do.
  const RegisterInit again = InitRegister(Owner());
  // A database initialised from nothing gives the catalog the upgraded one must equal.
  TestServer::Run("database", database_ + "_fresh");
  InitRegister(TestServer::Get().OwnerConnection(database_ + "_fresh"));
  SharedRegister desk(Owner());
  // Asking for card 258 after the upgrade is refused over its old written claim.
  const std::optional<IdentityAlreadyIssued> issued = Refusal(desk, StartedWrite(Wg26(5, 258), "desk", "operator"));
  const CardEvent account = StartedWrite(Wg26(5, 260), "desk", "zoë.中村.𝔞");
  desk.Append(account);
  desk.Append(OutcomeOf(account, CardOutcome::Written));
  // The old claim that never ended is closed by no one now: its claim has
  // no login for an outcome to match.
  const CardEvent old = StartedWrite(Wg26(5, 259), "old-desk", "old.operator");

  EXPECT_EQ(upgrade.problem, "");
  std::vector<std::string> expected;
  // Expected upgrade order: on MariaDB the two tables' text turned to utf8mb4 first. Then come the
  // four login and time columns, the fresh indexes, the old index dropped, and last the truncate
  // guard and rules in FreshParts order. Table entries are left out, since the tables exist
  // already.
  if (IsMariaDb()) expected = {"text of tarnix_claim as utf8mb4", "text of tarnix_event as utf8mb4"};
  for (const char* column : {"column tarnix_claim.server_login", "column tarnix_claim.server_time_utc",
                             "column tarnix_event.server_login", "column tarnix_event.server_time_utc"}) {
    expected.emplace_back(column);
  }
  for (const std::string& part : FreshParts()) {
    if (!part.starts_with("table tarnix_claim") && !part.starts_with("table tarnix_event")) {
      if (part == "table tarnix_truncate_guard" || part.starts_with("rule")) continue;
      expected.push_back(part);
    }
  }
  expected.emplace_back("dropped index tarnix_event_claim, which tarnix_event_card replaces");
  for (const std::string& part : FreshParts()) {
    if (part == "table tarnix_truncate_guard" || part.starts_with("rule")) expected.push_back(part);
  }
  EXPECT_EQ(upgrade.made, expected);
  EXPECT_TRUE(upgrade.oldRowsKeepNull);
  EXPECT_TRUE(again.made.empty());
  // The upgraded catalog must equal the fresh one, text for text.
  EXPECT_EQ(Catalog(database_), Catalog(database_ + "_fresh"));
  // The old rows keep no login or server time: 3 event rows and 2 claim rows have both null.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM tarnix_event WHERE server_login IS NULL AND server_time_utc IS NULL; "
                  "SELECT COUNT(*) FROM tarnix_claim WHERE server_login IS NULL AND server_time_utc IS NULL"),
            "3\n2\n");
  ASSERT_TRUE(issued);
  EXPECT_EQ(issued->earlier().computer, "old-desk");
  EXPECT_TRUE(issued->earlier().written);
  // The account name with characters beyond ASCII comes back unchanged from the upgraded columns.
  EXPECT_EQ(Query("SELECT account FROM tarnix_event WHERE card_number = 260 AND outcome = 'written'"),
            "zoë.中村.𝔞\n");
  // Card 259's old open claim, which has no login, still holds its identity.
  EXPECT_TRUE(Refusal(desk, old));
}

// The SQL blocks of the administrator's documentation, by the words after
// "```sql", whitespace made single spaces.
std::string DocumentedBlock(const std::string& label) {
  // Reads the file named by REGISTER_DOCUMENT line by line. A line opening "```sql LABEL" starts a
  // block, and the next bare "```" returns the lines between with their newlines. An unknown
  // label, or a block never closed, marks the test failed and gives "".
  std::ifstream document(REGISTER_DOCUMENT);
  std::optional<std::string> block;
  for (std::string line; std::getline(document, line);) {
    // A block may be indented under a list item.
    const std::string fence = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    if (fence == "```sql " + label) {
      block = "";
    } else if (fence == "```" && block) {
      return *block;
    } else if (block) {
      *block += line + "\n";
    }
  }
  ADD_FAILURE() << "docs/register.md has no SQL block " << label;
  return "";
}

std::string EngineBlock(const std::string& what) {
  // Labels carry the engine first, for example "postgresql tables".
  return DocumentedBlock((TestServer::Get().IsMariaDb() ? "mariadb " : "postgresql ") + what);
}

// Drops '--' comments to the end of their line and turns each run of whitespace into one space,
// with none at the start. For example, "CREATE  TABLE\n  t -- note\n(" gives "CREATE TABLE t (". A
// single trailing space may remain.
std::string SingleSpaced(const std::string& text) {
  std::string spaced;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "--") == 0) {
      // Stopping just before the newline lets the loop's increment land on it, so the newline
      // counts as whitespace; with no newline, the scan ends at the text's end.
      at = std::min(text.find('\n', at), text.size()) - 1;  // a comment, to the end of its line
    } else if (!std::isspace(static_cast<unsigned char>(text[at]))) {
      spaced += text[at];
    } else if (!spaced.empty() && spaced.back() != ' ') {
      spaced += ' ';
    }
  }
  return spaced;
}

// The desks' role and a login in it, as the documentation makes them by
// hand: the role and logins once a server (they are the server's, not a
// database's), the grants in each database by the tables' owner.
std::string DocumentedDesk(const std::string& database) {
  const std::string roles = TestServer::Get().IsMariaDb()
                                ? "SELECT COUNT(*) FROM mysql.user WHERE user = 'tarnix_desk'"
                                : "SELECT COUNT(*) FROM pg_roles WHERE rolname = 'tarnix_desk'";
  // The roles block runs only where the role is missing, since roles belong to the whole server
  // and an earlier test may have made them.
  if (TestServer::Query(database, roles) == "0\n") TestServer::Query(database, EngineBlock("roles"));
  // The grants block runs as the owner, in this database.
  const auto [granted, words] = TestServer::QueryAs(database, TestServer::Get().Owner(),
                                                    TestServer::Get().OwnerPassword(), EngineBlock("grants"));
  EXPECT_TRUE(granted) << words;
  return TestServer::Get().Connection(database, "desk_front_office", "change-this-password");
}

TEST_F(RegisterServerTest, TheDocumentedTablesAreTheProgramsAndOnlyTheOwnerMayChangeHistory) {
  const std::string tables = EngineBlock("tables");
  // Each CREATE of the program's schema must appear in the documented tables block, both sides
  // with comments dropped and whitespace made single.
  for (const SchemaPart& part : RegisterSchema(ServerEngineNamed(TestServer::Get().EngineName()))) {
    for (const std::string_view statement : part.statements) {
      if (!statement.starts_with("CREATE")) continue;  // the upgrade's own
      EXPECT_NE(SingleSpaced(tables).find(SingleSpaced(std::string(statement))), std::string::npos) << statement;
    }
  }
  // The administrator makes the tables as their owner, by hand, as
  // documented.
  const auto [made, words] = QueryAsOwner(tables);
  ASSERT_TRUE(made) << words;
  const std::string desk = DocumentedDesk(database_);

  // Init on tables made by hand from the documentation has nothing to make.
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
  EXPECT_TRUE(init.made.empty());
  EXPECT_EQ(deskCheck.problem, "");
  // The desk login may write but cannot change history; the owner can, and its check lists all six
  // changes and warns against handing that account to the desks.
  EXPECT_TRUE(deskCheck.writable);
  EXPECT_TRUE(deskCheck.rulesEnforced);
  EXPECT_TRUE(deskCheck.historyProtected);
  EXPECT_TRUE(deskCheck.warnings.empty());
  EXPECT_TRUE(ownerCheck.writable);
  EXPECT_FALSE(ownerCheck.historyProtected);
  const std::vector<std::string> everything = {"UPDATE tarnix_claim", "DELETE tarnix_claim", "TRUNCATE tarnix_claim",
                                               "UPDATE tarnix_event", "DELETE tarnix_event", "TRUNCATE tarnix_event"};
  EXPECT_EQ(ownerCheck.historyChanges, everything);
  EXPECT_EQ(ownerCheck.problem, HistoryNotProtectedWords(everything));
  EXPECT_NE(ownerCheck.problem.find("do not give this account to the desks"), std::string::npos);
  EXPECT_TRUE(refusal);
  // The checks left no row behind, and the owner's TRUNCATE emptied nothing.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM tarnix_claim; SELECT COUNT(*) FROM tarnix_event"), "1\n2\n");
  // The claim carries the desk's login as the server knows it, as user@host on MariaDB.
  EXPECT_EQ(Query("SELECT server_login FROM tarnix_claim"),
            IsMariaDb() ? "desk_front_office@127.0.0.1\n" : "desk_front_office\n");

  TestServer::Run("database", database_ + "_empty");
  // On an empty database the desk login cannot make the tables: init reports a problem and made
  // nothing.
  const RegisterInit deskInit =
      InitRegister(TestServer::Get().Connection(database_ + "_empty", "desk_front_office", "change-this-password"));
  EXPECT_NE(deskInit.problem, "");
  EXPECT_TRUE(deskInit.made.empty());
}

// What a desk's login may try by hand, typing SQL to the server: each is
// refused, and changes nothing the register decides by.
struct Forgery {
  const char* name;
  const char* sql;
  std::vector<std::string> refusal;  // the server says one of these
};

// The two servers' wordings of a missing privilege.
const std::vector<std::string> kNoRight = {"permission denied", "command denied"};

// Each forgery meets one rule: the server-set columns, closing another login's claim, a claim
// without its started row, an attempt past the next, a second outcome, and a started row for
// someone else's claim. Cards 1 and 2 are those the test sets up; cards 3 and 4 are free.
const Forgery kForgeries[] = {
    {"a row giving its own login",
     "INSERT INTO tarnix_event (event_time, computer, account, command, card_format, facility, card_number, "
     "outcome, server_login) VALUES ('2026-01-01T00:00:00+00:00', 'desk-1', 'alice', 'read', 26, 5, 1, 'read', "
     "'desk_back_office')",
     kNoRight},
    {"a row giving its own server time",
     "INSERT INTO tarnix_event (event_time, computer, account, command, card_format, facility, card_number, "
     "outcome, server_time_utc) VALUES ('2026-01-01T00:00:00+00:00', 'desk-1', 'alice', 'read', 26, 5, 1, 'read', "
     "'2020-01-01 00:00:00')",
     kNoRight},
    {"an outcome for another login's claim, still unfinished",
     "INSERT INTO tarnix_event (event_time, computer, account, command, card_format, facility, card_number, "
     "locked, outcome, attempt) VALUES ('2026-01-01T00:00:00+00:00', 'desk-2', 'bob', 'write', 26, 5, 2, 0, "
     "'refused', 1)",
     {"an outcome closes only a claim of the same login"}},
    {"a claim with no started row",
     "INSERT INTO tarnix_claim (card_format, facility, card_number, attempt) VALUES (26, 5, 3, 1)",
     {"a claim is taken with its started row"}},
    {"an attempt that is not the next, with its started row",
     "START TRANSACTION;\n"
     "INSERT INTO tarnix_event (event_time, computer, account, command, card_format, facility, card_number, "
     "locked, outcome, attempt) VALUES ('2026-01-01T00:00:00+00:00', 'desk-1', 'alice', 'write', 26, 5, 4, 0, "
     "'started', 2147483647);\n"
     "INSERT INTO tarnix_claim (card_format, facility, card_number, attempt) VALUES (26, 5, 4, 2147483647);\n"
     "COMMIT;",
     {"a claim takes the next attempt of its identity"}},
    {"a second outcome for a claim closed already",
     "INSERT INTO tarnix_event (event_time, computer, account, command, card_format, facility, card_number, "
     "locked, outcome, attempt) VALUES ('2026-01-01T00:00:00+00:00', 'desk-1', 'alice', 'write', 26, 5, 1, 0, "
     "'refused', 1)",
     {"a claim is closed once"}},
    {"a started row for another login's claim",
     "INSERT INTO tarnix_event (event_time, computer, account, command, card_format, facility, card_number, "
     "locked, outcome, attempt) VALUES ('2026-01-01T00:00:00+00:00', 'desk-1', 'alice', 'write', 26, 5, 2, 0, "
     "'started', 1)",
     {"a started row comes before its claim", "a started row is taken with its claim"}},
};

bool SaysOneOf(const std::string& text, const std::vector<std::string>& words) {
  // True when any of the words appears in the text; an empty list never matches.
  return std::ranges::any_of(words, [&](const std::string& word) { return text.find(word) != std::string::npos; });
}

TEST_F(RegisterServerTest, ADesksLoginCannotBendTheHistoryByHand) {
  Init();
  const std::string frontOffice = DocumentedDesk(database_);
  // A second desk login in the same role, made once per server like the role itself.
  const std::string backOffice = [&] {
    const std::string login = "desk_back_office";
    if (Query(IsMariaDb() ? "SELECT COUNT(*) FROM mysql.user WHERE user = 'desk_back_office'"
                          : "SELECT COUNT(*) FROM pg_roles WHERE rolname = 'desk_back_office'") == "0\n") {
      Query(IsMariaDb() ? "CREATE USER 'desk_back_office'@'%' IDENTIFIED BY 'back'; GRANT tarnix_desk TO "
                          "'desk_back_office'@'%'; SET DEFAULT ROLE tarnix_desk FOR 'desk_back_office'@'%';"
                        : "CREATE ROLE desk_back_office LOGIN PASSWORD 'back' IN ROLE tarnix_desk;");
    }
    return TestServer::Get().Connection(database_, login, "back");
  }();
  // Card 1 written by the front office; card 2 being written by the back
  // office, its outcome to come.
  SharedRegister front(frontOffice);
  const CardEvent first = StartedWrite(Wg26(5, 1), "desk-1", "alice");
  front.Append(first);
  front.Append(OutcomeOf(first, CardOutcome::Written));
  SharedRegister back(backOffice);
  back.Append(StartedWrite(Wg26(5, 2), "desk-2", "bob"));

  for (const Forgery& forgery : kForgeries) {
    SCOPED_TRACE(forgery.name);
    const auto [ok, words] = TestServer::QueryAs(database_, "desk_front_office", "change-this-password", forgery.sql);
    EXPECT_FALSE(ok) << words;
    EXPECT_TRUE(SaysOneOf(words, forgery.refusal)) << words;
  }
  // A row a desk may add with no claim: another desk's names, and
  // written. The server signs it with the real login and time.
  const auto [inserted, insertWords] =
      TestServer::QueryAs(database_, "desk_front_office", "change-this-password",
                          "INSERT INTO tarnix_event (event_time, computer, account, command, card_format, facility, "
                          "card_number, locked, outcome) VALUES ('2026-01-01T00:00:00+00:00', 'desk-2', 'bob', "
                          "'write', 26, 5, 7, 0, 'written')");
  ASSERT_TRUE(inserted) << insertWords;

  // The refused attempt's started row went with its transaction.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM tarnix_event WHERE card_number IN (3, 4)"), "0\n");
  EXPECT_EQ(Query("SELECT computer, server_login FROM tarnix_event WHERE card_number = 7"),
            IsMariaDb() ? "desk-2|desk_front_office@127.0.0.1\n" : "desk-2|desk_front_office\n");
  // Still only the two claims of cards 1 and 2.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM tarnix_claim"), "2\n");
  // Nothing the register decides by moved: card 2 is still being written
  // at the back office, card 1 issued; cards 3, 4 and 7 free.
  const std::optional<IdentityAlreadyIssued> beingWritten = Refusal(front, StartedWrite(Wg26(5, 2), "desk-1", "alice"));
  ASSERT_TRUE(beingWritten);
  EXPECT_EQ(beingWritten->earlier().computer, "desk-2");
  EXPECT_FALSE(beingWritten->earlier().written);
  EXPECT_TRUE(Refusal(front, StartedWrite(Wg26(5, 1), "desk-1", "alice")));
  // Cards 3, 4 and 7 are each claimed now, at attempt 1, showing that neither the forgeries nor
  // the signed row of card 7 left a claim.
  for (const std::uint64_t free : {3, 4, 7}) {
    SCOPED_TRACE(free);
    EXPECT_FALSE(Refusal(front, StartedWrite(Wg26(5, free), "desk-1", "alice")));
  }
  EXPECT_EQ(Query("SELECT card_number, attempt FROM tarnix_claim WHERE card_number > 2 ORDER BY card_number"),
            "3|1\n4|1\n7|1\n");
}

// The documented query for the period from `from` to `to`, in UTC.
std::string PeriodQuery(std::chrono::sys_seconds from, std::chrono::sys_seconds to) {
  // Swaps the documented block's two example times for the given bounds in UTC, as YYYY-MM-DD
  // HH:MM:SS; an example not found marks the test failed and that bound stays as written.
  std::string sql = DocumentedBlock("query period");
  const auto utc = [](std::chrono::sys_seconds time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    // gmtime_r converts in UTC whatever the machine's time zone.
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return std::string(text);
  };
  for (const auto& [example, time] : {std::pair{"2026-12-01 00:00:00", from}, std::pair{"2027-01-01 00:00:00", to}}) {
    const std::size_t at = sql.find(example);
    EXPECT_NE(at, std::string::npos) << example;
    if (at != std::string::npos) sql.replace(at, std::strlen(example), utc(time));
  }
  return sql;
}

// Every time of the server's in the text (2026-12-13 17:34:26.108202, its
// fraction optional) as "T". Scanned by hand: GCC 12's std::regex trips its
// own uninitialised-use warning in the sanitised build.
std::string WithoutTimes(const std::string& text) {
  // A shape of digits and separators; the space in it also matches 'T', so times written with T
  // are masked too.
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto timeAt = [&](std::size_t at) {
    // With fewer characters left than the shape, no time can start here.
    if (text.size() - at < kShape.size()) return false;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
      const char c = text[at + i];
      const bool fits = kShape[i] == 'd' ? isDigit(c) : kShape[i] == ' ' ? c == ' ' || c == 'T' : c == kShape[i];
      if (!fits) return false;
    }
    return true;
  };
  std::string result;
  for (std::size_t at = 0; at < text.size();) {
    if (!timeAt(at)) {
      result += text[at++];
      continue;
    }
    result += 'T';
    at += kShape.size();
    // A fraction is consumed only when a dot is followed by a digit, so "17:34:26.108202|x" gives
    // "T|x" while a dot after a time with no digit stays.
    if (at + 1 < text.size() && text[at] == '.' && isDigit(text[at + 1])) {
      for (++at; at < text.size() && isDigit(text[at]); ++at) {
      }
    }
  }
  return result;
}

TEST_F(RegisterServerTest, TheDocumentedQueriesAnswerWhoIssuedWhatAndWhen) {
  Init();
  // The rows of two desks: WG26
  // 005,00258 written at desk-a, re-issued at desk-b; 259 refused by the
  // reader; 260 written; 261 started and never ended; WG34 1 written.
  SharedRegister deskA(Owner());
  SharedRegister deskB(Owner());
  const auto write = [](SharedRegister& desk, const CardEvent& started, std::optional<CardOutcome> outcome) {
    desk.Append(started);
    if (outcome) desk.Append(OutcomeOf(started, *outcome));
  };
  write(deskA, StartedWrite(Wg26(5, 258), "desk-a", "alice"), CardOutcome::Written);
  write(deskB, StartedWrite(Wg26(5, 258), "desk-b", "bob", CardCommand::Reissue), CardOutcome::Written);
  write(deskA, StartedWrite(Wg26(5, 259), "desk-a", "alice"), CardOutcome::Refused);
  write(deskB, StartedWrite(Wg26(5, 260), "desk-b", "bob"), CardOutcome::WrittenBeepFailed);
  write(deskA, StartedWrite(Wg26(5, 261), "desk-a", "alice"), std::nullopt);
  write(deskA, StartedWrite({34, std::nullopt, 1}, "desk-a", "alice"), CardOutcome::Written);
  const std::string login = IsMariaDb() ? TestServer::Get().Owner() + "@127.0.0.1" : TestServer::Get().Owner();

  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const auto day = std::chrono::days(1);
  // Within a day either side of now each desk counts 2. Desk-a wrote 258 and the WG34 card; desk-b
  // re-issued 258 and wrote 260 with the beep failed. The refused 259 and the open 261 do not
  // count.
  EXPECT_EQ(Query(PeriodQuery(now - day, now + day)), "desk-a|" + login + "|2\ndesk-b|" + login + "|2\n");
  // The day before holds nothing.
  EXPECT_EQ(Query(PeriodQuery(now - 2 * day, now - day)), "");
  // With times masked, the card query gives the written claims in attempt order: desk-a's write,
  // then desk-b's re-issue.
  EXPECT_EQ(WithoutTimes(Query(DocumentedBlock("query card"))),
            "T|" + login + "|desk-a|alice|write|1|written\nT|" + login + "|desk-b|bob|re-issue|2|written\n");
  // Only card 261 is unfinished.
  EXPECT_EQ(WithoutTimes(Query(DocumentedBlock("query unfinished"))),
            "T|" + login + "|desk-a|alice|26|5|261|1\n");
}

// An outcome kept on the desk for a claim of the earlier version's, whose
// claim has no login: the register's rules refuse it whenever it is sent.
// It neither holds back the rows behind it nor is lost.
TEST_F(RegisterServerTest, ARowThatWaitedAndIsRefusedIsKeptAsRefusedAndTheOthersGo) {
  Init();
  const ScratchFolder folder("register-refused");
  const std::filesystem::path waiting = folder.path() / "card-record.waiting-for-register.csv";
  SharedRegister desk(Owner(), [&waiting] { return waiting; });
  const CardEvent earlier = StartedWrite(Wg26(1, 1), "desk", "operator");
  desk.Append(earlier);
  // Clearing server_login on every row makes the claim look like one of the earlier version's.
  Query("UPDATE tarnix_claim SET server_login = NULL; UPDATE tarnix_event SET server_login = NULL");
  const std::string time = LocalTimeText(earlier.time);
  // Two rows are put in the waiting file by hand: card 1's written outcome tied to claim 1, and
  // card 2's closing row with no claim.
  KeepWaiting(waiting, {time, OutcomeOf(earlier, CardOutcome::Written), 1, time});
  const CardEvent unclaimed = OutcomeOf(StartedWrite(Wg26(1, 2), "desk", "operator"), CardOutcome::RegisterUnavailable);
  KeepWaiting(waiting, {time, unclaimed, std::nullopt, ""});
  CardEvent read = OutcomeOf(earlier, CardOutcome::Read);
  read.command = CardCommand::Read;
  read.lock.reset();

  desk.Append(read);

  // One row was sent; the other was refused and counted apart.
  EXPECT_EQ(desk.TakeRowsSentLater(), 1u);
  EXPECT_EQ(desk.TakeRowsRefused(), 1u);
  EXPECT_EQ(FileBytes(waiting), "");
  // The refused row goes to the file RefusedRowsPath names, whose header gains a column for the
  // server's reason.
  const std::string refused = FileBytes(RefusedRowsPath(waiting));
  EXPECT_NE(refused.find(",Claim,Claimed at,Refused by the register\r\n"), std::string::npos) << refused;
  // The server's own words, as its driver gives them.
  EXPECT_NE(refused.find(",write,WG26,1,1,no,written,,1," + time + ","), std::string::npos) << refused;
  EXPECT_NE(refused.find("an outcome closes only a claim of the same login"), std::string::npos) << refused;
  // Card 1's claim stays open with only its started row; card 2's row and the read went in.
  EXPECT_EQ(Query("SELECT card_number, attempt, outcome FROM tarnix_event ORDER BY card_number, outcome"),
            "1||read\n1|1|started\n2||not written, register unavailable\n");
}

// Runs the issuing program (register_issuer) of one desk.
FILE* StartDesk(const std::string& connection, const std::string& computer) {
  // Each desk issues cards 1 to 500 of facility 9; the connection text is wrapped in single quotes
  // for the shell.
  const std::string line = std::string(REGISTER_ISSUER) + " '" + connection + "' " + computer + " 1 500";
  return popen(line.c_str(), "r");
}

std::string OutputOf(FILE* desk) {
  std::string text;
  char buffer[256];
  // Reads to the end of the output before pclose, which waits for the program and gives its exit
  // status; 0 is expected.
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, desk)) > 0;) text.append(buffer, read);
  EXPECT_EQ(pclose(desk), 0) << text;
  return text;
}

TEST_F(RegisterServerTest, TwoDesksIssuingTheSameRunAtOnceNeverClaimAnIdentityTwice) {
  Init();
  // Both desks start before either's output is read, so they run at the same time.
  FILE* deskA = StartDesk(Owner(), "desk-a");
  FILE* deskB = StartDesk(Owner(), "desk-b");
  int claimedA = 0, refusedA = 0, claimedB = 0, refusedB = 0;
  std::istringstream(OutputOf(deskA)) >> claimedA >> refusedA;
  std::istringstream(OutputOf(deskB)) >> claimedB >> refusedB;

  // Each of the 500 identities is claimed by exactly one desk and refused to the other, so claims
  // and refusals each sum to 500.
  EXPECT_EQ(claimedA + claimedB, 500);
  EXPECT_EQ(refusedA + refusedB, 500);
  // One claim per card, all at attempt 1.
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
  // Every refusal's row has no attempt.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM tarnix_event WHERE outcome = 'not written, already issued' AND attempt "
                  "IS NULL"),
            "500\n");
}

TEST_F(RegisterServerTest, ADataSourceIsNamedByItsNameAlone) {
  Init();
  const std::filesystem::path ini = std::filesystem::temp_directory_path() / ("tarnix-" + database_ + ".odbc.ini");
  const TestServer& server = TestServer::Get();
  if (server.IsMariaDb()) {
    std::ofstream(ini) << "[TarnixRegister]\nDriver=MariaDB Unicode\nServer=127.0.0.1\nPort=" << server.Port()
                       << "\nDatabase=" << database_ << "\nUser=" << server.Owner()
                       << "\nPassword=" << server.OwnerPassword() << "\n";
  } else {
    std::ofstream(ini) << "[TarnixRegister]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" << server.Port()
                       << "\nDatabase=" << database_ << "\nUsername=" << server.Owner()
                       << "\nPassword=" << server.OwnerPassword() << "\n";
  }
  // ODBCINI points unixODBC at a data source file made for this test.
  setenv("ODBCINI", ini.c_str(), 1);
  SharedRegister desk("TarnixRegister");
  desk.Append(StartedWrite(Wg26(1, 1), "desk", "operator"));
  SharedRegister missing("NoSuchRegister");
  const JournalError failure = AppendFailure(missing, StartedWrite(Wg26(1, 2), "desk", "operator"));
  std::filesystem::remove(ini);

  // A bare name is taken as a data source name and shown as DSN=name.
  EXPECT_EQ(desk.name(), "DSN=TarnixRegister");
  EXPECT_EQ(StartedRows(1), "1|write\n");
  EXPECT_EQ(failure.where(), "DSN=NoSuchRegister");
  // The expectation is for a 64-bit test binary.
  EXPECT_TRUE(failure.why().starts_with("no ODBC data source or driver of that name is set up for 64-bit programs"))
      << failure.why();
}

TEST_F(RegisterServerTest, TheCheckNamesTheDriversInstalled) {
  const RegisterCheck check = CheckRegister("Driver={No Such Driver};Server=127.0.0.1");

  // The installed drivers listed include the one the test server uses, though the driver named in
  // the connection text is missing.
  EXPECT_NE(std::find(check.installedDrivers.begin(), check.installedDrivers.end(), TestServer::Get().Driver()),
            check.installedDrivers.end());
  EXPECT_FALSE(check.reachable);
  EXPECT_TRUE(check.problem.starts_with("no ODBC data source or driver of that name")) << check.problem;
  // The problem quotes the missing driver's name.
  EXPECT_NE(check.problem.find("No Such Driver"), std::string::npos) << check.problem;
}

TEST_F(RegisterServerTest, TheCheckSaysWhenNoDriverOfThisWidthIsInstalled) {
  // unixODBC reads its settings once a process: this test's are empty.
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / ("tarnix-" + database_ + "-no-drivers");
  std::filesystem::create_directories(empty);
  // An empty folder as ODBCSYSINI gives unixODBC no driver settings, so no drivers are listed.
  setenv("ODBCSYSINI", empty.c_str(), 1);
  const RegisterCheck check = CheckRegister(Owner());
  std::filesystem::remove_all(empty);

  EXPECT_TRUE(check.installedDrivers.empty());
  EXPECT_FALSE(check.reachable);
  EXPECT_EQ(check.problem, NoDriverOfThisWidthWords());
}

}  // namespace
}  // namespace tarnix
