// Making directories with their missing parents, and what stands in the way.
#include "platform/win32/make_directories.h"

#include <gtest/gtest.h>

#include "platform/win32/system_message.h"
#include "tests/support/temp_tree.h"

namespace tovra::win32 {
namespace {

using testing::TempDir;

TEST(MakeDirectories, MakesEveryMissingParent) {
  TempDir dir;
  for (const std::string& path : {dir / "a\\b\\c", dir / "a\\b\\d\\", dir.path() + "/e/f/g"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(makeDirectories(path));
    EXPECT_TRUE(testing::isDirectory(path));
  }
}

TEST(MakeDirectories, LeavesAnExistingDirectoryAsItIs) {
  TempDir dir;
  ASSERT_TRUE(testing::makeDirectory(dir / "kept"));
  ASSERT_TRUE(testing::writeFile(dir / "kept\\file.txt", "x"));
  EXPECT_FALSE(makeDirectories(dir / "kept"));
  EXPECT_FALSE(makeDirectories(dir.path()));
  EXPECT_EQ(testing::readFile(dir / "kept\\file.txt"), "x");
}

TEST(MakeDirectories, NamesTheItemInTheWayWithTheMissingPathMessage) {
  TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir / "file", "x"));
  struct Case {
    std::string path;
    std::string failing;
  };
  const Case cases[] = {
      {dir / "file", dir / "file"},
      {dir / "file\\sub\\deeper", dir / "file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Error error = makeDirectories(c.path);
    EXPECT_EQ(error.text(), "mkdir " + c.failing + ": " + systemMessage(3));
  }
  EXPECT_EQ(testing::readFile(dir / "file"), "x");
}

TEST(MakeDirectories, ReachesBeyondTheShortPathLimit) {
  TempDir dir;
  std::string deep = dir.path();
  while (deep.size() < 320) deep += "\\" + std::string(50, 'm');
  EXPECT_FALSE(makeDirectories(deep));
  EXPECT_TRUE(testing::isDirectory(deep));
}

TEST(MakeDirectories, RefusesAZeroCharacter) {
  TempDir dir;
  const std::string path = dir / std::string("a\0b", 3);
  EXPECT_EQ(makeDirectories(path).text(), "mkdir " + path + ": invalid argument");
}

}  // namespace
}  // namespace tovra::win32
