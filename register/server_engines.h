#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "register_schema.h"

namespace tarnix {

class OdbcError;
struct OdbcDiagnostic;
enum class OdbcProblem : std::uint8_t;

// How register check tries TRUNCATE on a server, where it can without any
// risk to the rows: the server checks the privilege before anything else.
struct TruncateTrial {
  // Where TRUNCATE cannot be rolled back: a SELECT COUNT(*) that gives the
  // number of the register's tables a guard's foreign key points at, which
  // must be all of them for the trial to run; the statement that makes sure
  // foreign keys are checked; and the native error of the guard's refusal,
  // which says the privilege was there. Empty and 0 where TRUNCATE is rolled
  // back with the transaction.
  std::string_view guardQuery;
  std::string_view before;
  std::int32_t guardRefusal = 0;
};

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
  // How the driver says a login failed where its SQLSTATE does not (it
  // gives HY000): native errors of a server not reached, and of a login
  // refused.
  std::span<const std::int32_t> unreachableErrors;
  std::span<const std::int32_t> loginRefusedErrors;
  // Native errors of a statement given up at the time limit, where the
  // SQLSTATE does not say so.
  std::span<const std::int32_t> timeoutErrors;
  // The register's tables, indexes and rules on this server.
  std::span<const SchemaPart> schema;
  TruncateTrial truncate;
};

// The engine of that name; none for a server without settings of its own.
const ServerEngine* ServerEngineNamed(std::string_view name);

// The register's parts on a server: its engine's, else standard SQL without
// rules.
std::span<const SchemaPart> RegisterSchema(const ServerEngine* engine);

// The engines the register is tested on and holds its rules on.
std::vector<std::string> EnginesWithRules();

// What a connection string gets before login: every engine's time limit
// attributes with these seconds, in place of any it named, as which server
// answers is known only after login.
std::string WithTimeLimit(std::string_view connectionString, std::int64_t seconds);

// engine's time limit statement for these seconds; empty where it has none.
std::string TimeLimitStatement(const ServerEngine* engine, std::int64_t seconds);

// What a failed connect means, its SQLSTATEs read first, then the native
// errors of every engine's driver, as which one answered is not known yet.
OdbcProblem ConnectProblem(const std::vector<OdbcDiagnostic>& diagnostics);

// What a failed statement on the engine's server means: its SQLSTATEs, then
// where they tell nothing, the native errors of a connection gone or a
// statement given up at the time limit.
OdbcProblem ProblemOn(const ServerEngine* engine, const std::vector<OdbcDiagnostic>& diagnostics);

// Whether the error says a connection that was up is gone: the server
// restarted or went away, or a firewall dropped it.
bool ConnectionLost(const OdbcError& error, const ServerEngine* engine);

}  // namespace tarnix
