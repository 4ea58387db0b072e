/*
 * Checks how ODBC diagnostic records become a problem kind and then words for the operator.
 * SQLSTATEs alone go through ProblemOf and ConnectProblemOf. Native error numbers go through
 * ConnectProblem and through ProblemOn with an engine from ServerEngineNamed. A dropped connection
 * is judged by ConnectionLost, and the finished message comes from RegisterProblemWords. Records
 * builds diagnostics from a list of states, so the table-driven cases need only give states. Each
 * table loop names its row with SCOPED_TRACE, so a failing expectation points at the case that
 * broke.
 */
#include "odbc_error.h"

#include <gtest/gtest.h>

#include "register_messages.h"
#include "server_engines.h"

namespace tarnix {
namespace {

// Each record gets native error 0 and text built from its state, so the cases that use it differ
// only by SQLSTATE; an empty list yields no records at all.
std::vector<OdbcDiagnostic> Records(std::initializer_list<const char*> states) {
  std::vector<OdbcDiagnostic> records;
  for (const char* state : states) records.push_back({state, 0, std::string("words of ") + state});
  return records;
}

// One row of the table: the states in the order a driver would report them, and the problem
// expected from them.
struct StateCase {
  std::initializer_list<const char*> states;
  OdbcProblem problem;
};

// HYT00, 57014 and 57P01 (timeouts and cancels) all count as ServerUnreachable here. 01000 before
// 08S01 shows a warning is passed over for a later known state. 01000 alone, an unknown state such
// as 42601, and no records at all each give Other.
const StateCase kStateCases[] = {
    {{"08001"}, OdbcProblem::ServerUnreachable},
    {{"01000", "08S01"}, OdbcProblem::ServerUnreachable},
    {{"HYT00"}, OdbcProblem::ServerUnreachable},
    {{"57014"}, OdbcProblem::ServerUnreachable},
    {{"57P01"}, OdbcProblem::ServerUnreachable},
    {{"28000"}, OdbcProblem::LoginRefused},
    {{"42S02"}, OdbcProblem::TablesMissing},
    {{"42P01"}, OdbcProblem::TablesMissing},
    {{"42S22"}, OdbcProblem::TablesOutOfDate},
    {{"42703"}, OdbcProblem::TablesOutOfDate},
    {{"TX001"}, OdbcProblem::RuleRefused},
    {{"42501"}, OdbcProblem::PermissionDenied},
    {{"IM002"}, OdbcProblem::DriverNotFound},
    {{"IM003"}, OdbcProblem::DriverNotFound},
    {{"IM014"}, OdbcProblem::DriverNotFound},
    {{"23000"}, OdbcProblem::DesksCollided},
    {{"23505"}, OdbcProblem::DesksCollided},
    {{"40001"}, OdbcProblem::DesksCollided},
    {{"42601"}, OdbcProblem::Other},
    {{"01000"}, OdbcProblem::Other},
    {{}, OdbcProblem::Other},
};

TEST(OdbcErrorTest, TellsTheProblemByTheFirstKnownState) {
  for (const StateCase& test : kStateCases) {
    // An empty list has no first state to name, so the trace reads "none".
    SCOPED_TRACE(test.states.size() > 0 ? *test.states.begin() : "none");
    EXPECT_EQ(ProblemOf(Records(test.states)), test.problem);
  }
}

// Unlike ProblemOf, a connect whose records hold only the 01000 warning is expected to read as
// DriverNotFound. A known state after the warning still decides, and no records at all stays
// Other.
TEST(OdbcErrorTest, AConnectThatOnlyWarningsReportFailedToLoadTheDriver) {
  EXPECT_EQ(ConnectProblemOf(Records({"01000"})), OdbcProblem::DriverNotFound);
  EXPECT_EQ(ConnectProblemOf(Records({"01000", "08001"})), OdbcProblem::ServerUnreachable);
  EXPECT_EQ(ConnectProblemOf(Records({})), OdbcProblem::Other);
}

// What makes a desk connect again and run its command once more: a
// connection that was up and is gone, each driver saying so in its way;
// never a timeout, nor a refusal.
TEST(OdbcErrorTest, AConnectionLostIsToldFromATimeoutOrARefusal) {
  const ServerEngine* postgres = ServerEngineNamed("PostgreSQL");
  const ServerEngine* mariaDb = ServerEngineNamed("MariaDB");
  // Each case pairs one diagnostic with the engine the desk talks to (nullptr for none) and
  // whether it counts as lost. 57P01 counts only with PostgreSQL given, and native 2006 only with
  // MariaDB, so the same state or number under another engine is not taken as a lost connection.
  const struct {
    OdbcDiagnostic diagnostic;
    const ServerEngine* engine;
    bool lost;
  } cases[] = {
      {{"08S01", 35, "SQLExecDirectW unable due to the connection lost"}, nullptr, true},
      {{"08003", 0, "connection not open"}, mariaDb, true},
      {{"57P01", 35, "FATAL: terminating connection due to administrator command"}, postgres, true},
      {{"57P01", 35, "another server's state of its own"}, nullptr, false},
      {{"57014", 1, "ERROR: canceling statement due to statement timeout"}, postgres, false},
      {{"HY000", 5014, "Write error: Broken pipe (32)"}, mariaDb, true},
      {{"HY000", 2006, "Server has gone away"}, mariaDb, true},
      {{"HY000", 2006, "another driver's error of that number"}, postgres, false},
      {{"HYT00", 0, "timeout expired"}, mariaDb, false},
      {{"23505", 1, "duplicate key value"}, postgres, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.diagnostic.text);
    // Every case passes Other as the problem and SQLExecDirect as the call, so only the diagnostic
    // and the engine differ between cases.
    EXPECT_EQ(ConnectionLost(OdbcError(OdbcProblem::Other, {test.diagnostic}, "SQLExecDirect"), test.engine),
              test.lost);
  }
}

// Where a driver says HY000 whatever happened, its native error tells:
// MariaDB's for a server that cannot be reached, a refused login, a lock or
// statement given up at the time limit. Only the engine's own numbers count
// once a server has answered.
TEST(OdbcErrorTest, ANativeErrorTellsWhatAGeneralStateDoesNot) {
  const ServerEngine* postgres = ServerEngineNamed("PostgreSQL");
  const ServerEngine* mariaDb = ServerEngineNamed("MariaDB");
  // Each case gives one diagnostic, the problem expected when it comes from a connect, an engine,
  // and the problem expected when it comes from a statement on that engine. 1045 is a refused
  // login only at connect. 1205 and 1969 read as a timeout only from a statement on MariaDB. The
  // same 1205 under PostgreSQL, and 1644, stay Other.
  const struct {
    OdbcDiagnostic diagnostic;
    OdbcProblem atConnect;
    const ServerEngine* engine;
    OdbcProblem atStatement;
  } cases[] = {
      {{"HY000", 2002, "Can't connect to server on '127.0.0.1' (115)"}, OdbcProblem::ServerUnreachable, mariaDb,
       OdbcProblem::ServerUnreachable},
      {{"HY000", 1045, "Access denied for user 'desk'@'localhost'"}, OdbcProblem::LoginRefused, mariaDb,
       OdbcProblem::Other},
      {{"HY000", 1205, "Lock wait timeout exceeded; try restarting transaction"}, OdbcProblem::Other, mariaDb,
       OdbcProblem::ServerUnreachable},
      {{"70100", 1969, "Query execution was interrupted (max_statement_time exceeded)"}, OdbcProblem::Other, mariaDb,
       OdbcProblem::ServerUnreachable},
      {{"HY000", 1205, "another driver's error of that number"}, OdbcProblem::Other, postgres, OdbcProblem::Other},
      {{"HY000", 1644, "a rule with a state of its own"}, OdbcProblem::Other, mariaDb, OdbcProblem::Other},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.diagnostic.text);
    // ConnectProblem takes no engine, so the connect column is the same whichever engine the case
    // names.
    EXPECT_EQ(ConnectProblem({test.diagnostic}), test.atConnect);
    EXPECT_EQ(ProblemOn(test.engine, {test.diagnostic}), test.atStatement);
  }
}

TEST(OdbcErrorTest, GivesTheDriversWordsOnOneLineWhereTheyTellMore) {
  // Five errors cover the forms the words take: a reachability problem with driver text, a known
  // problem with fixed advice, an unknown one quoting the driver, a call that left no records, and
  // a driver manager that could not be loaded, whose record has an empty state.
  const OdbcError unreachable(OdbcProblem::ServerUnreachable,
                              {{"01000", 0, "a warning"},
                               {"08001", 101,
                                "connection to server failed: Connection refused\n\tIs the server "
                                "running on that host?\n"}},
                              "SQLDriverConnect");
  const OdbcError tablesMissing(OdbcProblem::TablesMissing, {{"42P01", 1, "relation does not exist"}}, "SQLExecDirect");
  const OdbcError other(OdbcProblem::Other, {{"42601", 1, "ERROR: syntax error for hunter2;\n"}}, "SQLExecDirect");
  const OdbcError silent(OdbcProblem::Other, {}, "SQLFetch");
  const OdbcError noDriverManager(OdbcProblem::NoDriverManager,
                                  {{"", 0, "odbc32.dll could not be loaded: The specified module could not be found"}},
                                  "loading the driver manager");

  // The warning record is left out. The 08001 text has its newline and tab turned into single
  // spaces and its trailing newline dropped, and its state is appended as "(SQLSTATE 08001)".
  EXPECT_EQ(RegisterProblemWords(unreachable, {}),
            "the register's server cannot be reached, refused the connection or did not answer in time (connection to "
            "server failed: "
            "Connection refused Is the server running on that host? (SQLSTATE 08001))");
  // A TablesMissing error gets only the fixed advice, with none of the driver's text.
  EXPECT_EQ(RegisterProblemWords(tablesMissing, {}), "the register has no tables yet: run `tarnix-cli register init`");
  // Any text listed in the second argument is replaced by *** wherever it occurs in the driver's
  // words; the trailing semicolon and newline are not kept.
  EXPECT_EQ(RegisterProblemWords(other, {"hunter2"}),
            "the register's driver says: ERROR: syntax error for *** (SQLSTATE 42601)");
  // With no records, the words fall back to naming the failed call, here SQLFetch.
  EXPECT_EQ(RegisterProblemWords(silent, {}),
            "the register's driver says: SQLFetch failed and the driver gave no reason");
  // The empty state gives no SQLSTATE suffix, and the loader's message is quoted whole in
  // parentheses.
  EXPECT_EQ(RegisterProblemWords(noDriverManager, {}),
            "this computer's ODBC driver manager cannot be used (odbc32.dll could not be loaded: The specified module "
            "could not be found)");
}

TEST(OdbcErrorTest, ADriverNotFoundNamesTheWidthAndItsAdministrator) {
  const std::string words =
      RegisterProblemWords(OdbcError(OdbcProblem::DriverNotFound, Records({"IM002"}), "SQLDriverConnect"), {});
  // The expected width follows the pointer size of this test binary: 4 bytes gives 32-bit,
  // anything else 64-bit.
  const std::string width = sizeof(void*) == 4 ? "32-bit" : "64-bit";
  EXPECT_TRUE(words.starts_with("no ODBC data source or driver of that name is set up for " + width +
                                " programs on this computer: this program is " + width + " and needs a " + width +
                                " ODBC driver and data source"))
      << words;
#if defined(_WIN32)
  // Only on Windows is the ODBC administrator of that width named as well.
  EXPECT_NE(words.find("set up with the " + width + " ODBC administrator"), std::string::npos) << words;
#endif
}

}  // namespace
}  // namespace tarnix
