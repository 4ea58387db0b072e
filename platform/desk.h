#pragma once

#include <string>

namespace tarnix {

// Where the operator works: this computer's name and the operator's account,
// in UTF-8 as the system gives them (on Linux any bytes, which ValidUtf8
// makes readable).
struct Desk {
  std::string computer;
  std::string account;
};

// Empty where the system does not say.
Desk ThisDesk();

}  // namespace tarnix
