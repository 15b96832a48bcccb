// File identities: equal for every spelling of one file, different for different files.
#include "platform/win32/file_identity.h"

#include <gtest/gtest.h>

#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"
#include "tests/support/temp_tree.h"

namespace tovra::win32 {
namespace {

using testing::TempDir;

TEST(IdentityOf, IsTheSameForEverySpellingOfOneFile) {
  TempDir dir;
  ASSERT_TRUE(testing::makeDirectory(dir / "sub"));
  ASSERT_TRUE(testing::writeFile(dir / "sub\\a.txt", "a"));
  const std::optional<FileIdentity> plain = identityOf(dir / "sub\\a.txt");
  ASSERT_TRUE(plain);
  for (const std::string& spelling :
       {dir.path() + "/sub/a.txt", dir.path() + "\\.\\sub\\..\\sub\\A.TXT"}) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(identityOf(spelling), plain);
  }
  // A second name for the same file, as a hard link gives it.
  if (CreateHardLinkW(toWide(dir / "b.txt").c_str(), toWide(dir / "sub\\a.txt").c_str(), nullptr)) {
    EXPECT_EQ(identityOf(dir / "b.txt"), plain);
  }
}

TEST(IdentityOf, TellsFilesAndDirectoriesApart) {
  TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir / "a.txt", "same"));
  ASSERT_TRUE(testing::writeFile(dir / "b.txt", "same"));
  const std::optional<FileIdentity> a = identityOf(dir / "a.txt");
  const std::optional<FileIdentity> b = identityOf(dir / "b.txt");
  const std::optional<FileIdentity> directory = identityOf(dir.path());
  ASSERT_TRUE(a && b && directory);
  EXPECT_NE(a, b);
  EXPECT_NE(a, directory);
  EXPECT_FALSE(identityOf(dir / "missing.txt"));
  EXPECT_FALSE(identityOf(std::string("a\0b", 3)));
}

TEST(IdentitiesIn, GivesEveryEntrysNumberAsTheFileItselfHasIt) {
  TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir / "a.txt", "a"));
  ASSERT_TRUE(testing::writeFile(dir / "\xC3\xA9t\xC3\xA9.txt", "b"));
  ASSERT_TRUE(testing::makeDirectory(dir / "sub"));
  const bool linked =
      CreateHardLinkW(toWide(dir / "link.txt").c_str(), toWide(dir / "a.txt").c_str(), nullptr);
  // More entries than one call's buffer holds.
  for (int i = 0; i < 600; ++i) {
    ASSERT_TRUE(testing::writeFile(dir / ("many-" + std::to_string(i)), ""));
  }

  const std::optional<std::vector<EntryIdentity>> entries = identitiesIn(dir.path());
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 603u + (linked ? 1 : 0));
  for (const EntryIdentity& entry : *entries) {
    SCOPED_TRACE(entry.name);
    const std::optional<FileIdentity> identity = identityOf(dir / entry.name);
    ASSERT_TRUE(identity);
    EXPECT_EQ(entry.fileId, identity->fileIndex);
    EXPECT_FALSE(entry.isReparsePoint);
  }
  if (linked) {
    const auto find = [&](const std::string& name) {
      for (const EntryIdentity& entry : *entries) {
        if (entry.name == name) return entry.fileId;
      }
      return uint64_t{0};
    };
    EXPECT_EQ(find("link.txt"), find("a.txt"));
  }
}

TEST(IdentitiesIn, GivesNothingForWhatIsNoReadableDirectoryAndNoEntryForAnEmptyOne) {
  TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir / "file.txt", "x"));
  EXPECT_FALSE(identitiesIn(dir / "missing"));
  EXPECT_FALSE(identitiesIn(dir / "file.txt"));
  EXPECT_FALSE(identitiesIn(std::string("a\0b", 3)));
  ASSERT_TRUE(testing::makeDirectory(dir / "empty"));
  const std::optional<std::vector<EntryIdentity>> empty = identitiesIn(dir / "empty");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace tovra::win32
