#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "environment.h"
#include "local_time.h"

namespace tarnix {
namespace {

using std::chrono::system_clock;
using namespace std::chrono_literals;

// 2026-12-12T22:44:22Z, which is 23:44:22 in central Europe in winter.
system_clock::time_point TestTime() {
  using namespace std::chrono;
  return sys_days{year{2026} / December / 12} + hours{22} + minutes{44} + seconds{22};
}

// Whatever zone this computer is in: the form, and a clock reading and
// offset that together name the very second given, in winter and summer.
TEST(LocalTimeTest, TextIsTheClockReadingThenWithItsOffset) {
  const system_clock::time_point times[] = {
      TestTime(),
      TestTime() - std::chrono::days{160},
      std::chrono::floor<std::chrono::seconds>(system_clock::now()),
  };
  for (const system_clock::time_point time : times) {
    const std::string text = LocalTimeText(time);
    EXPECT_EQ(TimeOfText(text), time) << text;
    // Within a second, the fraction left out.
    EXPECT_EQ(LocalTimeText(time + 999ms), text);
  }
}

#if !defined(_WIN32)
// The zone as TZ names it, for as long as this lives.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    zone_.emplace("TZ", zone);
    tzset();
  }
  ~TimeZone() {
    zone_.reset();
    tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<Variable> zone_;
};

TEST(LocalTimeTest, OffsetIsTheZonesThenWithItsSignAndMinutes) {
  const system_clock::time_point summer = TestTime() - std::chrono::days{160};  // 2026-07-05
  const struct {
    const char* zone;
    system_clock::time_point time;
    const char* text;
  } cases[] = {
      {"UTC0", TestTime(), "2026-12-12T22:44:22+00:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", TestTime(), "2026-12-12T23:44:22+01:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", summer, "2026-07-06T00:44:22+02:00"},
      {"<+0530>-5:30", TestTime(), "2026-12-13T04:14:22+05:30"},
      {"NST3:30NDT,M3.2.0,M11.1.0", TestTime(), "2026-12-12T19:14:22-03:30"},
      {"NST3:30NDT,M3.2.0,M11.1.0", summer, "2026-07-05T20:14:22-02:30"},
      {"<-10>10", TestTime(), "2026-12-12T12:44:22-10:00"},
  };
  for (const auto& [zone, time, text] : cases) {
    const TimeZone inZone(zone);
    EXPECT_EQ(LocalTimeText(time), text) << zone;
    // The same minute, as a file's name holds it.
    const std::string_view iso = text;
    EXPECT_EQ(LocalMinuteText(time), std::string(iso.substr(0, 10)) + " " + std::string(iso.substr(11, 2)) + "." +
                                         std::string(iso.substr(14, 2)))
        << zone;
    EXPECT_EQ(TimeOfText(text), time) << text;
  }
}
#endif

TEST(LocalTimeTest, TextOfAnotherFormNamesNoTime) {
  for (const char* text : {"", "2026-12-12T23:44:22", "2026-12-12 23:44:22+01:00", "2026-12-12T23:44:22Z",
                           "2026-02-30T23:44:22+01:00", "2026-12-12T23:44:2x+01:00", "2026-12-12T23:44:22+01:00 "}) {
    EXPECT_EQ(TimeOfText(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace tarnix
