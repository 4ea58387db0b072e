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

// The register check's findings.
std::string NoDriverOfThisWidthWords();
std::string HistoryNotProtectedWords();

// "32-bit" or "64-bit": the width of this program, which its ODBC driver
// and data source must have.
std::string ProgramWidth();

}  // namespace tarnix
