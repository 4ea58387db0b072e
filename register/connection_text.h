#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnix {

// How the administrator names a register: an ODBC connection string
// ("Driver={PostgreSQL Unicode};Server=db;Database=cards;Uid=desk;Pwd=..."),
// or the name of a data source set up in the ODBC administrator alone.

// What the driver manager is given: a name without "=" stands for DSN=name.
std::string ConnectionString(std::string_view connection);

// The register as messages name it: its connection string without the
// attributes that hold a secret (Pwd=, Password= and the like), and with
// "***" for a secret a value holds among settings of its own
// (pqopt={password=*** sslmode=require}).
std::string RegisterName(std::string_view connection);

// The values of those attributes and settings, without the blanks around
// them, to be kept out of what the driver says.
std::vector<std::string> ConnectionSecrets(std::string_view connection);

// The connection string with these attributes at its end, in place of any
// of the same keywords it had: a driver may take a keyword's first
// occurrence or its last.
std::string WithAttributes(std::string_view connection,
                           const std::vector<std::pair<std::string_view, std::string>>& attributes);

// text with each whole occurrence of each secret replaced by "***": one
// within a longer word (a letter, digit or "_" on either side where the
// secret has one at that end) is a word of the text, not the secret.
std::string WithoutSecrets(std::string text, std::vector<std::string> secrets);

}  // namespace tarnix
