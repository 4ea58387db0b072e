#pragma once

#include <string>

namespace tarnix {

// Where the operator works: this computer's name and the operator's account,
// in UTF-8, as the record names them.
struct Desk {
  std::string computer;
  std::string account;
};

// Empty where the system does not say.
Desk ThisDesk();

}  // namespace tarnix
