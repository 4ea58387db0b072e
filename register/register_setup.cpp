/*
 * Sets up and checks a card register over ODBC. InitRegister walks the engine's schema parts in
 * order, asks whether each is already there, and runs and commits the statements of each one that
 * is missing. CheckRegister first confirms the tables and columns exist, then stages a claim as a
 * desk would and rolls it back. It then tries each history change and lists the ones the account
 * is not refused. Each helper rolls back its own reads, so one step's transaction never carries
 * into the next.
 */
#include "register_setup.h"

#include <algorithm>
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
#include "server_engines.h"
#include "unicode_text.h"

namespace tarnix {

namespace {

// Whether the driver's catalog lists the name among a table's tables,
// columns or indexes; the column of the catalog's result that holds it.
bool Listed(OdbcConnection& connection, OdbcStatement::CatalogList list, std::string_view table,
            std::string_view name) {
  // 1-based result columns where the ODBC catalog functions SQLTables, SQLColumns and
  // SQLStatistics give the table, column and index name.
  constexpr int kTableName = 3;
  constexpr int kColumnName = 4;
  constexpr int kIndexName = 6;
  const int column = list == OdbcStatement::CatalogList::Tables    ? kTableName
                     : list == OdbcStatement::CatalogList::Columns ? kColumnName
                                                                   : kIndexName;
  OdbcStatement statement(connection);
  statement.Catalog(list, table);
  bool found = false;
  while (statement.Fetch()) {
    // Compared ignoring ASCII case, as servers may list names in upper or lower case; every row is
    // read, so the statement is drained before the rollback.
    if (const std::optional<std::string> listed = statement.TextAt(column); listed && EqualIgnoringAsciiCase(*listed, name)) {
      found = true;
    }
  }
  // Ends the transaction the catalog read may have opened, before the next statement runs.
  connection.Rollback();
  return found;
}

bool TableThere(OdbcConnection& connection, std::string_view table) {
  return Listed(connection, OdbcStatement::CatalogList::Tables, table, table);
}

// Whether the part is as this version wants it.
bool PartThere(OdbcConnection& connection, const SchemaPart& part) {
  switch (part.kind) {
    case SchemaPartKind::Table:
      return TableThere(connection, part.name);
    case SchemaPartKind::Column:
      return Listed(connection, OdbcStatement::CatalogList::Columns, part.table, part.name);
    case SchemaPartKind::Index:
      return Listed(connection, OdbcStatement::CatalogList::Indexes, part.table, part.name);
    case SchemaPartKind::FormerIndex:
      // A former index counts as "there" only once it is gone, so its DROP runs only while the
      // index exists.
      return !Listed(connection, OdbcStatement::CatalogList::Indexes, part.table, part.name);
    case SchemaPartKind::Rule: {
      OdbcStatement statement(connection);
      statement.Execute(part.presence);
      // No row or a NULL count reads as 0, so the part is taken as missing and its statements run.
      const bool there = statement.Fetch() && statement.IntegerAt(1).value_or(0) > 0;
      connection.Rollback();
      return there;
    }
  }
  return false;
}

std::string Described(const SchemaPart& part) {
  switch (part.kind) {
    case SchemaPartKind::Table:
      return "table " + std::string(part.name);
    case SchemaPartKind::Column:
      return "column " + std::string(part.table) + "." + std::string(part.name);
    case SchemaPartKind::Index:
      return "index " + std::string(part.name);
    case SchemaPartKind::FormerIndex:
      return "dropped index " + std::string(part.name) + ", which tarnix_event_card replaces";
    case SchemaPartKind::Rule:
      // Rules named after a trigger read as "rule tarnix_claim_rules"; the character-set parts
      // already read as a phrase, such as "text of tarnix_claim as utf8mb4", and stand as they
      // are.
      return part.name.starts_with("tarnix_") ? "rule " + std::string(part.name) : std::string(part.name);
  }
  return std::string(part.name);
}

// A row as a desk would insert it, keyed where no card can be (format 0).
CardEvent ProbeEvent() {
  CardEvent event;
  event.time = std::chrono::system_clock::now();
  event.computer = "register check";
  event.account = "register check";
  event.command = CardCommand::Write;
  // Format 0 with no facility and number 0, so the probe's claim key cannot meet a real card's.
  event.card = CardFields{0, std::nullopt, 0};
  event.lock = false;
  event.outcome = CardOutcome::Started;
  return event;
}

// A claim, its started row and its outcome, looked up and inserted as a
// desk does, then rolled back. Returns whether the server filled in the
// login of the rows.
bool TryClaim(OdbcConnection& connection) {
  OdbcStatement statement(connection);
  const CardEvent event = ProbeEvent();
  const ClaimKey key = ClaimKeyOf(*event.card);
  statement.Execute(kLastAttempt, IdentityValues(key));
  // No earlier claim, or a NULL maximum, gives attempt 1; a last attempt of 4 gives 5.
  const std::int64_t attempt = (statement.Fetch() ? statement.IntegerAt(1).value_or(0) : 0) + 1;
  statement.Execute(kIdentityClaimEvents, IdentityValues(key));
  const std::string time = LocalTimeText(event.time);
  statement.Execute(kEventCount, EventCountValues(time, event, attempt));
  // The started row goes in before the claim: MariaDB's claim trigger requires it to exist
  // already, and PostgreSQL's deferred triggers accept either order.
  statement.Execute(kInsertEvent, EventValues(time, event, attempt));
  statement.Execute(kInsertClaim, ClaimValues(key, attempt));
  CardEvent written = event;
  written.outcome = CardOutcome::Written;
  statement.Execute(kInsertEvent, EventValues(time, written, attempt));
  statement.Execute(kFilledRows, {std::optional<std::int64_t>(attempt)});
  // Only the count of exactly 2 for this attempt counts as filled; any other number means the
  // server left the rows as sent.
  const bool filled = statement.Fetch() && statement.IntegerAt(1).value_or(0) == 2;
  // Nothing the probe inserted stays. An error along the way is not caught here and ends the whole
  // check.
  connection.Rollback();
  return filled;
}

// Whether the account may make the change. A refusal counts whatever the
// server calls it, but a connection that failed tells nothing and goes on.
bool Allowed(OdbcConnection& connection, const HistoryChange& change, const TruncateTrial& truncate) {
  OdbcStatement statement(connection);
  try {
    if (change.truncate && !truncate.before.empty()) statement.Execute(truncate.before);
    statement.Execute(change.statement);
    connection.Rollback();
    return true;
  } catch (const OdbcError& error) {
    // A lost or unreachable server is rethrown so the check stops with that problem, rather than
    // reading it as a refusal.
    if (error.problem() == OdbcProblem::ServerUnreachable || ConnectionLost(error, connection.engine())) throw;
    connection.Rollback();
    return change.truncate && truncate.guardRefusal != 0 &&
           std::ranges::any_of(error.diagnostics(), [&](const OdbcDiagnostic& diagnostic) {
             return diagnostic.nativeError == truncate.guardRefusal;
           });
  }
}

// Whether a TRUNCATE can be tried here without any risk to the rows.
bool TruncateCanBeTried(OdbcConnection& connection, const ServerEngine* engine) {
  if (engine == nullptr) return false;
  // An engine with no guard query rolls a TRUNCATE back, so trying one costs nothing.
  if (engine->truncate.guardQuery.empty()) return true;  // rolled back
  OdbcStatement statement(connection);
  statement.Execute(engine->truncate.guardQuery);
  const bool guarded = statement.Fetch() && statement.IntegerAt(1).value_or(0) ==
                                                static_cast<std::int64_t>(kRegisterTableNames.size());
  connection.Rollback();
  return guarded;
}

std::string WithVersion(const std::string& name, const std::string& version) {
  return version.empty() ? name : name + " " + version;
}

RegisterDeadline CommandDeadline() { return std::chrono::steady_clock::now() + kRegisterTimeLimit; }

}  // namespace

RegisterInit InitRegister(std::string_view connection) {
  RegisterInit result;
  result.name = RegisterName(connection);
  const std::string connectionString = ConnectionString(connection);
  try {
    const OdbcEnvironment environment;
    // Each check and command runs under the deadline from CommandDeadline.
    OdbcConnection session(environment, connectionString, CommandDeadline());
    result.server = WithVersion(session.ServerName(), session.ServerVersion());
    result.rulesEnforced = session.engine() != nullptr;
    // Tables present before init, so that a column added to one of them means its existing rows
    // hold NULL in that column.
    std::vector<std::string_view> tablesThere;
    for (const std::string_view table : kRegisterTableNames) {
      if (TableThere(session, table)) tablesThere.push_back(table);
    }
    for (const SchemaPart& part : RegisterSchema(session.engine())) {
      // Each part has the time limit to itself: converting a large table
      // takes its time, and is done once.
      session.SetDeadline(CommandDeadline());
      if (PartThere(session, part)) continue;
      OdbcStatement statement(session);
      for (const std::string_view sql : part.statements) statement.Execute(sql);
      // Committed part by part, so a failure later on leaves the parts already made in place, and
      // the next init starts after them.
      session.Commit();
      result.made.push_back(Described(part));
      // A table this init made already has its columns, so only a table that was there before
      // lands here.
      if (part.kind == SchemaPartKind::Column && std::ranges::find(tablesThere, part.table) != tablesThere.end()) {
        result.oldRowsKeepNull = true;
      }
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
  // Held in a pointer so that the catch below can tell whether the environment was made and its
  // driver list read.
  std::unique_ptr<OdbcEnvironment> environment;
  try {
    environment = std::make_unique<OdbcEnvironment>();
    result.installedDrivers = environment->Drivers();
    OdbcConnection session(*environment, connectionString, CommandDeadline());
    result.reachable = true;
    result.driver = WithVersion(session.DriverName(), session.DriverVersion());
    result.server = WithVersion(session.ServerName(), session.ServerVersion());
    const ServerEngine* engine = session.engine();
    for (const std::string_view table : kRegisterTableNames) {
      if (!TableThere(session, table)) {
        result.problem = TablesMissingWords();
        return result;
      }
    }
    // Only columns are required here; missing indexes or rules are reported by the later steps or
    // left to init.
    for (const SchemaPart& part : RegisterSchema(engine)) {
      if (part.kind == SchemaPartKind::Column && !PartThere(session, part)) {
        result.problem = TablesOutOfDateWords();
        return result;
      }
    }
    for (const std::string_view read : kTableReads) {
      OdbcStatement(session).Execute(read);
      session.Rollback();
    }
    result.tablesPresent = true;
    const bool filled = TryClaim(session);
    // Reached only if TryClaim threw nothing, so the account could insert every row of a claim.
    result.writable = true;
    // Enforced needs both a known engine and rows the server filled in.
    result.rulesEnforced = engine != nullptr && filled;
    if (engine == nullptr) {
      result.warnings.push_back(RulesNotEnforcedWords(session.ServerName()));
    } else if (!filled) {
      result.problem = RulesMissingWords();
      return result;
    }
    const bool truncateTried = TruncateCanBeTried(session, engine);
    // On a known engine an untried TRUNCATE is a problem; on any other server the TRUNCATE changes
    // are simply skipped below.
    if (engine != nullptr && !truncateTried) {
      result.problem = TruncateNotTriedWords();
      return result;
    }
    for (const HistoryChange& change : kHistoryChanges) {
      if (change.truncate && !truncateTried) continue;
      if (Allowed(session, change, engine != nullptr ? engine->truncate : TruncateTrial{})) {
        result.historyChanges.emplace_back(change.what);
      }
    }
    // Protected only when the account was refused every change that was tried.
    result.historyProtected = result.historyChanges.empty();
    if (!result.historyProtected) result.problem = HistoryNotProtectedWords(result.historyChanges);
  } catch (const OdbcError& error) {
    // A missing driver while the environment reports none installed is reported as a driver of
    // another width, not as an ODBC error.
    if (error.problem() == OdbcProblem::DriverNotFound && environment && result.installedDrivers.empty()) {
      result.problem = NoDriverOfThisWidthWords();
    } else {
      result.problem = RegisterProblemWords(error, ConnectionSecrets(connectionString));
    }
  }
  return result;
}

}  // namespace tarnix
