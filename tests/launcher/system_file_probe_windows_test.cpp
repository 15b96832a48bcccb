// The program lookup's file questions answered by a real temporary tree.
#include <gtest/gtest.h>

#include "launcher/system_file_probe.h"
#include "platform/win32/win32_file_system.h"
#include "tests/support/temp_tree.h"

namespace tovra {
namespace {

TEST(SystemFileProbe, AnswersForFilesDirectoriesAndMissingPaths) {
  const testing::TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir / "java.exe", "x"));
  ASSERT_TRUE(testing::writeFile(dir / "other.exe", "x"));
  ASSERT_TRUE(testing::makeDirectory(dir / "bin.exe"));
  win32::Win32FileSystem files;
  const SystemFileProbe probe(files);

  struct Case {
    std::string path;
    ProbeResult result;
  };
  const Case cases[] = {
      {dir / "java.exe", ProbeResult::kFile},
      {dir / "bin.exe", ProbeResult::kNotAFile},
      {dir / "missing.exe", ProbeResult::kNotAFile},
      {dir / "missing\\java.exe", ProbeResult::kNoSuchDirectory},
      {dir / "java.exe\\java.exe", ProbeResult::kNoSuchDirectory},
      {std::string("java\0.exe", 9), ProbeResult::kNotAFile},
      {dir / "java\xFF.exe", ProbeResult::kNotAFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(probe.probe(c.path), c.result);
  }

  std::string otherSpelling = dir / "sub\\..\\JAVA.EXE";
  for (char& c : otherSpelling) c = c == '\\' ? '/' : c;
  ASSERT_TRUE(testing::makeDirectory(dir / "sub"));
  EXPECT_TRUE(probe.sameFile(dir / "java.exe", otherSpelling));
  EXPECT_FALSE(probe.sameFile(dir / "java.exe", dir / "other.exe"));
  EXPECT_FALSE(probe.sameFile(dir / "java.exe", dir / "missing.exe"));
}

}  // namespace
}  // namespace tovra
