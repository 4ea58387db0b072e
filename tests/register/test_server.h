#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#if !defined(_WIN32)
#include <unistd.h>
#endif

// The database server a CTest fixture started for the register's tests, as
// its state file tells: PostgreSQL 15 (test_server.sh) or MariaDB 10.11
// (test_server_mariadb.sh). The same tests run on either: the state file
// named by TARNIX_TEST_SERVER_STATE, else TEST_SERVER_STATE, a path this
// program can open (under Wine the host's path behind Z:).
class TestServer {
 public:
  static const TestServer& Get() {
    static const TestServer server(StatePath());
    return server;
  }

  bool IsMariaDb() const { return value("engine") == "mariadb"; }
  // As SQL_DBMS_NAME gives it.
  std::string EngineName() const { return IsMariaDb() ? "MariaDB" : "PostgreSQL"; }
  std::string Port() const { return value("port"); }
  std::string Owner() const { return value("owner"); }
  std::string OwnerPassword() const { return value("owner_password"); }

  // Through the driver Debian's odbc-postgresql or odbc-mariadb registers,
  // over TCP; to another port of the loopback where something stands in
  // between.
  std::string Connection(const std::string& database, const std::string& user, const std::string& password,
                         const std::string& port = "") const {
    return "Driver={" + Driver() + "};Server=127.0.0.1;Port=" + (port.empty() ? Port() : port) +
           ";Database=" + database + ";Uid=" + user + ";Pwd=" + password;
  }
  std::string OwnerConnection(const std::string& database, const std::string& port = "") const {
    return Connection(database, Owner(), OwnerPassword(), port);
  }
  std::string Driver() const { return IsMariaDb() ? "MariaDB Unicode" : "PostgreSQL Unicode"; }

#if !defined(_WIN32)
  // The command line of the server's script with this command, the state
  // and these arguments.
  static std::string ScriptLine(const std::string& command, const std::string& arguments = "") {
    return Get().value("script") + " " + command + " " + StatePath() + " " + arguments;
  }

  // The server's script with these arguments after its command and the state.
  static void Run(const std::string& command, const std::string& arguments = "") {
    const std::string line = ScriptLine(command, arguments);
    if (std::system(line.c_str()) != 0) throw std::runtime_error("failed: " + line);
  }

  // What sql on the database prints, as the superuser: rows as lines,
  // columns split by "|", NULL as nothing. Throws where it fails.
  static std::string Query(const std::string& database, const std::string& sql) {
    const auto [ok, text] = Get().Client(database, "sql", sql);
    if (!ok) throw std::runtime_error("failed: " + sql + "\n" + text);
    return text;
  }

  // sql on the database as that login, typed by hand: what it printed, or
  // what the server answered where it failed.
  struct Answer {
    bool ok = false;
    std::string text;
  };
  static Answer QueryAs(const std::string& database, const std::string& login, const std::string& password,
                        const std::string& sql) {
    return Get().Client(database, "sql-as", sql, login + " '" + password + "'");
  }

  static void Halt() { Run("halt"); }
  static void Resume() { Run("resume"); }

  // Ends every session on the database but the one asking, as a failover
  // or an administrator does.
  static void EndSessions(const std::string& database) {
    if (Get().IsMariaDb()) {
      const std::string ids = Query(database,
                                    "SELECT id FROM information_schema.processlist WHERE db = '" + database +
                                        "' AND id <> CONNECTION_ID()");
      std::string kills;
      for (std::size_t at = 0; at < ids.size();) {
        const std::size_t end = ids.find('\n', at);
        kills += "KILL CONNECTION " + ids.substr(at, end - at) + ";\n";
        at = end == std::string::npos ? ids.size() : end + 1;
      }
      if (!kills.empty()) Query(database, kills);
    } else {
      Query(database, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + database +
                          "' AND pid <> pg_backend_pid()");
    }
  }
#endif

 private:
  static std::string StatePath() {
    const char* named = std::getenv("TARNIX_TEST_SERVER_STATE");
    return named != nullptr && *named != '\0' ? named : TEST_SERVER_STATE;
  }

  explicit TestServer(const std::string& statePath) {
    std::ifstream state(statePath);
    if (!state) {
      throw std::runtime_error("no test server: " + statePath +
                               " is missing; run these tests through ctest, whose fixture starts the server");
    }
    for (std::string line; std::getline(state, line);) {
      if (const auto equals = line.find('='); equals != std::string::npos) {
        values_[line.substr(0, equals)] = line.substr(equals + 1);
      }
    }
  }

  std::string value(const std::string& name) const {
    const auto found = values_.find(name);
    return found == values_.end() ? std::string() : found->second;
  }

#if !defined(_WIN32)
  // The script's sql command (or sql-as, with its login), the SQL through a
  // file, untouched by any shell; its output and errors together.
  Answer Client(const std::string& database, const std::string& command, const std::string& sql,
                const std::string& login = "") const {
    char path[] = "/tmp/tarnix-register-test-sql.XXXXXX";
    const int file = mkstemp(path);
    if (file < 0 || write(file, sql.data(), sql.size()) != static_cast<ssize_t>(sql.size())) {
      throw std::runtime_error("cannot write the SQL to a temporary file");
    }
    close(file);
    const std::string line = ScriptLine(command, database + " " + login + " -f " + path + " 2>&1");
    FILE* output = popen(line.c_str(), "r");
    std::string text;
    char buffer[4096];
    for (std::size_t read; output != nullptr && (read = std::fread(buffer, 1, sizeof buffer, output)) > 0;) {
      text.append(buffer, read);
    }
    const int status = output != nullptr ? pclose(output) : -1;
    unlink(path);
    return {status == 0, text};
  }
#endif

  std::map<std::string, std::string> values_;
};
