#pragma once

#include <chrono>
#include <string>

namespace tarnix {

// A row's time as the register holds it: the desk's local time to the
// second, with its offset from UTC, in ISO 8601 ("2026-12-12T23:48:19+01:00"),
// so that a row says both what the operator's clock showed and the instant.
std::string EventTimeText(std::chrono::system_clock::time_point time);

}  // namespace tarnix
