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

// The PostgreSQL server the CTest fixture started with test_server.sh, as
// its state file tells: TEST_SERVER_STATE, a path this program can open
// (under Wine the host's path behind Z:).
class TestServer {
 public:
  static const TestServer& Get() {
    static const TestServer server(TEST_SERVER_STATE);
    return server;
  }

  std::string Port() const { return value("port"); }
  std::string Owner() const { return value("owner"); }
  std::string OwnerPassword() const { return value("owner_password"); }

  // Through the driver Debian's odbc-postgresql registers, over TCP; to
  // another port of the loopback where something stands in between.
  std::string Connection(const std::string& database, const std::string& user, const std::string& password,
                         const std::string& port = "") const {
    return "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + (port.empty() ? Port() : port) +
           ";Database=" + database + ";Uid=" + user + ";Pwd=" + password;
  }
  std::string OwnerConnection(const std::string& database, const std::string& port = "") const {
    return Connection(database, Owner(), OwnerPassword(), port);
  }

#if !defined(_WIN32)
  // test_server.sh with these arguments after its command and the state.
  static void Run(const std::string& command, const std::string& arguments = "") {
    const std::string line =
        std::string(TEST_SERVER_SCRIPT) + " " + command + " " + TEST_SERVER_STATE + " " + arguments;
    if (std::system(line.c_str()) != 0) throw std::runtime_error("failed: " + line);
  }

  // What psql prints for sql on the database, as the superuser: rows as
  // lines, columns split by "|". The SQL goes through a file, untouched by
  // any shell.
  static std::string Query(const std::string& database, const std::string& sql) {
    char path[] = "/tmp/tarnix-register-test-sql.XXXXXX";
    const int file = mkstemp(path);
    if (file < 0 || write(file, sql.data(), sql.size()) != static_cast<ssize_t>(sql.size())) {
      throw std::runtime_error("cannot write the SQL to a temporary file");
    }
    close(file);
    const std::string line =
        std::string(TEST_SERVER_SCRIPT) + " psql " + TEST_SERVER_STATE + " " + database + " -tA -f " + path + " 2>&1";
    FILE* output = popen(line.c_str(), "r");
    std::string text;
    char buffer[4096];
    for (std::size_t read; output != nullptr && (read = std::fread(buffer, 1, sizeof buffer, output)) > 0;) {
      text.append(buffer, read);
    }
    const int status = output != nullptr ? pclose(output) : -1;
    unlink(path);
    if (status != 0) throw std::runtime_error("failed: " + sql + "\n" + text);
    return text;
  }

  static void Halt() { Run("halt"); }
  static void Resume() { Run("resume"); }
#endif

 private:
  explicit TestServer(const char* statePath) {
    std::ifstream state(statePath);
    if (!state) {
      throw std::runtime_error(std::string("no test server: ") + statePath +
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

  std::map<std::string, std::string> values_;
};
