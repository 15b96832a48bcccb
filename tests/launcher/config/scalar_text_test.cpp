// The small text rules under the decoder: scalar kinds, error-text quoting, Base64.
#include <gtest/gtest.h>

#include "base/quote.h"
#include "launcher/config/base64.h"
#include "launcher/config/scalar_kind.h"

namespace tovra::config {
namespace {

TEST(ScalarKind, PlainScalarsReadByTheirForm) {
  struct Case {
    std::string_view text;
    std::string_view kind;
  };
  const Case cases[] = {
      {"", "!!null"},
      {"~", "!!null"},
      {"null", "!!null"},
      {"Null", "!!null"},
      {"NULL", "!!null"},
      {"nULL", "!!str"},
      {"true", "!!bool"},
      {"True", "!!bool"},
      {"TRUE", "!!bool"},
      {"false", "!!bool"},
      {"FALSE", "!!bool"},
      {"tRUE", "!!str"},
      {"yes", "!!str"},
      {"no", "!!str"},
      {"on", "!!str"},
      {"off", "!!str"},
      {"y", "!!str"},
      {"n", "!!str"},
      {"<<", "!!merge"},
      {"0", "!!int"},
      {"-17", "!!int"},
      {"+17", "!!int"},
      {"1_000", "!!int"},
      {"0x10", "!!int"},
      {"0xFF", "!!int"},
      {"-0x10", "!!int"},
      {"0o17", "!!int"},
      {"017", "!!int"},
      {"0b101", "!!int"},
      {"0x", "!!str"},
      {"0b102", "!!str"},
      {"9223372036854775807", "!!int"},
      {"-9223372036854775808", "!!int"},
      {"+9223372036854775808", "!!int"},  // fits in 64 bits unsigned
      {"18446744073709551615", "!!int"},
      {"+18446744073709551615", "!!int"},
      {"0xFFFFFFFFFFFFFFFF", "!!int"},
      {"-0x8000000000000000", "!!int"},
      {"1_8446_7440_7370_9551_615", "!!int"},
      {"18446744073709551616", "!!float"},  // too large for an integer, a decimal number still
      {"-9223372036854775809", "!!float"},
      {"-18446744073709551615", "!!float"},
      {"0x10000000000000000", "!!str"},
      {"-0x8000000000000001", "!!str"},
      {"08", "!!float"},  // not octal, but decimal digits
      {"1.5", "!!float"},
      {"-1.5e3", "!!float"},
      {"1.", "!!float"},
      {".5", "!!float"},
      {"-.5", "!!float"},
      {"1e5", "!!float"},
      {"1e", "!!str"},
      {"1e400", "!!float"},  // the form decides, not whether a double holds it
      {"-1.5E+400", "!!float"},
      {"1e-400", "!!float"},
      {"123456789012345678901234567890", "!!float"},
      {".inf", "!!float"},
      {"-.Inf", "!!float"},
      {"+.INF", "!!float"},
      {".nan", "!!float"},
      {".NaN", "!!float"},
      {".iNf", "!!str"},
      {"-.nan", "!!str"},
      {".", "!!str"},
      {"1_0.5", "!!float"},
      {"._5", "!!str"},
      {"+", "!!str"},
      {"-", "!!str"},
      {"2021-01-01", "!!timestamp"},
      {"2021-1-1", "!!timestamp"},
      {"2020-02-29", "!!timestamp"},
      {"2021-02-29", "!!str"},
      {"2021-13-01", "!!str"},
      {"2021-01-01T10:00:00Z", "!!timestamp"},
      {"2021-01-01t10:00:00.5+01:00", "!!timestamp"},
      {"2021-01-01 10:00:00", "!!timestamp"},
      {"2021-01-01  1:2:3.25", "!!timestamp"},
      {"2021-01-01 10:00:00Z", "!!str"},
      {"2021-01-01T10:00:00", "!!str"},
      {"2021-01-01x", "!!str"},
      {"21-01-01", "!!str"},
      {"C:\\App", "!!str"},
      {"-Xmx512m", "!!str"},
      {"1.2.3", "!!str"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kindTag(plainKind(c.text)), c.kind);
  }
  EXPECT_TRUE(plainBoolValue("True"));
  EXPECT_FALSE(plainBoolValue("FALSE"));
}

TEST(Quote, EscapesWhatIsNotPrintable) {
  struct Case {
    std::string_view text;
    std::string_view quoted;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"C:\\cfg\\app.yaml", R"("C:\\cfg\\app.yaml")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string_view("\x00\x01\x1f\x7f", 4), R"("\x00\x01\x1f\x7f")"},
      {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
       "\"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\""},
      {"\xC2\x85\xC2\xA0\xC2\xAD", R"("\u0085\u00a0\u00ad")"},  // NEL, no-break space, soft hyphen
      {"\xE2\x80\xA8\xEF\xBB\xBF\xEE\x80\x80",
       R"("\u2028\ufeff\ue000")"},              // separator, BOM, private
      {"\xF3\xA0\x80\x81", R"("\U000e0001")"},  // a tag character
      {"\xFF"
       "a\xC3",
       R"("\xffa\xc3")"},  // not UTF-8
      {"\xE2\x82"
       "x",
       R"("\xe2\x82x")"},                                     // cut short
      {"\xC0\xAF\xED\xA0\x80", R"("\xc0\xaf\xed\xa0\x80")"},  // overlong, surrogate
      {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},                   // U+FFFD itself is printable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(quoted(c.text), c.quoted);
  }
}

TEST(Base64, DecodesTheStandardAlphabetWithPadding) {
  struct Case {
    std::string_view text;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"", ""},
      {"aGVsbG8=", "hello"},
      {"aGVsbG8h", "hello!"},
      {"aGk=", "hi"},
      {"aA==", "h"},
      {"aGVs\nbG8h\r\n", "hello!"},
      {"+/8=", "\xFB\xFF"},
      {"aGVsbG8", std::nullopt},  // padding missing
      {"aGk", std::nullopt},
      {"a===", std::nullopt},
      {"aG=k", std::nullopt},
      {"aGk=aGk=", std::nullopt},  // padding only at the end
      {"aGVs bG8h", std::nullopt},
      {"-_8=", std::nullopt},  // URL alphabet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decodeBase64(c.text), c.bytes);
  }
}

}  // namespace
}  // namespace tovra::config
