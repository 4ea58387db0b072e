#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnix {

// One diagnostic record of a failed ODBC call (SQLGetDiagRec).
struct OdbcDiagnostic {
  std::string state;  // the SQLSTATE, five characters
  std::int32_t nativeError = 0;
  std::string text;  // the driver's own words, UTF-8
};

// What a failure means for the register, told by its SQLSTATEs.
enum class OdbcProblem : std::uint8_t {
  ServerUnreachable,  // no connection, it was lost, or no answer in time
  LoginRefused,       // the server refused the user name or password
  TablesMissing,      // a table of the register does not exist
  TablesOutOfDate,    // a column of the register does not exist: made by an earlier version
  RuleRefused,        // a rule of the register's, on the server, refused the row
  PermissionDenied,   // the account may not do that
  DriverNotFound,     // no data source or driver of that name for this program
  NoDriverManager,    // the system's ODBC driver manager could not be loaded
  DesksCollided,      // another desk's row had the same key, or the server rolled this one back for it
  Other,              // only the driver's own words can tell
};

// The problem of the first record whose SQLSTATE is known, else Other.
OdbcProblem ProblemOf(const std::vector<OdbcDiagnostic>& diagnostics);

// The same for a failed connect: there a failure that only warnings report
// was the driver manager's, which could not load the driver (unixODBC says
// "Can't open lib" as a warning and no more).
OdbcProblem ConnectProblemOf(const std::vector<OdbcDiagnostic>& diagnostics);

// An ODBC call failed. Thrown by the ODBC layer only; the register turns it
// into words.
class OdbcError : public std::runtime_error {
 public:
  // call: the ODBC function that failed, for a failure without records.
  OdbcError(OdbcProblem problem, std::vector<OdbcDiagnostic> diagnostics, std::string call);

  OdbcProblem problem() const { return problem_; }
  const std::vector<OdbcDiagnostic>& diagnostics() const { return diagnostics_; }

  // The driver's words on one line: the first record that is more than a
  // warning, else the first, with its SQLSTATE.
  std::string DriverWords() const;

 private:
  OdbcProblem problem_;
  std::vector<OdbcDiagnostic> diagnostics_;
  std::string call_;
};

}  // namespace tarnix
