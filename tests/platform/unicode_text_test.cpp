#include "unicode_text.h"

#include <gtest/gtest.h>

namespace tarnix {
namespace {

TEST(UnicodeTextTest, ConvertsEveryPlaneBothWays) {
  const std::string utf8 = "zoë 中村 \xF0\x9D\x84\x9E";  // the last a G clef, beyond 16 bits
  const std::u16string utf16 = u"zoë 中村 \U0001D11E";
  EXPECT_EQ(Utf16FromUtf8(utf8), utf16);
  EXPECT_EQ(Utf8FromUtf16(utf16), utf8);
  EXPECT_EQ(ValidUtf8(utf8), utf8);
#if defined(_WIN32)
  EXPECT_EQ(WideFromUtf8(utf8), L"zoë 中村 \U0001D11E");
  EXPECT_EQ(Utf8FromWide(L"zoë 中村 \U0001D11E"), utf8);
#endif
}

// One U+FFFD for each byte that begins no valid sequence.
TEST(UnicodeTextTest, ReplacesWhatIsNotValidAndGoesOn) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"a\xE4\xB8", u"a\uFFFD\uFFFD"},                      // cut short
      {"a\xE4\xB8z", u"a\uFFFD\uFFFDz"},                    // cut short, then more
      {"\xF0\x9D\x84", u"\uFFFD\uFFFD\uFFFD"},              // four bytes cut short
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                        // overlong
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},              // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},              // a surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},    // beyond U+10FFFF
      {"\x80\xBF", u"\uFFFD\uFFFD"},                        // continuations alone
      {"desk-\xE9t\xE9", u"desk-\uFFFDt\uFFFD"},            // Latin-1
  };
  for (const auto& [utf8, utf16] : cases) {
    EXPECT_EQ(Utf16FromUtf8(utf8), utf16) << utf8;
    EXPECT_EQ(ValidUtf8(utf8), Utf8FromUtf16(utf16)) << utf8;
  }
  EXPECT_EQ(Utf8FromUtf16(std::u16string(u"a") + char16_t{0xD800} + u"b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(Utf8FromUtf16(std::u16string(1, char16_t{0xDC00})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tarnix
