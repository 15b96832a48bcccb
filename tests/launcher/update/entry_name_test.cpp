// The names the tree walks accept from a listing, and the text of a refusal.
#include "launcher/update/entry_name.h"

#include <gtest/gtest.h>

namespace tovra {
namespace {

constexpr std::string_view kNotOneElement = "is not a single path element";
constexpr std::string_view kBadCharacter = "holds a character Windows does not allow in a name";
constexpr std::string_view kDeviceName = "is a reserved device name";
constexpr std::string_view kTrailing = "ends in a dot or a blank";

TEST(RefusedNameReason, FollowsTheWin32PathRules) {
  struct Case {
    std::string name;
    std::optional<std::string_view> expected;
  };
  const Case cases[] = {
      // Ordinary names, including ones that merely look like the refused ones.
      {"start.ini", std::nullopt},
      {".hidden", std::nullopt},
      {"...x", std::nullopt},
      {" leading blank", std::nullopt},
      {"CONSOLE", std::nullopt},
      {"CON1", std::nullopt},
      {"xCON", std::nullopt},
      {"COM", std::nullopt},
      {"COM10", std::nullopt},
      {"LPT\xE2\x81\xB4", std::nullopt},  // superscript four is not a port
      {"NUL_x.jar", std::nullopt},
      {"\xC3\xA4pfel.txt", std::nullopt},
      {"a\x7F", std::nullopt},
      // Not one element.
      {"", kNotOneElement},
      {".", kNotOneElement},
      {"..", kNotOneElement},
      {"..\\x", kNotOneElement},
      {"..\\..\\victim", kNotOneElement},
      {"a/b", kNotOneElement},
      {"\\", kNotOneElement},
      // Characters with another meaning.
      {"a:b", kBadCharacter},
      {"file.txt:stream", kBadCharacter},
      {"C:", kBadCharacter},
      {"a<b", kBadCharacter},
      {"a>b", kBadCharacter},
      {"a\"b", kBadCharacter},
      {"a|b", kBadCharacter},
      {"a?b", kBadCharacter},
      {"*", kBadCharacter},
      {"tab\there", kBadCharacter},
      {"bell\x01", kBadCharacter},
      {"line\nbreak", kBadCharacter},
      // Devices, in any letter case, with an extension, with blanks before the dot.
      {"CON", kDeviceName},
      {"con", kDeviceName},
      {"Prn", kDeviceName},
      {"AUX", kDeviceName},
      {"NUL", kDeviceName},
      {"nul.jar", kDeviceName},
      {"NUL.tar.gz", kDeviceName},
      {"COM0", kDeviceName},
      {"COM1.log", kDeviceName},
      {"com9", kDeviceName},
      {"LPT0", kDeviceName},
      {"lpt5.txt", kDeviceName},
      {"COM\xC2\xB9", kDeviceName},
      {"lpt\xC2\xB2.x", kDeviceName},
      {"LPT\xC2\xB3", kDeviceName},
      {"CON .txt", kDeviceName},
      // The console's own names, which open the console at any path length but the longest.
      {"CONIN$", kDeviceName},
      {"conin$", kDeviceName},
      {"CONIN$.txt", kDeviceName},
      {"CONOUT$", kDeviceName},
      {"CONIN", std::nullopt},
      {"CONIN$x", std::nullopt},
      {"aux  ", kDeviceName},
      {"NUL.", kDeviceName},
      // Trailing dots and blanks, which the ordinary form drops.
      {"start.ini.", kTrailing},
      {"start.ini ", kTrailing},
      {"dir...", kTrailing},
      {" ", kTrailing},
      {"...", kTrailing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refusedNameReason(c.name), c.expected);
  }
}

TEST(CheckEntryName, NamesTheDirectoryAndQuotesTheName) {
  EXPECT_FALSE(checkEntryName("C:\\app\\update", "lib"));
  EXPECT_EQ(checkEntryName("C:\\app\\update", "..\\x").text(),
            "readdir C:\\app\\update: name \"..\\\\x\" is not a single path element");
  EXPECT_EQ(checkEntryName("C:\\app\\update\\lib", "nul.jar").text(),
            "readdir C:\\app\\update\\lib: name \"nul.jar\" is a reserved device name");
  EXPECT_EQ(checkEntryName("u", "a\"\x01:").text(),
            "readdir u: name \"a\\\"\\x01:\" holds a character Windows does not allow in a name");
  EXPECT_EQ(checkEntryName("u", "start.ini.").text(),
            "readdir u: name \"start.ini.\" ends in a dot or a blank");
}

}  // namespace
}  // namespace tovra
