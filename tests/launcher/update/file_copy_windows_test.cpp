// CopyFile on real files: contents, the failure texts of each step, and the same-file refusal.
#include <gtest/gtest.h>

#include "launcher/update/file_copy.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
#include "tests/support/temp_tree.h"

namespace tovra {
namespace {

// The system itself, which these tests run against.
win32::Win32FileSystem files;

using testing::TempDir;
using win32::systemMessage;

std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return bytes;
}

TEST(CopyFile, CopiesEveryByteAndCutsAnOlderLongerDestination) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string source;
    std::optional<std::string> before;  // the destination's content ahead of the copy
  };
  const Case cases[] = {
      {"empty source, new destination", "", std::nullopt},
      {"small file over a longer one", "new", std::string(100000, 'o')},
      {"exactly one buffer", pattern(32768), std::nullopt},
      {"several buffers and a tail", pattern(3 * 32768 + 5), std::string("old")},
      {"empty source over a file", "", std::string("stale")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string src = dir / "src.bin";
    const std::string dst = dir / "dst.bin";
    ASSERT_TRUE(testing::writeFile(src, c.source));
    testing::removeTree(dst);
    if (c.before) {
      ASSERT_TRUE(testing::writeFile(dst, *c.before));
    }

    EXPECT_FALSE(CopyFile(files, src, dst));
    EXPECT_EQ(testing::readFile(dst), c.source);
    EXPECT_EQ(testing::readFile(src), c.source);
  }
}

TEST(CopyFile, ReportsEachFailedOpenWithItsWordAndPath) {
  TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir / "src.txt", "data"));
  ASSERT_TRUE(testing::makeDirectory(dir / "sub"));
  struct Case {
    const char* what;
    std::string src;
    std::string dst;
    std::string expected;
  };
  const Case cases[] = {
      {"missing source", dir / "missing.txt", dir / "dst.txt",
       "open " + (dir / "missing.txt") + ": " + systemMessage(2)},
      {"missing destination directory", dir / "src.txt", dir / "none\\dst.txt",
       "open " + (dir / "none\\dst.txt") + ": " + systemMessage(3)},
      {"destination is a directory", dir / "src.txt", dir / "sub",
       "open " + (dir / "sub") + ": is a directory"},
      {"zero character in the source", std::string("a\0b", 3), dir / "dst.txt",
       std::string("open a\0b: invalid argument", 26)},
      {"zero character in the destination", dir / "src.txt", std::string("c\0d", 3),
       std::string("open c\0d: invalid argument", 26)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CopyFile(files, c.src, c.dst).text(), c.expected);
  }
  // No failure above created or changed anything.
  EXPECT_FALSE(testing::exists(dir / "dst.txt"));
  EXPECT_FALSE(testing::exists(dir / "none"));
  EXPECT_EQ(testing::readFile(dir / "src.txt"), "data");
}

TEST(CopyFile, ReportsAnUnreadableSourceWithTheReadWord) {
  TempDir dir;
  ASSERT_TRUE(testing::makeDirectory(dir / "folder"));
  // A directory opens like a source file but has no bytes to read.
  const Error error = CopyFile(files, dir / "folder", dir / "dst.txt");
  EXPECT_EQ(error.text().rfind("read " + (dir / "folder") + ": ", 0), 0u) << error.text();
}

TEST(CopyFile, RefusesToCopyAFileOntoItself) {
  TempDir dir;
  ASSERT_TRUE(testing::makeDirectory(dir / "sub"));
  const std::string file = dir / "sub\\file.txt";
  ASSERT_TRUE(testing::writeFile(file, "precious"));
  std::vector<std::string> sameFile = {file, dir.path() + "/sub/./file.txt",
                                       dir / "SUB\\..\\sub\\FILE.TXT"};
  if (CreateHardLinkW(win32::toWide(dir / "link.txt").c_str(), win32::toWide(file).c_str(),
                      nullptr)) {
    sameFile.push_back(dir / "link.txt");
  }
  for (const std::string& dst : sameFile) {
    SCOPED_TRACE(dst);
    EXPECT_EQ(CopyFile(files, file, dst).text(), "open " + dst + ": same file as the source");
    EXPECT_EQ(testing::readFile(file), "precious");
  }
}

TEST(CopyFile, ReportsAFailedFlushWithTheSyncWord) {
  TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir / "src.txt", "data"));
  // The null device takes the bytes but refuses to flush them.
  const Error error = CopyFile(files, dir / "src.txt", "NUL");
  EXPECT_EQ(error.text().rfind("sync NUL: ", 0), 0u) << error.text();
}

TEST(CopyFile, CopiesBeyondTheShortPathLimit) {
  TempDir dir;
  std::string deep = dir.path();
  while (deep.size() < 300) {
    deep += "\\" + std::string(60, 'p');
    ASSERT_TRUE(testing::makeDirectory(deep));
  }
  const std::string src = deep + "\\source.bin";
  const std::string dst = deep + "\\copy.bin";
  ASSERT_TRUE(testing::writeFile(src, pattern(40000)));
  EXPECT_FALSE(CopyFile(files, src, dst));
  EXPECT_EQ(testing::readFile(dst), pattern(40000));
}

TEST(CopyFile, LeavesNoAttributeButReadOnlyBehind) {
  TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir / "src.txt", "x"));
  if (SetFileAttributesW(win32::toWide(dir / "src.txt").c_str(), FILE_ATTRIBUTE_HIDDEN)) {
    EXPECT_FALSE(CopyFile(files, dir / "src.txt", dir / "dst.txt"));
    const std::optional<uint32_t> attributes = testing::attributesOf(dir / "dst.txt");
    ASSERT_TRUE(attributes);
    EXPECT_EQ(*attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0u);
  }
}

}  // namespace
}  // namespace tovra
