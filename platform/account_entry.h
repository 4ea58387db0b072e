#pragma once

#include <optional>
#include <string>

namespace tarnix {

// This program's account as the password database has it (Linux).
struct AccountEntry {
  std::string name;
  std::string home;
};

// Nothing where the database does not know the account.
std::optional<AccountEntry> ThisAccountEntry();

}  // namespace tarnix
