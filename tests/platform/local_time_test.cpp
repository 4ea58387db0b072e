#include <gtest/gtest.h>

#include <cctype>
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

// The form of the time: digits where this has 0, either sign where it has +.
constexpr std::string_view kForm = "0000-00-00T00:00:00+00:00";

bool HasForm(std::string_view text) {
  if (text.size() != kForm.size()) return false;
  for (std::size_t at = 0; at < kForm.size(); ++at) {
    const bool fits = kForm[at] == '0'   ? std::isdigit(static_cast<unsigned char>(text[at])) != 0
                      : kForm[at] == '+' ? text[at] == '+' || text[at] == '-'
                                         : text[at] == kForm[at];
    if (!fits) return false;
  }
  return true;
}

// The time a text names: its clock reading less its offset.
std::optional<system_clock::time_point> TimeNamed(const std::string& text) {
  if (!HasForm(text)) return std::nullopt;
  const auto number = [&text](std::size_t at, std::size_t digits) { return std::stoi(text.substr(at, digits)); };
  using namespace std::chrono;
  const sys_days day = year{number(0, 4)} / month{static_cast<unsigned>(number(5, 2))} / number(8, 2);
  const minutes offset = hours{number(20, 2)} + minutes{number(23, 2)};
  return day + hours{number(11, 2)} + minutes{number(14, 2)} + seconds{number(17, 2)} -
         (text[19] == '+' ? offset : -offset);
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
    EXPECT_EQ(TimeNamed(text), time) << text;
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
  }
}
#endif

}  // namespace
}  // namespace tarnix
