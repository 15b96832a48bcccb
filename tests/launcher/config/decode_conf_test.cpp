// Decoding configuration documents: every rule of the record's decoding and the exact error
// texts, one table per group of rules.
#include "launcher/config/decode_conf.h"

#include <gtest/gtest.h>

#include <string>

#include "base/unicode.h"
#include "launcher/config/conf_fields.h"
#include "launcher/config/yaml_tree.h"

namespace tovra {
namespace {

std::string list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}

/// The whole record on one line, or the error text: what a case expects.
std::string describe(const Result<AppConf>& result) {
  if (!result.ok()) return result.error().text();
  const AppConf& c = result.value();
  const TovraApplicationConf& a = c.TovraApplication;
  return "baseDir=" + c.BaseDir + " roll=" + (c.Update.RollUpdate ? "1" : "0") +
         " clean=" + (c.Update.CleanAfterUpdate ? "1" : "0") + " java=" + a.JavaExecutable +
         " jvm=" + list(a.JvmOpts) + " boot=" + a.PlatformBootstrap +
         " purl=" + a.PlatformUpdateUrl + " aurl=" + a.ApplicationUpdateUrl +
         " args=" + list(a.ApplicationArguments);
}

/// decodeConf's result, described.
std::string decoded(std::string_view yaml) { return describe(decodeConf(yaml)); }

constexpr std::string_view kDefaults =
    "baseDir= roll=0 clean=0 java= jvm=[] boot= purl= aurl= args=[]";

std::string withBaseDir(std::string_view dir) {
  return "baseDir=" + std::string(dir) + " roll=0 clean=0 java= jvm=[] boot= purl= aurl= args=[]";
}

std::string withJvmOpts(std::string_view opts) {
  return "baseDir= roll=0 clean=0 java= jvm=" + std::string(opts) + " boot= purl= aurl= args=[]";
}

std::string withUpdate(bool roll, bool clean) {
  return std::string("baseDir= roll=") + (roll ? "1" : "0") + " clean=" + (clean ? "1" : "0") +
         " java= jvm=[] boot= purl= aurl= args=[]";
}

std::string errors(std::initializer_list<std::string_view> entries) {
  std::string text = "yaml: unmarshal errors:";
  for (const std::string_view entry : entries) text.append("\n  ").append(entry);
  return text;
}

struct Case {
  std::string_view name;
  std::string yaml;
  std::string expected;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decoded(c.yaml), c.expected);
  }
}

const std::string kUpdateName(config::kUpdateConfName);
const std::string kAppName(config::kTovraApplicationConfName);

TEST(DecodeConf, ReadsEveryKeyOfAFullConfiguration) {
  const std::string yaml =
      "baseDir: C:\\App\n"
      "update:\n"
      "  rollUpdate: true\n"
      "  cleanAfterUpdate: true\n"
      "tovraApplication:\n"
      "  javaExecutable: C:\\App\\jre\\bin\\javaw.exe\n"
      "  jvmOpts: [-Xmx512m, '-Dname=a b']\n"
      "  platformBootstrap: C:\\App\\boot.jar\n"
      "  platformUpdateUrl: https://example.com/platform\n"
      "  applicationUpdateUrl: https://example.com/app\n"
      "  applicationArguments: []\n";
  EXPECT_EQ(decoded(yaml),
            "baseDir=C:\\App roll=1 clean=1 java=C:\\App\\jre\\bin\\javaw.exe "
            "jvm=[-Xmx512m,-Dname=a b] boot=C:\\App\\boot.jar purl=https://example.com/platform "
            "aurl=https://example.com/app args=[]");
}

TEST(DecodeConf, DocumentsAndDirectives) {
  check({
      {"empty file", "", std::string(kDefaults)},
      {"comments and blank lines", "# a comment\n\n   \n# another\n", std::string(kDefaults)},
      {"empty document", "---\n", std::string(kDefaults)},
      {"null document", "~\n", std::string(kDefaults)},
      {"null document with a tag", "--- !!null null\n", std::string(kDefaults)},
      {"first document only", "baseDir: a\n---\nbaseDir: b\n", withBaseDir("a")},
      {"later documents are never decoded", "baseDir: a\n---\nbaseDir: [x\n", withBaseDir("a")},
      {"version 1.1", "%YAML 1.1\n---\nbaseDir: a\n", withBaseDir("a")},
      {"version 1.2", "%YAML 1.2\n---\nbaseDir: a\n", "yaml: found incompatible YAML document"},
      {"version 2.0", "%YAML 2.0\n---\nbaseDir: a\n", "yaml: found incompatible YAML document"},
      {"version 1.0", "%YAML 1.0\n---\nbaseDir: a\n", "yaml: found incompatible YAML document"},
      {"top scalar", "word\n", errors({"line 1: cannot unmarshal !!str `word` into main.AppConf"})},
      {"top sequence", "- a\n- b\n", errors({"line 1: cannot unmarshal !!seq into main.AppConf"})},
      {"top integer", "--- 12\n",
       errors({"line 1: cannot unmarshal !!int `12` into main.AppConf"})},
  });
}

/// The text with a byte order mark in UTF-16.
std::string utf16(std::u16string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t c : text) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  }
  return out;
}

TEST(DecodeConf, EncodingsAndMarks) {
  const std::u16string text = u"baseDir: 'C:\\Caf\u00e9'\ntovraApplication:\n  jvmOpts: [a, b]\n";
  const std::string yaml = "baseDir: 'C:\\Caf\xC3\xA9'\ntovraApplication:\n  jvmOpts: [a, b]\n";
  const std::string expected =
      "baseDir=C:\\Caf\xC3\xA9 roll=0 clean=0 java= jvm=[a,b] boot= purl= aurl= args=[]";
  check({
      {"UTF-8", yaml, expected},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + yaml, expected},
      {"UTF-16 little-endian", utf16(text, false), expected},
      {"UTF-16 big-endian", utf16(text, true), expected},
      {"UTF-16 without a mark", utf16(text, false).substr(2),
       "yaml: control characters are not allowed"},
      {"non-ASCII text", "baseDir: C:\\Programme\\Caf\xC3\xA9 \xF0\x9F\x98\x80\n",
       withBaseDir("C:\\Programme\\Caf\xC3\xA9 \xF0\x9F\x98\x80")},
      {"a control character",
       "baseDir: a\x01"
       "b\n",
       "yaml: control characters are not allowed"},
      {"a zero byte", std::string("baseDir: a\0b\n", 13),
       "yaml: control characters are not allowed"},
      {"invalid UTF-8", "baseDir: a\xFF\n", "yaml: invalid leading UTF-8 octet"},
      {"cut UTF-8", "baseDir: a\xC3", "yaml: incomplete UTF-8 octet sequence"},
      {"a slash escape in UTF-16 after characters of two units",
       utf16(u"x: \"\U0001F600\u00e9\"\r\ny: 1\r\nbaseDir: \"\U0001F600\\/\"\n", false),
       "yaml: line 3: found unknown escape character"},
      {"a slash escape in UTF-8 after its mark", "\xEF\xBB\xBFx: \xC3\xA9\nbaseDir: \"\\/\"\n",
       "yaml: line 2: found unknown escape character"},
      {"unpaired surrogate in UTF-16",
       std::string("\xFF\xFE"
                   "a\0:\0 \0\x00\xDC\n\0",
                   12),
       "yaml: unexpected low surrogate area"},
  });
}

TEST(DecodeConf, Keys) {
  check({
      {"keys match letter case exactly", "BaseDir: a\ntovraApplication:\n  jvmopts: [x]\n",
       std::string(kDefaults)},
      {"unknown keys are ignored whatever they hold",
       "other: {a: [1, 2, {b: c}], a: 2}\nmore: !!int nonsense\nbaseDir: a\n", withBaseDir("a")},
      {"a null key is ignored", "~: a\n? \n: b\nbaseDir: c\n", withBaseDir("c")},
      {"quoted and tagged keys", "'baseDir': a\n", withBaseDir("a")},
      {"tagged key", "!!str baseDir: a\n", withBaseDir("a")},
      {"a key is compared by its text", "!!binary YmFzZURpcg==: a\n", withBaseDir("a")},
      {"a sequence as a key", "? [a]\n: b\nbaseDir: c\n",
       errors({"line 1: cannot unmarshal !!seq into string"})},
      {"a bad tag on a key is fatal", "!!int baseDir: a\n",
       "yaml: cannot decode !!str `baseDir` as a !!int"},
  });
}

TEST(DecodeConf, DuplicateKeys) {
  check({
      {"top level, lines 1 and 4", "baseDir: a\nupdate:\n  rollUpdate: true\nbaseDir: b\n",
       errors({"line 4: mapping key \"baseDir\" already defined at line 1"})},
      {"three times gives three entries", "k: 1\nk: 2\nk: 3\nbaseDir: a\n",
       errors({"line 2: mapping key \"k\" already defined at line 1",
               "line 3: mapping key \"k\" already defined at line 1",
               "line 3: mapping key \"k\" already defined at line 2"})},
      {"written plain and quoted", "baseDir: a\n\"baseDir\": b\n",
       errors({"line 2: mapping key \"baseDir\" already defined at line 1"})},
      {"key texts are quoted with escapes", "\"a\\tb\\\\\": 1\n'a\tb\\': 2\n",
       errors({"line 2: mapping key \"a\\tb\\\\\" already defined at line 1"})},
      {"a nested record is not applied, the rest goes on",
       "update:\n  rollUpdate: true\n  rollUpdate: false\nbaseDir: a\njunk: [1\n"
       "]\ntovraApplication: 5\n",
       errors({"line 3: mapping key \"rollUpdate\" already defined at line 2",
               "line 7: cannot unmarshal !!int `5` into " + kAppName})},
      {"ahead of anything else of that mapping", "baseDir: [a]\nx: 1\nx: 2\n",
       errors({"line 3: mapping key \"x\" already defined at line 2"})},
      {"in a mapping in place of a text: no mismatch of its own",
       "baseDir: {a: 1, a: 2}\nupdate: {rollUpdate: [x]}\n",
       errors({"line 1: mapping key \"a\" already defined at line 1",
               "line 2: cannot unmarshal !!seq into bool"})},
      {"in a list element", "tovraApplication:\n  jvmOpts: [a, {b: 1, b: 2}, c]\n",
       errors({"line 2: mapping key \"b\" already defined at line 2"})},
      {"not in an ignored value", "other: {a: 1, a: 2}\n", std::string(kDefaults)},
      {"sequences as keys are the same key", "? [a]\n: 1\n? [b]\n: 2\n",
       errors({"line 3: mapping key \"\" already defined at line 1"})},
      {"the same alias twice", "x: &k baseDir\n*k : a\n*k : b\n",
       errors({"line 3: mapping key \"k\" already defined at line 2"})},
      {"an alias naming a field already set", "baseDir: &k baseDir\n*k : b\n",
       errors({"line 2: field baseDir already set in type main.AppConf"})},
      {"field already set in a nested record",
       "update:\n  x: &r rollUpdate\n  rollUpdate: yes\n  *r : no\n",
       errors({"line 4: field rollUpdate already set in type " + kUpdateName})},
      {"a Base64 key naming a field already set", "baseDir: a\n!!binary YmFzZURpcg==: b\n",
       errors({"line 2: field baseDir already set in type main.AppConf"})},
  });
}

TEST(DecodeConf, Booleans) {
  struct BoolCase {
    std::string value;
    std::string expected;
  };
  const std::string bool14 = "line 2: cannot unmarshal ";
  const BoolCase cases[] = {
      {"true", withUpdate(true, false)},
      {"True", withUpdate(true, false)},
      {"TRUE", withUpdate(true, false)},
      {"yes", withUpdate(true, false)},
      {"'yes'", withUpdate(true, false)},
      {"\"Yes\"", withUpdate(true, false)},
      {"YES", withUpdate(true, false)},
      {"on", withUpdate(true, false)},
      {"On", withUpdate(true, false)},
      {"ON", withUpdate(true, false)},
      {"Y", withUpdate(true, false)},
      {"y", withUpdate(true, false)},
      {"!!str yes", withUpdate(true, false)},
      {"!!binary eWVz", withUpdate(true, false)},
      {"!local on", withUpdate(true, false)},
      {"!!bool true", withUpdate(true, false)},
      {"false", withUpdate(false, false)},
      {"no", withUpdate(false, false)},
      {"off", withUpdate(false, false)},
      {"N", withUpdate(false, false)},
      {"~", withUpdate(false, false)},
      {"", withUpdate(false, false)},
      {"\"true\"", errors({bool14 + "!!str `true` into bool"})},
      {"'false'", errors({bool14 + "!!str `false` into bool"})},
      {"1", errors({bool14 + "!!int `1` into bool"})},
      {"1.0", errors({bool14 + "!!float `1.0` into bool"})},
      {"1e400", errors({bool14 + "!!float `1e400` into bool"})},
      {"18446744073709551615", errors({bool14 + "!!int `1844674...` into bool"})},
      {"-9223372036854775809", errors({bool14 + "!!float `-922337...` into bool"})},
      {"2021-01-01", errors({bool14 + "!!timestamp `2021-01-01` into bool"})},
      {"enabled-always", errors({bool14 + "!!str `enabled...` into bool"})},
      {"yes please", errors({bool14 + "!!str `yes please` into bool"})},
      {"yEs", errors({bool14 + "!!str `yEs` into bool"})},
      {"\"\"", errors({bool14 + "!!str `` into bool"})},
      {"<<", errors({bool14 + "!!merge `<<` into bool"})},
      {"!local true", errors({bool14 + "!local `true` into bool"})},
      {"[true]", errors({bool14 + "!!seq into bool"})},
      {"{a: 1}", errors({bool14 + "!!map into bool"})},
      {"!!bool yes", "yaml: cannot decode !!str `yes` as a !!bool"},
      {"!!bool 'yes'", "yaml: cannot decode !!str `yes` as a !!bool"},
  };
  for (const BoolCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(decoded("update:\n  rollUpdate: " + c.value + "\n"), c.expected);
  }
  // A null leaves what an earlier value set, here through a merge.
  EXPECT_EQ(decoded("update:\n  <<: {rollUpdate: on}\n  rollUpdate: ~\n"), withUpdate(true, false));
  EXPECT_EQ(decoded("update: {cleanAfterUpdate: yes, rollUpdate: off}"), withUpdate(false, true));
}

TEST(DecodeConf, TextFields) {
  check({
      {"numbers, booleans and dates stay as written", "baseDir: 0x10\n", withBaseDir("0x10")},
      {"underscores stay", "baseDir: 1_000\n", withBaseDir("1_000")},
      {"a boolean as written", "baseDir: True\n", withBaseDir("True")},
      {"a date as written", "baseDir: 2021-01-01\n", withBaseDir("2021-01-01")},
      {"a float as written", "baseDir: .5e3\n", withBaseDir(".5e3")},
      {"plain Windows path", "baseDir: C:\\Java\\bin\n", withBaseDir("C:\\Java\\bin")},
      {"single-quoted Windows path", "baseDir: 'C:\\Java\\it''s'\n", withBaseDir("C:\\Java\\it's")},
      {"double quotes resolve escapes", "baseDir: \"C:\\\\Java\\t\\x41\\u00e9\"\n",
       withBaseDir("C:\\Java\tA\xC3\xA9")},
      {"double-quoted Windows path", "baseDir: \"C:\\Java\"\n",
       "yaml: line 1: found unknown escape character"},
      {"double-quoted path on line 3", "update: {}\n\nbaseDir: \"C:\\App\\bin\"\n",
       "yaml: line 3: found unknown escape character"},
      {"a slash escape is YAML 1.2's", "baseDir: \"a\\/b\"\n",
       "yaml: line 1: found unknown escape character"},
      {"a slash escape in a key", "x: 1\n\"a\\/b\": 1\n",
       "yaml: line 2: found unknown escape character"},
      {"a slash escape under an unknown key", "x:\n  y:\n    - \"http:\\/\\/example\"\n",
       "yaml: line 3: found unknown escape character"},
      {"a slash escape on the second line of its scalar", "baseDir: \"a\n  b\\/c\"\n",
       "yaml: line 2: found unknown escape character"},
      {"after an escaped line break and an escaped quote", "baseDir: \"a\\\n  \\\"b\\/\"\n",
       "yaml: line 2: found unknown escape character"},
      {"after a tag, an anchor and a comment with quotes",
       "baseDir: !!str &a # a \"quoted\" comment\n  \"x\\/y\"\n",
       "yaml: line 2: found unknown escape character"},
      {"an escaped backslash before a slash", "baseDir: \"a\\\\/b\"\n", withBaseDir("a\\/b")},
      {"a slash in single quotes", "baseDir: 'a\\/b'\n", withBaseDir("a\\/b")},
      {"a slash in a plain scalar", "baseDir: a\\/b\n", withBaseDir("a\\/b")},
      {"a slash escape in a later document", "baseDir: a\n---\nbaseDir: \"\\/\"\n",
       withBaseDir("a")},
      {"folded lines", "baseDir: >\n  a\n  b\n", withBaseDir("a b\n")},
      {"literal lines", "baseDir: |-\n  a\n  b\n", withBaseDir("a\nb")},
      {"plain lines fold", "baseDir: a\n  b\n", withBaseDir("a b")},
      {"null leaves the field", "baseDir: a\n<<: {baseDir: ~}\n", withBaseDir("a")},
      {"an empty quoted text is a text", "baseDir: ''\n", withBaseDir("")},
      {"Base64", "baseDir: !!binary QzpcQXBw\n", withBaseDir("C:\\App")},
      {"Base64 over lines", "baseDir: !!binary |\n  Qzpc\n  QXBw\n", withBaseDir("C:\\App")},
      {"invalid Base64", "baseDir: !!binary QzpcQXB\n",
       "yaml: !!binary value contains invalid base64 data"},
      {"a checked tag that fits", "baseDir: !!int 0x1F\n", withBaseDir("0x1F")},
      {"a float tag takes an integer", "baseDir: !!float 5\n", withBaseDir("5")},
      {"a timestamp tag", "baseDir: !!timestamp 2001-12-14\n", withBaseDir("2001-12-14")},
      {"a null tag", "baseDir: a\n<<: {baseDir: !!null ''}\n", withBaseDir("a")},
      {"an unknown tag leaves text", "baseDir: !win C:\\App\n", withBaseDir("C:\\App")},
      {"a verbatim standard tag", "baseDir: !<tag:yaml.org,2002:int> x\n",
       "yaml: cannot decode !!str `x` as a !!int"},
      {"an int tag that does not fit", "baseDir: !!int 1.5\n",
       "yaml: cannot decode !!float `1.5` as a !!int"},
      {"a date is no integer", "baseDir: !!int 2001-12-14\n",
       "yaml: cannot decode !!timestamp `2001-12-14` as a !!int"},
      {"a date is no float", "baseDir: !!float 2001-12-14 10:00:00\n",
       "yaml: cannot decode !!timestamp `2001-12-14 10:00:00` as a !!float"},
      {"a merge key is no integer", "baseDir: !!int <<\n",
       "yaml: cannot decode !!merge `<<` as a !!int"},
      {"an integer of 64 unsigned bits", "baseDir: !!int +9223372036854775808\n",
       withBaseDir("+9223372036854775808")},
      {"the largest integer", "baseDir: !!int 18446744073709551615\n",
       withBaseDir("18446744073709551615")},
      {"beyond 64 bits a float", "baseDir: !!int 18446744073709551616\n",
       "yaml: cannot decode !!float `18446744073709551616` as a !!int"},
      {"a float beyond a double's range", "baseDir: !!float 1e400\n", withBaseDir("1e400")},
      {"a huge float is no boolean", "baseDir: !!bool -1e400\n",
       "yaml: cannot decode !!float `-1e400` as a !!bool"},
      {"a null tag on a value", "baseDir: !!null x\n", "yaml: cannot decode !!str `x` as a !!null"},
      {"a sequence", "baseDir: [a]\n", errors({"line 1: cannot unmarshal !!seq into string"})},
      {"a mapping", "baseDir:\n  a: b\n", errors({"line 2: cannot unmarshal !!map into string"})},
      {"a tag on a sequence names the kind", "baseDir: !!set [a]\n",
       errors({"line 1: cannot unmarshal !!set into string"})},
      {"an escape may make a zero byte", "baseDir: \"a\\0b\"\n",
       withBaseDir(std::string("a\0b", 3))},
  });
}

TEST(DecodeConf, Lists) {
  const std::string jvm = "tovraApplication:\n  jvmOpts: ";
  check({
      {"a single word", jvm + "-Xmx1g\n",
       errors({"line 2: cannot unmarshal !!str `-Xmx1g` into []string"})},
      {"a long single word", jvm + "-Xmx1g-and-more\n",
       errors({"line 2: cannot unmarshal !!str `-Xmx1g-...` into []string"})},
      {"a number", jvm + "5\n", errors({"line 2: cannot unmarshal !!int `5` into []string"})},
      {"nulls are left out", jvm + "[a, ~, b]\n", withJvmOpts("[a,b]")},
      {"an empty quoted text stays", jvm + "['', b]\n", withJvmOpts("[,b]")},
      {"no value gives an empty list", jvm + "\n", withJvmOpts("[]")},
      {"null empties a merged list", "tovraApplication:\n  <<: {jvmOpts: [a]}\n  jvmOpts: ~\n",
       withJvmOpts("[]")},
      {"a block sequence", jvm + "\n    - -Xmx1g\n    - -Dx=1\n", withJvmOpts("[-Xmx1g,-Dx=1]")},
      {"elements keep numbers as written", jvm + "[0x10, true, 1.50]\n",
       withJvmOpts("[0x10,true,1.50]")},
      {"a later value replaces the list", jvm + "[a]\n  <<: {jvmOpts: [b, c]}\n",
       withJvmOpts("[b,c]")},
      {"nested collections are left out and reported", jvm + "[a, [b], {c: d}, e]\n",
       errors({"line 2: cannot unmarshal !!seq into string",
               "line 2: cannot unmarshal !!map into string"})},
      {"a mapping", jvm + "{a: b}\n", errors({"line 2: cannot unmarshal !!map into []string"})},
      {"the arguments list", "tovraApplication:\n  applicationArguments: [--x, '']\n",
       "baseDir= roll=0 clean=0 java= jvm=[] boot= purl= aurl= args=[--x,]"},
      {"Base64 elements", jvm + "[!!binary LVhteDFn]\n", withJvmOpts("[-Xmx1g]")},
  });
}

TEST(DecodeConf, NestedRecordsAndMismatchTexts) {
  check({
      {"update given a scalar", "update: yes\n",
       errors({"line 1: cannot unmarshal !!str `yes` into " + kUpdateName})},
      {"tovraApplication given a sequence", "tovraApplication:\n  - a\n",
       errors({"line 2: cannot unmarshal !!seq into " + kAppName})},
      {"a null record stays", "update: ~\ntovraApplication:\n", std::string(kDefaults)},
      {"missing keys keep their values", "update:\n  rollUpdate: yes\nupdate2: 1\n",
       withUpdate(true, false)},
      {"three mismatches in file order",
       "baseDir: [a]\nupdate:\n  rollUpdate: \"true\"\n  cleanAfterUpdate: 1\n",
       errors({"line 1: cannot unmarshal !!seq into string",
               "line 3: cannot unmarshal !!str `true` into bool",
               "line 4: cannot unmarshal !!int `1` into bool"})},
      {"a value of exactly 10 bytes", "update: {rollUpdate: 0123456789}\n",
       errors({"line 1: cannot unmarshal !!float `0123456789` into bool"})},
      {"the cut is in bytes", "update: {rollUpdate: \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x}\n",
       errors({"line 1: cannot unmarshal !!str `\xC3\xA9\xC3\xA9\xC3\xA9\xC3...` into bool"})},
      {"a mismatch is no partial record", "baseDir: a\nupdate: [x]\n",
       errors({"line 2: cannot unmarshal !!seq into " + kUpdateName})},
  });
}

TEST(DecodeConf, AnchorsAndAliases) {
  check({
      {"an alias decodes its node", "x: &d C:\\App\nbaseDir: *d\n", withBaseDir("C:\\App")},
      {"an alias of a list",
       "x: &o [a, b]\ntovraApplication: {jvmOpts: *o, applicationArguments: *o}\n",
       "baseDir= roll=0 clean=0 java= jvm=[a,b] boot= purl= aurl= args=[a,b]"},
      {"an alias of a record", "u: &u {rollUpdate: y}\nupdate: *u\n", withUpdate(true, false)},
      {"the latest anchor of a name", "x: &a one\ny: &a two\nbaseDir: *a\n", withBaseDir("two")},
      {"an unknown anchor", "baseDir: *nowhere\n", "yaml: unknown anchor 'nowhere' referenced"},
      {"an unknown anchor in an ignored value", "x: [*nowhere]\n",
       "yaml: unknown anchor 'nowhere' referenced"},
      {"an anchor after its alias", "baseDir: *a\nx: &a 1\n",
       "yaml: unknown anchor 'a' referenced"},
      {"a mismatch through an alias names the anchored node's line", "x: &s [a]\n\nbaseDir: *s\n",
       errors({"line 1: cannot unmarshal !!seq into string"})},
      {"an alias inside its own node", "tovraApplication: &t {jvmOpts: [a, *t]}\n",
       "yaml: anchor 't' value contains itself"},
      {"a merge of itself", "update: &u\n  rollUpdate: yes\n  <<: *u\n",
       "yaml: anchor 'u' value contains itself"},
      {"a self-containing node that is never decoded", "x: &x [*x]\n", std::string(kDefaults)},
      {"a fatal error is the only one reported", "baseDir: [a]\nupdate: {rollUpdate: !!bool no}\n",
       "yaml: cannot decode !!str `no` as a !!bool"},
  });
}

TEST(DecodeConf, AnchorsInContentThatIsNeverDecoded) {
  // Values under unknown keys, items of a sequence in place of a text and values of a
  // mapping checked only for duplicates leave no nodes, but what an anchor names is kept.
  check({
      {"merged from an unknown sequence",
       "x: [1, &m {baseDir: a}, [&n {update: {rollUpdate: on}}]]\n<<: [*m, *n]\n",
       "baseDir=a roll=1 clean=0 java= jvm=[] boot= purl= aurl= args=[]"},
      {"a key named through an unknown value", "x: [&k baseDir]\n*k : a\n", withBaseDir("a")},
      {"a Base64 key named so", "x: {y: &k !!binary YmFzZURpcg==}\n*k : a\n", withBaseDir("a")},
      {"from the values of a mapping in place of a text",
       "baseDir: {a: &v [x, y], b: 1}\ntovraApplication: {jvmOpts: *v}\n",
       errors({"line 1: cannot unmarshal !!map into string"})},
      {"from a sequence in place of a text", "baseDir: [[&v x]]\n<<: {baseDir: *v}\n",
       errors({"line 1: cannot unmarshal !!seq into string"})},
      {"inside an anchored node inside an unknown value",
       "x: [&outer {y: [&inner {baseDir: b}]}]\n<<: *inner\n", withBaseDir("b")},
      {"an alias to the node it stands in, never decoded", "x: &a [1, {b: *a}]\nbaseDir: c\n",
       withBaseDir("c")},
      {"a key's value after a key that fails", "? [a]\n: &v b\nbaseDir: *v\n",
       errors({"line 1: cannot unmarshal !!seq into string"})},
      {"a value after a null key", "~: &v b\nbaseDir: *v\n", withBaseDir("b")},
      {"after a key with a bad tag", "x: &v b\n!!int baseDir: *v\n",
       "yaml: cannot decode !!str `baseDir` as a !!int"},
      {"a mapping key of a record mapping", "? {a: &v b, a: c}\n: 1\nbaseDir: *v\n",
       errors({"line 1: mapping key \"a\" already defined at line 1"})},
  });
}

TEST(DecodeConf, MergeKeys) {
  check({
      {"a mapping", "<<: {baseDir: a}\n", withBaseDir("a")},
      {"an alias of one", "d: &d {baseDir: a}\n<<: *d\n", withBaseDir("a")},
      {"later entries override", "d: &d {baseDir: a}\n<<: *d\nbaseDir: b\n", withBaseDir("b")},
      {"merged in its place", "baseDir: b\n<<: {baseDir: a}\n", withBaseDir("a")},
      {"the first of a sequence wins",
       "x: &x {baseDir: x}\ny: &y {baseDir: y, update: {rollUpdate: on}}\n<<: [*x, *y]\n",
       "baseDir=x roll=1 clean=0 java= jvm=[] boot= purl= aurl= args=[]"},
      {"in a nested record",
       "d: &d {rollUpdate: yes, cleanAfterUpdate: yes}\nupdate:\n  <<: *d\n  "
       "cleanAfterUpdate: "
       "no\n",
       withUpdate(true, false)},
      {"merged mappings check their duplicates", "<<: {baseDir: a, baseDir: b}\n",
       errors({"line 1: mapping key \"baseDir\" already defined at line 1"})},
      {"a quoted << is a plain key", "'<<': {baseDir: a}\n", std::string(kDefaults)},
      {"a scalar", "<<: a\n", "yaml: map merge requires map or sequence of maps as the value"},
      {"a null", "<<:\n", "yaml: map merge requires map or sequence of maps as the value"},
      {"an alias of a sequence", "s: &s [{baseDir: a}]\n<<: *s\n",
       "yaml: map merge requires map or sequence of maps as the value"},
      {"a sequence with a scalar", "<<: [{baseDir: a}, b]\n",
       "yaml: map merge requires map or sequence of maps as the value"},
      {"merge keys as duplicates", "<<: {baseDir: a}\n<<: {baseDir: b}\n",
       errors({"line 2: mapping key \"<<\" already defined at line 1"})},
      {"a merge key in a mapping in place of a text", "baseDir: {<<: 1}\n",
       errors({"line 1: cannot unmarshal !!map into string"})},
  });
}

TEST(DecodeConf, SyntaxErrorsNameTheirLine) {
  check({
      {"mapping values", "baseDir: a: b\n",
       "yaml: line 1: mapping values are not allowed in this context"},
      {"on a later line", "baseDir: a\nupdate:\n  rollUpdate: a: b\n",
       "yaml: line 3: mapping values are not allowed in this context"},
      {"reported alone", "baseDir: [a]\nupdate: [\n",
       "yaml: line 3: did not find expected node content"},
      {"a tab for indentation", "update:\n\trollUpdate: true\n",
       "yaml: line 2: found character that cannot start any token"},
      {"bad indentation", "update:\n  rollUpdate: true\n cleanAfterUpdate: true\n",
       "yaml: line 3: did not find expected key"},
  });
}

TEST(DecodeConf, ASlashEscapeFailsLikeAnyUnknownEscape) {
  // Each source with "\\/" in place of the marker must fail exactly as with "\\q", which
  // libyaml refuses itself, and with the expected text.
  struct EscapeCase {
    std::string_view name;
    std::string source;
    std::string expected;
    bool utf16BigEndian = false;
  };
  const std::string unknown = " found unknown escape character";
  const EscapeCase cases[] = {
      {"CR LF ends a line once", "x: 1\r\nbaseDir: \"a@b\"\r\n", "yaml: line 2:" + unknown},
      {"a lone CR ends a line", "x: 1\rbaseDir: \"a@b\"\r", "yaml: line 2:" + unknown},
      {"NEL ends a line",
       "x: 1\xC2\x85y: 2\xC2\x85"
       "baseDir: \"@\"",
       "yaml: line 3:" + unknown},
      {"LS and PS end lines",
       "x: 1\xE2\x80\xA8y: 2\xE2\x80\xA9"
       "baseDir: \"@\"",
       "yaml: line 3:" + unknown},
      {"a folded scalar over blank lines", "baseDir: \"a\n\n  \n  b @\"\n",
       "yaml: line 4:" + unknown},
      {"a flow sequence", "x: [\"a\",\n  \"b@\"]\n", "yaml: line 2:" + unknown},
      {"a scalar read ahead as a possible key", "\"a@b\" @\n", "yaml: line 1:" + unknown},
      {"a key that never finds its colon", "\"a@b\"\nfoo\n", "yaml: line 1:" + unknown},
      {"a scalar that never ends", "baseDir: \"a\n  @b", "yaml: line 2:" + unknown},
      {"UTF-16 big-endian", "x: \xC3\xA9\ny: \"\xF0\x9F\x98\x80@\"\n", "yaml: line 2:" + unknown,
       true},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The first marker becomes the escape; a second one stays as it is.
    const auto withEscape = [&](char letter) {
      std::string text = c.source;
      text.replace(text.find('@'), 1, std::string("\\") + letter);
      if (!c.utf16BigEndian) return text;
      return utf16(toUtf16(text), true);
    };
    EXPECT_EQ(decoded(withEscape('q')), c.expected);
    EXPECT_EQ(decoded(withEscape('/')), c.expected);
  }
  // Where libyaml meets another problem first in "\\q"'s scalar, "\\/" still names its own.
  check({
      {"an unknown escape after it", "baseDir: \"a\\/b\n  \\q\"\n", "yaml: line 1:" + unknown},
      {"a bad hex escape after it", "baseDir: \"\\/\\x4\"\n", "yaml: line 1:" + unknown},
      {"an unknown escape before it", "baseDir: \"\\q\n  \\/\"\n", "yaml: line 1:" + unknown},
  });
}

std::string nested(std::size_t depth) {
  return "x: " + std::string(depth, '[') + std::string(depth, ']') + "\nbaseDir: a\n";
}

std::string mergeLaughs(int levels, int width) {
  std::string yaml = "l0: &l0 {baseDir: lol}\n";
  for (int level = 1; level <= levels; ++level) {
    yaml += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " {<<: [";
    for (int i = 0; i < width; ++i) yaml += (i ? ", *l" : "*l") + std::to_string(level - 1);
    yaml += "]}\n";
  }
  return yaml + "<<: *l" + std::to_string(levels) + "\n";
}

std::string classicLaughs() {
  std::string yaml = "a: &a [lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
  for (char name = 'b'; name <= 'i'; ++name) {
    yaml += std::string(1, name) + ": &" + name + " [";
    for (int i = 0; i < 9; ++i) yaml += std::string(i ? ", *" : "*") + char(name - 1);
    yaml += "]\n";
  }
  return yaml;
}

std::string aliasChain(int length) {
  std::string yaml = "m0: &m0 {baseDir: deep}\n";
  for (int i = 1; i <= length; ++i) {
    yaml += "m" + std::to_string(i) + ": &m" + std::to_string(i) + " {<<: *m" +
            std::to_string(i - 1) + "}\n";
  }
  return yaml + "<<: *m" + std::to_string(length) + "\n";
}

TEST(DecodeConf, Limits) {
  using config::kMaxNestingDepth;
  check({
      {"nesting at the limit", nested(kMaxNestingDepth - 1), withBaseDir("a")},
      {"nesting beyond the limit", nested(kMaxNestingDepth),
       "yaml: line 1: document nested deeper than 100 levels"},
      {"ordinary merges", mergeLaughs(3, 3), withBaseDir("lol")},
      {"merges that expand exponentially", mergeLaughs(9, 9),
       "yaml: document contains excessive aliasing"},
      {"aliases that are never expanded", classicLaughs() + "baseDir: a\n", withBaseDir("a")},
      {"an alias chain of ordinary depth", aliasChain(20), withBaseDir("deep")},
      {"an alias chain too deep to follow", aliasChain(500),
       "yaml: document contains excessive aliasing"},
  });
  // 10^12 merges if nothing stopped them: the answer comes only because the work is
  // bounded.
  EXPECT_EQ(decoded(mergeLaughs(12, 10)), "yaml: document contains excessive aliasing");
}

TEST(DecodeConf, ManyMismatchesAreCut) {
  std::string yaml = "tovraApplication:\n  jvmOpts: [";
  for (std::size_t i = 0; i < config::kMaxMismatchEntries + 5; ++i) yaml += "[x], ";
  yaml += "a]\n";
  const Result<AppConf> result = decodeConf(yaml);
  ASSERT_FALSE(result.ok());
  const std::string& text = result.error().text();
  std::size_t entries = 0;
  for (std::size_t at = text.find("\n  "); at != std::string::npos;
       at = text.find("\n  ", at + 1)) {
    ++entries;
  }
  EXPECT_EQ(entries, config::kMaxMismatchEntries);
}

}  // namespace
}  // namespace tovra
