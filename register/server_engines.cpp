#include "server_engines.h"

#include <algorithm>
#include <array>

#include "connection_text.h"
#include "odbc_error.h"

namespace tarnix {

namespace {

// psqlODBC makes the query timeout the server's statement_timeout, which
// covers lock waits too, and honours SQL_ATTR_LOGIN_TIMEOUT. The server
// ending a session (57P01 at a restart or pg_terminate_backend, 57P02,
// 57P03) is passed on as it stands.
constexpr std::array<std::string_view, 1> kPostgresLostStates = {"57P0"};

// MariaDB's Connector/ODBC does nothing with the query timeout, and waits
// without end at login for a server that accepts and never answers unless
// given CONN_TIMEOUT; READ_TIMEOUT and WRITE_TIMEOUT bound each read and
// write after it. A statement sent on a connection the server has closed
// fails with its native errors alone: gone away (2006), lost (2013, 2055),
// or the read or write to it failed (5013, 5014).
constexpr std::array<std::string_view, 3> kMariaDbAttributes = {"CONN_TIMEOUT", "READ_TIMEOUT", "WRITE_TIMEOUT"};
constexpr std::array<std::int32_t, 5> kMariaDbLostErrors = {2006, 2013, 2055, 5013, 5014};
// A login that fails says HY000 with the client library's native error:
// no server at the socket or port (2002, 2003), an unknown host (2005), the
// connection lost or not answered in time (2013), or the server's own
// access denied (1045).
constexpr std::array<std::int32_t, 4> kMariaDbUnreachableErrors = {2002, 2003, 2005, 2013};
constexpr std::array<std::int32_t, 1> kMariaDbLoginRefusedErrors = {1045};
// A lock not had within innodb_lock_wait_timeout (1205), a statement
// stopped at max_statement_time (1969).
constexpr std::array<std::int32_t, 2> kMariaDbTimeoutErrors = {1205, 1969};

// PostgreSQL rolls a TRUNCATE back with its transaction. MariaDB cannot,
// so it is tried only while tarnix_truncate_guard's foreign keys point at
// both tables: the server checks the DROP privilege TRUNCATE needs, then
// refuses for the foreign key (1701), and empties nothing either way. A
// desk sees the guard's keys (in key_column_usage, not in
// referential_constraints) with SELECT on it.
constexpr TruncateTrial kMariaDbTruncate = {
    "SELECT COUNT(DISTINCT referenced_table_name) FROM information_schema.key_column_usage "
    "WHERE table_schema = DATABASE() AND table_name = 'tarnix_truncate_guard' "
    "AND referenced_table_name IN ('tarnix_claim', 'tarnix_event')",
    "SET SESSION foreign_key_checks = 1", 1701};

constexpr std::array<ServerEngine, 2> kEngines = {{
    {"PostgreSQL", "", {}, kPostgresLostStates, {}, {}, {}, {}, kPostgresSchema, {}},
    {"MariaDB",
     "SET SESSION max_statement_time = #, innodb_lock_wait_timeout = #",
     kMariaDbAttributes,
     {},
     kMariaDbLostErrors,
     kMariaDbUnreachableErrors,
     kMariaDbLoginRefusedErrors,
     kMariaDbTimeoutErrors,
     kMariaDbSchema,
     kMariaDbTruncate},
}};

}  // namespace

const ServerEngine* ServerEngineNamed(std::string_view name) {
  const auto found = std::ranges::find(kEngines, name, &ServerEngine::name);
  return found != kEngines.end() ? &*found : nullptr;
}

std::span<const SchemaPart> RegisterSchema(const ServerEngine* engine) {
  return engine != nullptr ? engine->schema : std::span<const SchemaPart>(kStandardSchema);
}

std::vector<std::string> EnginesWithRules() {
  std::vector<std::string> names;
  for (const ServerEngine& engine : kEngines) names.emplace_back(engine.name);
  return names;
}

std::string WithTimeLimit(std::string_view connectionString, std::int64_t seconds) {
  std::vector<std::pair<std::string_view, std::string>> attributes;
  for (const ServerEngine& engine : kEngines) {
    for (const std::string_view keyword : engine.timeLimitAttributes) {
      attributes.emplace_back(keyword, std::to_string(seconds));
    }
  }
  return WithAttributes(connectionString, attributes);
}

std::string TimeLimitStatement(const ServerEngine* engine, std::int64_t seconds) {
  if (engine == nullptr) return {};
  // The seconds are the program's own number: a SET takes no parameter
  // marker on every server.
  std::string statement(engine->timeLimitStatement);
  for (std::size_t at = statement.find('#'); at != std::string::npos; at = statement.find('#', at)) {
    statement.replace(at, 1, std::to_string(seconds));
  }
  return statement;
}

namespace {

bool Said(const std::vector<OdbcDiagnostic>& diagnostics, std::span<const std::int32_t> errors) {
  return std::ranges::any_of(diagnostics, [&](const OdbcDiagnostic& diagnostic) {
    return std::ranges::find(errors, diagnostic.nativeError) != errors.end();
  });
}

}  // namespace

OdbcProblem ProblemOn(const ServerEngine* engine, const std::vector<OdbcDiagnostic>& diagnostics) {
  const OdbcProblem problem = ProblemOf(diagnostics);
  if (problem != OdbcProblem::Other || engine == nullptr) return problem;
  if (Said(diagnostics, engine->lostErrors) || Said(diagnostics, engine->unreachableErrors) ||
      Said(diagnostics, engine->timeoutErrors)) {
    return OdbcProblem::ServerUnreachable;
  }
  return problem;
}

OdbcProblem ConnectProblem(const std::vector<OdbcDiagnostic>& diagnostics) {
  const OdbcProblem problem = ConnectProblemOf(diagnostics);
  if (problem != OdbcProblem::Other) return problem;
  const auto said = [&](std::span<const std::int32_t> errors) { return Said(diagnostics, errors); };
  for (const ServerEngine& engine : kEngines) {
    if (said(engine.unreachableErrors)) return OdbcProblem::ServerUnreachable;
    if (said(engine.loginRefusedErrors)) return OdbcProblem::LoginRefused;
  }
  return problem;
}

bool ConnectionLost(const OdbcError& error, const ServerEngine* engine) {
  return std::ranges::any_of(error.diagnostics(), [engine](const OdbcDiagnostic& diagnostic) {
    if (diagnostic.state.starts_with("08")) return true;
    if (engine == nullptr) return false;
    return std::ranges::any_of(engine->lostStates,
                               [&](std::string_view state) { return diagnostic.state.starts_with(state); }) ||
           std::ranges::find(engine->lostErrors, diagnostic.nativeError) != engine->lostErrors.end();
  });
}

}  // namespace tarnix
