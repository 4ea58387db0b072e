/*
 * Tests the UTF-8 and UTF-16 conversions both ways, including a character beyond 16 bits that
 * needs a surrogate pair. It also checks that invalid input becomes U+FFFD while conversion goes
 * on.
 */
#include "utf16_text.h"

#include <gtest/gtest.h>

namespace tarnix {
namespace {

TEST(Utf16TextTest, ConvertsEveryPlaneBothWays) {
  const std::string utf8 = "zoë 中村 \xF0\x9D\x84\x9E";  // the last a G clef, beyond 16 bits
  const std::u16string utf16 = u"zoë 中村 \U0001D11E";
  EXPECT_EQ(Utf16FromUtf8(utf8), utf16);
  EXPECT_EQ(Utf8FromUtf16(utf16), utf8);
}

TEST(Utf16TextTest, ReplacesWhatIsNotValidAndGoesOn) {
  EXPECT_EQ(Utf16FromUtf8("a\xFF"
                          "b"),
            u"a\uFFFDb");
  // In these cases each byte of an invalid sequence gives its own U+FFFD: two here, and three for
  // the surrogate below.
  EXPECT_EQ(Utf16FromUtf8("a\xE4\xB8"), u"a\uFFFD\uFFFD");          // cut short
  EXPECT_EQ(Utf16FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(Utf16FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // a surrogate
  // A lone high surrogate becomes EF BF BD, U+FFFD in UTF-8, and the 'b' after it is kept.
  EXPECT_EQ(Utf8FromUtf16(std::u16string(u"a") + char16_t{0xD800} + u"b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(Utf8FromUtf16(std::u16string(1, char16_t{0xDC00})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tarnix
