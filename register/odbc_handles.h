#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "time_limit.h"

namespace tarnix {

// The ODBC handles, each freed by its destructor. Every call goes through
// the wide functions, so texts cross in UTF-16 and are UTF-8 on this side.
// Each failure throws OdbcError. The ODBC headers stay in the source file:
// on Windows they bring in the whole of windows.h.
//
// A connection has a deadline, the end of the command it serves: its login
// and each statement are given what is left of it, and none is begun once
// it has passed.

// A value bound to a parameter marker: a whole number, or none for NULL; or
// a text. No value is ever written into the SQL itself.
using SqlValue = std::variant<std::optional<std::int64_t>, std::string>;

class OdbcEnvironment {
 public:
  OdbcEnvironment();  // ODBC 3 behaviour
  ~OdbcEnvironment();
  OdbcEnvironment(const OdbcEnvironment&) = delete;
  OdbcEnvironment& operator=(const OdbcEnvironment&) = delete;

  // The drivers installed for programs of this one's width, by description.
  std::vector<std::string> Drivers() const;

  void* handle() const { return handle_; }

 private:
  void* handle_ = nullptr;
};

struct ServerEngine;

class OdbcConnection {
 public:
  // Connects without ever prompting, then turns autocommit off: nothing is
  // held until Commit.
  OdbcConnection(const OdbcEnvironment& environment, std::string_view connectionString, RegisterDeadline deadline);
  // Rolls back what was not committed and disconnects.
  ~OdbcConnection();
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  void Commit();
  void Rollback();

  // The end of the next command, for a connection kept for it.
  void SetDeadline(RegisterDeadline deadline) { deadline_ = deadline; }
  RegisterDeadline deadline() const { return deadline_; }
  // The server's settings of its own; none for a server without any.
  const ServerEngine* engine() const { return engine_; }
  // What bounds the statements that follow to these seconds on this
  // server, where what was sent before does not; empty where nothing need
  // be sent. Counted as sent: a statement that fails ends the connection.
  std::string TimeLimitToSend(std::int64_t seconds);

  // What SQLGetInfo says of the driver and the server.
  std::string DriverName() const;     // "psqlodbcw.so", "SQLSRV32.DLL"
  std::string DriverVersion() const;  // "13.02.0000"
  std::string ServerName() const;     // "PostgreSQL"
  std::string ServerVersion() const;  // "15.0.18"
  std::string DatabaseName() const;   // the database in use, "cards"

  void* handle() const { return handle_; }

 private:
  std::string Info(std::uint16_t infoType) const;

  void* handle_ = nullptr;
  bool connected_ = false;
  RegisterDeadline deadline_;
  const ServerEngine* engine_ = nullptr;
  std::int64_t timeLimitSent_ = 0;  // the seconds of the last, 0 for none
};

class OdbcStatement {
 public:
  explicit OdbcStatement(OdbcConnection& connection);
  ~OdbcStatement();
  OdbcStatement(const OdbcStatement&) = delete;
  OdbcStatement& operator=(const OdbcStatement&) = delete;

  // Runs sql with its parameter markers (?) bound to values, in order, in
  // the time left before the connection's deadline. A result that follows
  // is read with Fetch.
  void Execute(std::string_view sql, std::span<const SqlValue> values = {});
  void Execute(std::string_view sql, std::initializer_list<SqlValue> values) {
    Execute(sql, std::span<const SqlValue>(values.begin(), values.size()));
  }

  // What the driver's catalog lists, as a result read with Fetch: the
  // tables of a name pattern (TABLE_NAME in column 3), a table's columns
  // (COLUMN_NAME in 4) or its indexes (INDEX_NAME in 6, NULL in a row of
  // the table's own statistics). In a pattern "_" and "%" match any
  // character: compare the names the result gives.
  enum class CatalogList : std::uint8_t { Tables, Columns, Indexes };
  void Catalog(CatalogList list, std::string_view table);

  // Moves to the next row of the result; false after the last.
  bool Fetch();
  // The value in a column of the current row (from 1); none for NULL.
  std::optional<std::int64_t> IntegerAt(int column);
  std::optional<std::string> TextAt(int column);

 private:
  // Bounds what follows to the time left, or throws once it has passed.
  void LimitTime(const char* call);
  void Run(std::string_view sql, std::span<const SqlValue> values);

  OdbcConnection& connection_;
  void* handle_ = nullptr;
  std::uint64_t queryTimeout_ = 0;  // the seconds last set; 0 for none
};

}  // namespace tarnix
