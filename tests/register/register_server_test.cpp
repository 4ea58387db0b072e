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
#include "odbc_error.h"
#include "odbc_handles.h"
#include "register_messages.h"
#include "register_setup.h"
#include "register_sql.h"
#include "register_test_events.h"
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

// One identity, claimed first by desk A in some way, then asked for by desk
// B (or A again).
struct ClaimCase {
  const char* name;
  std::optional<CardCommand> earlier;         // none: never claimed
  std::optional<CardOutcome> earlierOutcome;  // none: desk A stopped during the write
  bool sameDesk;
  CardCommand command;
  bool claimed;  // else refused, the refusal describing desk A's claim
};

constexpr CardCommand kWrite = CardCommand::Write;
constexpr CardCommand kReissue = CardCommand::Reissue;

const ClaimCase kClaimCases[] = {
    {"a fresh identity", std::nullopt, std::nullopt, false, kWrite, true},
    {"written at another desk", kWrite, CardOutcome::Written, false, kWrite, false},
    {"written at this desk", kWrite, CardOutcome::Written, true, kWrite, false},
    {"written at another desk, the beep after it failed", kWrite, CardOutcome::WrittenBeepFailed, false, kWrite, false},
    {"a write that never ended at another desk", kWrite, std::nullopt, false, kWrite, false},
    {"a write whose outcome this desk never recorded", kWrite, std::nullopt, true, kWrite, false},
    {"refused by the reader at another desk", kWrite, CardOutcome::Refused, false, kWrite, true},
    {"not written there, the register unavailable", kWrite, CardOutcome::RegisterUnavailable, false, kWrite, true},
    {"a confirmed re-issue of a written card", kWrite, CardOutcome::Written, false, kReissue, true},
    {"a confirmed re-issue of a write that never ended", kWrite, std::nullopt, true, kReissue, true},
    {"a re-issue of an identity never claimed", std::nullopt, std::nullopt, false, kReissue, true},
    {"a plain write of a re-issued card", kReissue, CardOutcome::Written, false, kWrite, false},
};

TEST_F(RegisterServerTest, ClaimsAnIdentityUnlessItsLatestClaimKeepsItIssued) {
  Init();
  SharedRegister deskA(Owner());
  SharedRegister deskB(Owner());
  std::uint64_t number = 0;
  for (const ClaimCase& test : kClaimCases) {
    SCOPED_TRACE(test.name);
    const CardFields card = Wg26(7, ++number);
    // Desk A's names are not ASCII, so the refusal proves the round trip
    // through UTF-16 and the server.
    const CardEvent earlier = StartedWrite(card, "DESK-Ä", "zoë.中村", test.earlier.value_or(kWrite), true);
    if (test.earlier) {
      deskA.Append(earlier);
      if (test.earlierOutcome) deskA.Append(OutcomeOf(earlier, *test.earlierOutcome));
    }
    SharedRegister& desk = test.sameDesk ? deskA : deskB;
    const CardEvent asked = StartedWrite(card, "desk-b", "operator.b", test.command);

    const std::optional<IdentityAlreadyIssued> refusal = Refusal(desk, asked);

    const std::string earlierRow = test.earlier ? "1|" + std::string(CommandWord(*test.earlier)) + "\n" : "";
    if (test.claimed) {
      EXPECT_FALSE(refusal);
      const std::string attempt = test.earlier ? "2" : "1";
      EXPECT_EQ(StartedRows(card.number), earlierRow + attempt + "|" + std::string(CommandWord(test.command)) + "\n");
      EXPECT_EQ(Claims(card.number), test.earlier ? "1\n2\n" : "1\n");
      continue;
    }
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->card(), card);
    EXPECT_EQ(refusal->earlier().time, LocalTimeText(EarlierTime()));
    EXPECT_EQ(refusal->earlier().computer, "DESK-Ä");
    EXPECT_EQ(refusal->earlier().account, "zoë.中村");
    EXPECT_TRUE(refusal->earlier().locked);
    EXPECT_EQ(refusal->earlier().written, test.earlierOutcome.has_value());
    EXPECT_EQ(StartedRows(card.number), earlierRow);
    // The command records the refusal; it must not free the identity.
    desk.Append(OutcomeOf(asked, CardOutcome::AlreadyIssued));
    EXPECT_TRUE(Refusal(desk, asked));
    EXPECT_EQ(Claims(card.number), "1\n");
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

TEST_F(RegisterServerTest, KeepsTheIdentityIssuedWhenTheServerStopsBetweenTheClaimAndTheOutcome) {
  Init();
  SharedRegister desk(Owner());
  const CardEvent write = StartedWrite(Wg26(1, 1), "desk", "operator");
  desk.Append(write);
  TestServer::Halt();
  const JournalError failure = AppendFailure(desk, OutcomeOf(write, CardOutcome::Written));
  TestServer::Resume();

  EXPECT_TRUE(failure.why().starts_with("the register's server cannot be reached")) << failure.why();
  SharedRegister otherDesk(Owner());
  const std::optional<IdentityAlreadyIssued> refusal =
      Refusal(otherDesk, StartedWrite(Wg26(1, 1), "other", "operator"));
  ASSERT_TRUE(refusal);
  EXPECT_FALSE(refusal->earlier().written);
  // The desk connects again for its next card.
  desk.Append(StartedWrite(Wg26(1, 2), "desk", "operator"));
  EXPECT_EQ(StartedRows(2), "1|write\n");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM tarnix_event WHERE card_number = 1"), "1\n");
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
  OdbcConnection connection(environment, desk);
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
