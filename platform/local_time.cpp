/*
 * Formats a moment as this computer's local clock reading with its UTC offset, and parses such
 * text back to a moment. Both formatters go through Read, which floors the moment to the second
 * and breaks it into date, time and offset: on Windows by converting to FILETIME and applying the
 * zone's rules, elsewhere with localtime_r. TimeOfText checks the exact layout before reading any
 * digits, then subtracts the offset it found.
 */
#include "local_time.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <ctime>
#endif

namespace tarnix {

namespace {

// The clock's reading, broken down as ISO 8601 writes it.
struct ClockReading {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  long offsetMinutes = 0;  // east of UTC
};

#if defined(_WIN32)

// FILETIME counts 100 ns from 1601-01-01; the system clock from 1970-01-01.
constexpr long long kTicksPerSecond = 10'000'000;
// The seconds from 1601 to 1970, 11,644,473,600, times 10,000,000 ticks each.
constexpr long long kFileTimeAtUnixEpoch = 116'444'736'000'000'000;

long long Ticks(const FILETIME& time) {
  return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

ClockReading Read(std::chrono::system_clock::time_point time) {
  const long long seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
  // The fraction of a second is already dropped, so the tick count is a whole number of seconds.
  const auto ticks = static_cast<unsigned long long>(seconds * kTicksPerSecond + kFileTimeAtUnixEpoch);
  const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utcFields{};
  SYSTEMTIME local{};
  FILETIME localTime{};
  // The zone's rules for that date, summer time included.
  if (!FileTimeToSystemTime(&utc, &utcFields) || !SystemTimeToTzSpecificLocalTime(nullptr, &utcFields, &local) ||
      !SystemTimeToFileTime(&local, &localTime)) {
    // If any conversion fails, the UTC reading is shown with an offset of zero rather than a
    // partly converted local one.
    local = utcFields;
    localTime = utc;
  }
  return {local.wYear,
          local.wMonth,
          local.wDay,
          local.wHour,
          local.wMinute,
          local.wSecond,
          static_cast<long>((Ticks(localTime) - Ticks(utc)) / (60 * kTicksPerSecond))};
}

#else

ClockReading Read(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
  std::tm local{};
  // tm_gmtoff is in seconds east of UTC, so 3600 becomes an offset of 60 minutes.
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     local.tm_gmtoff / 60};
}

#endif

}  // namespace

std::string LocalTimeText(std::chrono::system_clock::time_point time) {
  const ClockReading clock = Read(time);
  // The sign is printed on its own and the digits from the magnitude: -330 minutes prints as
  // -05:30.
  const long offset = std::labs(clock.offsetMinutes);
  char text[128];  // room for any values, though the time needs 25
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", clock.year, clock.month, clock.day,
                clock.hour, clock.minute, clock.second, clock.offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

std::string LocalMinuteText(std::chrono::system_clock::time_point time) {
  const ClockReading clock = Read(time);
  char text[64];  // room for any values, though the time needs 16
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d.%02d", clock.year, clock.month, clock.day, clock.hour,
                clock.minute);
  return text;
}

std::optional<std::chrono::system_clock::time_point> TimeOfText(std::string_view text) {
  // "2026-12-12T23:44:22+01:00": each number's place and digits.
  constexpr std::string_view kForm = "0000-00-00T00:00:00+00:00";
  // With the length fixed, every index used below lies within the text.
  if (text.size() != kForm.size()) return std::nullopt;
  for (std::size_t at = 0; at < kForm.size(); ++at) {
    const bool digit = text[at] >= '0' && text[at] <= '9';
    const bool fits = kForm[at] == '0'   ? digit
                      : kForm[at] == '+' ? text[at] == '+' || text[at] == '-'
                                         : text[at] == kForm[at];
    if (!fits) return std::nullopt;
  }
  // The layout check has already proved each of these places a digit, so from_chars reads every
  // one of them.
  const auto number = [text](std::size_t at, std::size_t digits) {
    int value = 0;
    std::from_chars(text.data() + at, text.data() + at + digits, value);
    return value;
  };
  using namespace std::chrono;
  const year_month_day day{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                           std::chrono::day{static_cast<unsigned>(number(8, 2))}};
  // Rejects dates no calendar has, such as month 13 or February 30.
  if (!day.ok()) return std::nullopt;
  const minutes offset = hours{number(20, 2)} + minutes{number(23, 2)};
  // Subtracting the offset gives UTC: 23:44:22 at +01:00 is 22:44:22 UTC, and at -05:30 it is
  // 05:14:22 the next day.
  return sys_days{day} + hours{number(11, 2)} + minutes{number(14, 2)} + seconds{number(17, 2)} -
         (text[19] == '+' ? offset : -offset);
}

}  // namespace tarnix
