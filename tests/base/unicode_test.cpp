// UTF-8 and UTF-16 conversions, including malformed input on both sides.
#include "base/unicode.h"

#include <gtest/gtest.h>

namespace tovra {
namespace {

TEST(Unicode, RoundTripsEveryPlane) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  const std::u16string wide = toUtf16(text);
  EXPECT_EQ(wide, (std::u16string{u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(toUtf16Exact(text), wide);
  EXPECT_EQ(toUtf8(wide), text);
}

TEST(Unicode, CountsTheUtf16UnitsOfValidText) {
  struct Case {
    std::string utf8;
    size_t units;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xC3\xA9\xE2\x82\xAC", 2},              // é €: one unit each
      {"a\xF0\x9F\x98\x80z", 4},                // 😀: a surrogate pair
      {"\xF4\x8F\xBF\xBF\xEF\xBF\xBF\x7F", 4},  // U+10FFFF, U+FFFF, DEL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(utf16Length(c.utf8), c.units);
    EXPECT_EQ(utf16Length(c.utf8), toUtf16Exact(c.utf8)->size());
  }
}

TEST(Unicode, MalformedInputIsReplacedForDisplayAndRefusedWhenExact) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"\xFF", u"\uFFFD"},
      {"\xC3", u"\uFFFD"},                                // cut short
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xED\xA0\x80", u"\uFFFD"},                        // a kept surrogate is one character
      {"x\x80y", u"x\uFFFDy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(toUtf16(c.utf8), c.utf16);
    EXPECT_EQ(toUtf16Exact(c.utf8), std::nullopt);
  }
}

TEST(Unicode, LoneSurrogatesFromTheSystemAreKeptAndNeverPassForAnotherText) {
  // Each keeps a form of its own, so no two system texts meet in one UTF-8 text...
  const std::string high = toUtf8(std::u16string{u'a', 0xD800, u'b'});
  const std::string low = toUtf8(std::u16string{0xDC00});
  EXPECT_EQ(high,
            "a\xED\xA0\x80"
            "b");
  EXPECT_EQ(low, "\xED\xB0\x80");
  EXPECT_NE(high, toUtf8(u"a\uFFFDb"));
  // ...none converts back as if it were valid...
  EXPECT_EQ(toUtf16Exact(high), std::nullopt);
  // ...and printed, each shows one U+FFFD while other bytes stay as they are.
  EXPECT_EQ(withSurrogatesReplaced(high),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(withSurrogatesReplaced("\xFF\xC3\xA9\xED\xB0\x80"), "\xFF\xC3\xA9\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tovra
