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

}  // namespace
}  // namespace tovra::win32
