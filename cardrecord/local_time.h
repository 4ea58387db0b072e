#pragma once

#include <chrono>
#include <string>

namespace tarnix {

// The time as this computer's clock showed it then, with the offset from UTC
// in force then, in ISO 8601 to the second: "2026-12-12T23:44:22+01:00".
std::string LocalTimeText(std::chrono::system_clock::time_point time);

}  // namespace tarnix
