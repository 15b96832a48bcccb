// How the update directory's path is formed from the base directory, byte for byte.
#include "launcher/update/update_dir.h"

#include <gtest/gtest.h>

namespace tovra {
namespace {

TEST(UpdateDirFor, CleansWithTheForwardSlashAsTheOnlySeparator) {
  struct Case {
    std::string baseDir;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\app", "C:\\app/update"},
      // A backslash is an ordinary character: the trailing one stays before the slash.
      {"C:\\app\\", "C:\\app\\/update"},
      {"C:/app/", "C:/app/update"},
      {"", "update"},
      {".", "update"},
      {"../app", "../app/update"},
      {"C:/app/../other", "C:/other/update"},
      // ".." after a backslash is part of the element "C:\app\.." and never resolved.
      {"C:\\app\\..", "C:\\app\\../update"},
      {"C:\\app/..", "update"},
      {"//server/share/app", "/server/share/app/update"},
      {"\\\\server\\share\\app", "\\\\server\\share\\app/update"},
      {"\\\\server/share//app/", "\\\\server/share/app/update"},
      // Parents that nothing absorbs stay in a relative path and vanish after a root.
      {"..", "../update"},
      {"../..", "../../update"},
      {"a/../..", "../update"},
      {"../a/../../b", "../../b/update"},
      {"/", "/update"},
      {"/..", "/update"},
      {"/../a/./b//", "/a/b/update"},
      {"C:", "C:/update"},
      {"a/b/../../..", "../update"},
      {"./././", "update"},
      {"app/.hidden/...", "app/.hidden/.../update"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baseDir);
    EXPECT_EQ(updateDirFor(c.baseDir), c.expected);
  }
}

TEST(UpdateDirFor, KeepsNonAsciiBytesUnchanged) {
  // "Ä" in UTF-8, and a lone continuation byte that is not valid UTF-8: bytes pass through.
  EXPECT_EQ(updateDirFor("C:/\xC3\x84pp/x/.."), "C:/\xC3\x84pp/update");
  EXPECT_EQ(updateDirFor("\x80"), "\x80/update");
}

}  // namespace
}  // namespace tovra
