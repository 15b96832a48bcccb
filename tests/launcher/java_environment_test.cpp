// The Java process's environment: duplicates resolved in place, SYSTEMROOT kept, no sorting.
#include "launcher/java_environment.h"

#include <gtest/gtest.h>

#include "base/unicode.h"

namespace tovra {
namespace {

using Entries = std::vector<std::u16string>;

TEST(ComposeEnvironment, KeepsTheLastOfEachNameAtItsOwnPlace) {
  struct Case {
    const char* what;
    Entries entries;
    std::optional<std::u16string> systemRoot;
    Entries composed;
  };
  const Case cases[] = {
      {"order kept, not sorted",
       {u"Z=1", u"SystemRoot=C:\\Windows", u"A=2"},
       u"C:\\Windows",
       {u"Z=1", u"SystemRoot=C:\\Windows", u"A=2"}},
      {"names without regard to case; the last wins at its place",
       {u"Path=a", u"X=1", u"PATH=b", u"Y=2", u"path=c", u"SYSTEMROOT=W"},
       u"W",
       {u"X=1", u"Y=2", u"path=c", u"SYSTEMROOT=W"}},
      {"drive entries named up to their second equals sign",
       {u"=C:=C:\\a", u"=D:=D:\\b", u"=c:=C:\\c", u"=::=::\\", u"SYSTEMROOT=W"},
       u"W",
       {u"=D:=D:\\b", u"=c:=C:\\c", u"=::=::\\", u"SYSTEMROOT=W"}},
      {"values holding equals signs; empty entries and values",
       {u"A=x=y", u"", u"B=", u"SYSTEMROOT=W"},
       u"W",
       {u"A=x=y", u"B=", u"SYSTEMROOT=W"}},
      {"SYSTEMROOT appended when missing",
       {u"A=1"},
       u"C:\\Windows",
       {u"A=1", u"SYSTEMROOT=C:\\Windows"}},
      {"SYSTEMROOT appended empty when the launcher has none",
       {u"A=1"},
       std::nullopt,
       {u"A=1", u"SYSTEMROOT="}},
      {"a name like SYSTEMROOT is not it",
       {u"SYSTEMROOTX=1", u"=SYSTEMROOT=2"},
       u"W",
       {u"SYSTEMROOTX=1", u"=SYSTEMROOT=2", u"SYSTEMROOT=W"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(composeEnvironment(c.entries, c.systemRoot, asciiNamesEqual), c.composed);
  }
}

TEST(ComposeEnvironment, UsesTheComparisonItIsGiven) {
  // Non-ASCII letters: only the system knows that these names are one variable.
  const auto foldsEAcute = [](std::u16string_view a, std::u16string_view b) {
    const auto fold = [](std::u16string s) {
      for (char16_t& c : s) c = c == u'\u00C9' ? u'\u00E9' : c;
      return s;
    };
    return fold(std::u16string(a)) == fold(std::u16string(b));
  };
  EXPECT_EQ(composeEnvironment({u"\u00C9=1", u"\u00E9=2", u"SYSTEMROOT=W"}, u"W", foldsEAcute),
            (Entries{u"\u00E9=2", u"SYSTEMROOT=W"}));
}

TEST(EnvironmentBlock, EndsEachEntryAndTheBlockWithAZeroCharacter) {
  EXPECT_EQ(environmentBlock({u"A=1", u"B=2"}), std::u16string(u"A=1\0B=2\0\0", 9));
  EXPECT_EQ(environmentBlock({}), std::u16string(u"\0\0", 2));
  EXPECT_EQ(environmentBlock({u"A=1", std::u16string(u"B=\0x", 4)}), std::nullopt);
}

}  // namespace
}  // namespace tovra
