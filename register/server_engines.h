#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarnix {

class OdbcError;

// What the program does in its own way for each database server it is
// built and tested on, told apart after login by SQLGetInfo(SQL_DBMS_NAME).
struct ServerEngine {
  std::string_view name;  // as SQL_DBMS_NAME gives it: "PostgreSQL", "MariaDB"
  // Sent before the statements of a command, each "#" the whole seconds
  // left, where the driver's query timeout does not bound a statement and
  // its waits for locks; empty where it does.
  std::string_view timeLimitStatement;
  // Connection-string attributes through which the driver bounds its login
  // and each read and write, given the whole seconds left at login.
  std::span<const std::string_view> timeLimitAttributes;
  // How the driver says a connection it had is gone, besides SQLSTATE class
  // 08: SQLSTATEs, or their first characters, and native errors.
  std::span<const std::string_view> lostStates;
  std::span<const std::int32_t> lostErrors;
};

// The engine of that name; none for a server without settings of its own.
const ServerEngine* ServerEngineNamed(std::string_view name);

// What a connection string gets before login: every engine's time limit
// attributes with these seconds, in place of any it named, as which server
// answers is known only after login.
std::string WithTimeLimit(std::string_view connectionString, std::int64_t seconds);

// engine's time limit statement for these seconds; empty where it has none.
std::string TimeLimitStatement(const ServerEngine* engine, std::int64_t seconds);

// Whether the error says a connection that was up is gone: the server
// restarted or went away, or a firewall dropped it.
bool ConnectionLost(const OdbcError& error, const ServerEngine* engine);

}  // namespace tarnix
