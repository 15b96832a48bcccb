// Directory listings on real trees: every entry but "." and "..", sorted, and the failures.
#include "platform/win32/directory_listing.h"

#include <gtest/gtest.h>

#include "platform/win32/system_message.h"
#include "tests/support/temp_tree.h"

namespace tovra::win32 {
namespace {

using testing::TempDir;

std::vector<std::string> namesOf(const std::vector<DirectoryEntry>& entries) {
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const DirectoryEntry& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(ListDirectory, GivesEveryEntrySortedByBytesWithItsKind) {
  TempDir dir;
  for (const char* file : {"a.txt", "B.txt", "_x", "Z", "\xC3\xA9t\xC3\xA9.txt"}) {
    ASSERT_TRUE(testing::writeFile(dir / file, "x"));
  }
  ASSERT_TRUE(testing::makeDirectory(dir / "lib"));
  ASSERT_TRUE(testing::makeDirectory(dir / "Docs"));

  for (const std::string& path : {dir.path(), dir.path() + "\\", dir.path() + "/"}) {
    SCOPED_TRACE(path);
    const Result<std::vector<DirectoryEntry>> listing = listDirectory(path);
    ASSERT_TRUE(listing.ok()) << listing.error().text();
    EXPECT_EQ(namesOf(listing.value()),
              (std::vector<std::string>{"B.txt", "Docs", "Z", "_x", "a.txt", "lib",
                                        "\xC3\xA9t\xC3\xA9.txt"}));
    for (const DirectoryEntry& entry : listing.value()) {
      SCOPED_TRACE(entry.name);
      EXPECT_EQ(entry.isDirectory, entry.name == "Docs" || entry.name == "lib");
      EXPECT_FALSE(entry.isLink);
    }
  }
}

TEST(ListDirectory, GivesNothingForAnEmptyDirectory) {
  TempDir dir;
  const Result<std::vector<DirectoryEntry>> listing = listDirectory(dir.path());
  ASSERT_TRUE(listing.ok()) << listing.error().text();
  EXPECT_TRUE(listing.value().empty());
}

TEST(ListDirectory, ReportsWhatCannotBeListed) {
  TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir / "file.txt", "x"));
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {dir / "missing", "open " + (dir / "missing") + ": " + systemMessage(2)},
      {dir / "missing\\sub", "open " + (dir / "missing\\sub") + ": " + systemMessage(3)},
      // A file opens like a directory; its listing fails as for a missing directory.
      {dir / "file.txt", "readdir " + (dir / "file.txt") + ": " + systemMessage(3)},
      {std::string("a\0b", 3), std::string("open a\0b: invalid argument", 26)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Result<std::vector<DirectoryEntry>> listing = listDirectory(c.path);
    ASSERT_FALSE(listing.ok());
    EXPECT_EQ(listing.error().text(), c.expected);
  }
}

}  // namespace
}  // namespace tovra::win32
