#pragma once

#include <chrono>

namespace tarnix {

// How long one command may talk with the register, all told: its login,
// each statement, each wait for a lock another desk holds, and what it
// tries again. Past it the register is given up, the card refused or its
// outcome kept to be sent later, rather than the operator kept waiting.
inline constexpr std::chrono::seconds kRegisterTimeLimit{10};

// The moment a command's talk with the register must end by.
using RegisterDeadline = std::chrono::steady_clock::time_point;

}  // namespace tarnix
