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

constexpr std::array<ServerEngine, 2> kEngines = {{
    {"PostgreSQL", "", {}, kPostgresLostStates, {}},
    {"MariaDB",
     "SET SESSION max_statement_time = #, innodb_lock_wait_timeout = #",
     kMariaDbAttributes,
     {},
     kMariaDbLostErrors},
}};

}  // namespace

const ServerEngine* ServerEngineNamed(std::string_view name) {
  const auto found = std::ranges::find(kEngines, name, &ServerEngine::name);
  return found != kEngines.end() ? &*found : nullptr;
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
