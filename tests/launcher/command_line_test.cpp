// Splitting the launcher's command line and encoding the Java command line.
#include "launcher/command_line.h"

#include <gtest/gtest.h>

#include "base/unicode.h"
#include "tests/launcher/word_lists.h"

namespace tovra {
namespace {

using Words = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheQuotingRules) {
  struct Case {
    std::u16string line;
    Words words;
  };
  const Case cases[] = {
      {u"", {}},
      {u" \t ", {}},
      {u"a b\tc", {"a", "b", "c"}},
      {u"  a  \t b  ", {"a", "b"}},
      {u"\"a b\" c", {"a b", "c"}},
      {u"a\"b c\"d", {"ab cd"}},
      {u"\"\"", {""}},
      {u"a \"\" b", {"a", "", "b"}},
      {u"\"\" \"\"", {"", ""}},
      {u"a\"\"b", {"ab"}},
      // Backslashes are literal unless they stand before a double quote.
      {u"a\\b c\\\\d e\\", {"a\\b", "c\\\\d", "e\\"}},
      {u"a\\\\\"b\"", {"a\\b"}},  // 2n: n backslashes, the quote opens and closes
      {u"a\\\"b", {"a\"b"}},      // 2n+1: n backslashes and a literal quote
      {u"a\\\\\\\"b", {"a\\\"b"}},
      {u"\"a\\\\\" b", {"a\\", "b"}},  // a quoted word ending in a backslash
      {u"\"a \\\"b\"", {"a \"b"}},
      // Inside a quoted part, "" is a literal quote and ends the quoted part.
      {u"\"a\"\"b c\"", {"a\"b", "c"}},
      {u"\"\"\"\"", {"\""}},
      {u"\"a\"\"\" b", {"a\" b"}},  // the third quote opens a new quoted part
      {u"\"a b", {"a b"}},          // an unclosed quote runs to the end
      {u"\"C:\\My Files\\conf.yaml\" x y", {"C:\\My Files\\conf.yaml", "x", "y"}},
      {u"\u00E9 \U0001F600", {"\xC3\xA9", "\xF0\x9F\x98\x80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.line));
    EXPECT_EQ(splitCommandLine(c.line), c.words);
  }
}

TEST(BuildCommandLine, EncodesEachWordByTheWindowsConvention) {
  struct Case {
    std::string word;
    std::string encoded;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"C:\\App\\lib", "C:\\App\\lib"},
      {"C:\\Program Files\\App", "\"C:\\Program Files\\App\""},
      {"C:\\Program Files\\App\\", "\"C:\\Program Files\\App\\\\\""},
      {"-Dq=a\"b", "-Dq=a\\\"b"},
      {"-Dq=a\\\"b", "-Dq=a\\\\\\\"b"},
      {"a\tb", "\"a\tb\""},
      {"a\\\\", "a\\\\"},  // trailing backslashes unquoted stay as they are
      {"\"", "\\\""},
      {"a b\"c\\\\", "\"a b\\\"c\\\\\\\\\""},
      {"x&y|z%PATH%", "x&y|z%PATH%"},  // only blanks and tabs cause quoting
      {"\xC3\xA9 x", "\"\xC3\xA9 x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(buildCommandLine({"java", c.word}), "java " + c.encoded);
  }
  EXPECT_EQ(buildCommandLine({}), "");
  EXPECT_EQ(buildCommandLine({"java", "", "a b", ""}), "java \"\" \"a b\" \"\"");
}

// Windows reads the program name up to the next quote, or up to the first blank or tab, with
// no escapes: doubling a trailing backslash would reach the program as two.
TEST(BuildCommandLine, WritesWord0AsWindowsReadsAProgramName) {
  struct Case {
    std::string word;
    std::string encoded;
  };
  const Case cases[] = {
      {"", "\"\" x"},
      {"java", "java x"},
      {"C:\\App\\jre\\bin\\java.exe", "C:\\App\\jre\\bin\\java.exe x"},
      {"C:\\Program Files\\App\\", "\"C:\\Program Files\\App\\\" x"},
      {"C:\\a b\\\\", "\"C:\\a b\\\\\" x"},
      {"a\tb\\", "\"a\tb\\\" x"},
      {"\\\\server\\share\\", "\\\\server\\share\\ x"},
      // No file name holds a double quote, and no line gives one back in word 0.
      {"a\"b", "a\\\"b x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(buildCommandLine({c.word, "x"}), c.encoded);
  }
}

TEST(BuildCommandLine, SplittingTheEncodedLineGivesTheWordsBack) {
  auto lists = testing::generatedWordLists(4000, 20260101);
  for (Words& words : lists) {
    // Behind a plain program name: the launcher's own split reads word 0 by the rules of
    // the other words, which the program name is not written by.
    words.insert(words.begin(), "java");
    const std::string line = buildCommandLine(words);
    ASSERT_EQ(splitCommandLine(toUtf16(line)), words) << line;
  }
}

}  // namespace
}  // namespace tovra
