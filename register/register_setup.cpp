#include "register_setup.h"

#include <chrono>
#include <memory>

#include "card_journal.h"
#include "connection_text.h"
#include "local_time.h"
#include "odbc_error.h"
#include "odbc_handles.h"
#include "register_messages.h"
#include "register_rows.h"
#include "register_sql.h"

namespace tarnix {

namespace {

// Whether a table is there as the program uses it. A failed statement ends
// the transaction on some servers, so each probe gets one of its own.
bool TablePresent(OdbcConnection& connection, const RegisterTable& table) {
  OdbcStatement statement(connection);
  try {
    statement.Execute(table.probe);
    connection.Rollback();
    return true;
  } catch (const OdbcError& error) {
    if (error.problem() != OdbcProblem::TablesMissing) throw;
    connection.Rollback();
    return false;
  }
}

// A row as a desk would insert it, keyed where no card can be (format 0).
CardEvent ProbeEvent() {
  CardEvent event;
  event.time = std::chrono::system_clock::now();
  event.computer = "register check";
  event.account = "register check";
  event.command = CardCommand::Write;
  event.card = CardFields{0, std::nullopt, 0};
  event.lock = false;
  event.outcome = CardOutcome::Started;
  return event;
}

// A claim and its started row, looked up and inserted as Append does, and
// rolled back.
void TryClaim(OdbcConnection& connection) {
  OdbcStatement statement(connection);
  const CardEvent event = ProbeEvent();
  const ClaimKey key = ClaimKeyOf(*event.card);
  statement.Execute(kLastAttempt, LastAttemptValues(key));
  statement.Execute(kIdentityClaimEvents, IdentityClaimEventsValues(key));
  statement.Execute(kInsertClaim, ClaimValues(key, 0));
  const std::string time = LocalTimeText(event.time);
  statement.Execute(kEventCount, EventCountValues(time, event, 0));
  statement.Execute(kInsertEvent, EventValues(time, event, 0));
  connection.Rollback();
}

// Whether every UPDATE and DELETE of the register is refused to this
// account; each is tried on no row, and rolled back.
bool HistoryProtected(OdbcConnection& connection) {
  bool everyOneRefused = true;
  for (const std::string_view rewrite : kRewrites) {
    OdbcStatement statement(connection);
    try {
      statement.Execute(rewrite);
      everyOneRefused = false;
    } catch (const OdbcError& error) {
      if (error.problem() != OdbcProblem::PermissionDenied) throw;
    }
    connection.Rollback();
  }
  return everyOneRefused;
}

std::string WithVersion(const std::string& name, const std::string& version) {
  return version.empty() ? name : name + " " + version;
}

}  // namespace

RegisterInit InitRegister(std::string_view connection) {
  RegisterInit result;
  result.name = RegisterName(connection);
  const std::string connectionString = ConnectionString(connection);
  try {
    const OdbcEnvironment environment;
    OdbcConnection session(environment, connectionString, std::chrono::steady_clock::now() + kRegisterTimeLimit);
    for (const RegisterTable& table : kRegisterTables) {
      if (TablePresent(session, table)) {
        result.tablesFound.emplace_back(table.name);
        continue;
      }
      OdbcStatement statement(session);
      for (const std::string_view creation : table.creation) statement.Execute(creation);
      session.Commit();
      result.tablesCreated.emplace_back(table.name);
    }
  } catch (const OdbcError& error) {
    result.problem = RegisterProblemWords(error, ConnectionSecrets(connectionString));
  }
  return result;
}

RegisterCheck CheckRegister(std::string_view connection) {
  RegisterCheck result;
  result.name = RegisterName(connection);
  const std::string connectionString = ConnectionString(connection);
  std::unique_ptr<OdbcEnvironment> environment;
  try {
    environment = std::make_unique<OdbcEnvironment>();
    result.installedDrivers = environment->Drivers();
    OdbcConnection session(*environment, connectionString, std::chrono::steady_clock::now() + kRegisterTimeLimit);
    result.reachable = true;
    result.driver = WithVersion(session.DriverName(), session.DriverVersion());
    result.server = WithVersion(session.ServerName(), session.ServerVersion());
    for (const RegisterTable& table : kRegisterTables) {
      OdbcStatement(session).Execute(table.probe);
      session.Rollback();
    }
    result.tablesPresent = true;
    TryClaim(session);
    result.writable = true;
    result.historyProtected = HistoryProtected(session);
    if (!result.historyProtected) result.warnings.push_back(HistoryNotProtectedWords());
  } catch (const OdbcError& error) {
    if (error.problem() == OdbcProblem::DriverNotFound && environment && result.installedDrivers.empty()) {
      result.problem = NoDriverOfThisWidthWords();
    } else {
      result.problem = RegisterProblemWords(error, ConnectionSecrets(connectionString));
    }
  }
  return result;
}

}  // namespace tarnix
