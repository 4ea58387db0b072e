#include "event_time.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace tarnix {

namespace {

std::tm LocalFields(std::time_t time) {
  std::tm fields{};
#if defined(_WIN32)
  localtime_s(&fields, &time);
#else
  localtime_r(&time, &fields);
#endif
  return fields;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

}  // namespace

std::string EventTimeText(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  const std::tm local = LocalFields(seconds);
  // The offset is what the local fields read as UTC lie ahead of the
  // instant; the C libraries of both platforms agree on the fields, not on
  // a way to name the offset.
  const std::int64_t days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                          static_cast<unsigned>(local.tm_mday));
  const std::int64_t localAsUtc = days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  const std::int64_t offsetMinutes = (localAsUtc - static_cast<std::int64_t>(seconds)) / 60;
  const std::int64_t offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  std::array<char, 96> text{};  // room for any int the fields could hold
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                offsetMinutes < 0 ? '-' : '+', static_cast<int>(offset / 60), static_cast<int>(offset % 60));
  return text.data();
}

}  // namespace tarnix
