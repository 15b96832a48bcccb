// ASCII case folding folds A to Z alone; separators are the two slashes.
#include "base/ascii.h"

#include <gtest/gtest.h>

namespace tovra {
namespace {

TEST(Ascii, FoldsOnlyTheAsciiLetters) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
  };
  const Case cases[] = {
      {"PATHEXT", "PathExt", true},
      {"con", "CON", true},
      {"", "", true},
      {"abc", "abcd", false},
      {"@[`{", "@[`{", true},
      // Neither the neighbours of A-Z nor non-ASCII bytes fold.
      {"@", "`", false},
      {"[", "{", false},
      {"\xC3\xA9", "\xC3\x89", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
    EXPECT_EQ(equalIgnoringAsciiCase(c.a, c.b), c.equal);
  }
  EXPECT_TRUE(equalIgnoringAsciiCase(std::u16string_view(u"Path"), std::u16string_view(u"PATH")));
  EXPECT_FALSE(
      equalIgnoringAsciiCase(std::u16string_view(u"\u00e9"), std::u16string_view(u"\u00c9")));
  EXPECT_EQ(asciiLowered("A.Bat\xC3\x89"), "a.bat\xC3\x89");
  EXPECT_EQ(asciiUppered("com1.txt"), "COM1.TXT");
  EXPECT_TRUE(endsWithIgnoringAsciiCase("run.CMD", ".cmd"));
  EXPECT_FALSE(endsWithIgnoringAsciiCase("cmd", ".cmd"));
}

TEST(Ascii, SeparatorsAreBothSlashes) {
  EXPECT_TRUE(isPathSeparator('\\'));
  EXPECT_TRUE(isPathSeparator('/'));
  EXPECT_FALSE(isPathSeparator(':'));
}

}  // namespace
}  // namespace tovra
