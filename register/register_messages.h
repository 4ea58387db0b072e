#pragma once

#include <string>
#include <vector>

namespace tarnix {

class OdbcError;

// Every text the register module gives the operator or the administrator
// is made here. None holds a secret of the connection string.

// Why the register could not be used, in plain words, with the driver's
// own words where they say more; each secret replaced by "***".
std::string RegisterProblemWords(const OdbcError& error, const std::vector<std::string>& secrets);

// What register init and check find.
std::string NoDriverOfThisWidthWords();
std::string TablesMissingWords();
std::string TablesOutOfDateWords();
std::string RulesMissingWords();
std::string TruncateNotTriedWords();
// server: as SQL_DBMS_NAME gives it.
std::string RulesNotEnforcedWords(const std::string& server);
// changes: what the account may do, "UPDATE tarnix_claim", ...
std::string HistoryNotProtectedWords(const std::vector<std::string>& changes);

// "32-bit" or "64-bit": the width of this program, which its ODBC driver
// and data source must have.
std::string ProgramWidth();

}  // namespace tarnix
