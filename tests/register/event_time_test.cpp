/*
 * Checks that EventTimeText shows one fixed instant as local time with its signed offset,
 * switching the process's time zone through TZ for each case.
 */
#include "event_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "register_test_events.h"

namespace tarnix {
namespace {

void SetTimeZone(const char* zone) {
#if defined(_WIN32)
  _putenv_s("TZ", zone);
  _tzset();
#else
  // Without tzset the C library may keep the zone it read earlier.
  setenv("TZ", zone, 1);
  tzset();
#endif
}

struct ZoneCase {
  const char* zone;  // as TZ names it: the offset west of UTC
  const char* text;
};

// XYZ9:45 is 9h45 west, so 05:06:07 UTC becomes 19:21:07 the day before, offset -09:45.
const ZoneCase kZoneCases[] = {
    {"UTC0", "2026-03-04T05:06:07+00:00"},
    {"IST-5:30", "2026-03-04T10:36:07+05:30"},
    {"EST5", "2026-03-04T00:06:07-05:00"},
    {"XYZ9:45", "2026-03-03T19:21:07-09:45"},
};

TEST(EventTimeTest, GivesTheLocalTimeWithItsOffset) {
  for (const ZoneCase& test : kZoneCases) {
    SCOPED_TRACE(test.zone);
    SetTimeZone(test.zone);
    EXPECT_EQ(EventTimeText(EarlierTime()), test.text);
  }
}

}  // namespace
}  // namespace tarnix
