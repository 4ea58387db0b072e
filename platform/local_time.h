#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tarnix {

// The time as this computer's clock showed it then, with the offset from UTC
// in force then, in ISO 8601 to the second: "2026-12-12T23:44:22+01:00".
std::string LocalTimeText(std::chrono::system_clock::time_point time);

// The same clock reading to the minute, as a file's name can hold it and a
// person reads it: "2026-12-12 23.44".
std::string LocalMinuteText(std::chrono::system_clock::time_point time);

// The moment such a text names, whatever computer wrote it: its clock
// reading less its offset. None for a text of another form.
std::optional<std::chrono::system_clock::time_point> TimeOfText(std::string_view text);

}  // namespace tarnix
