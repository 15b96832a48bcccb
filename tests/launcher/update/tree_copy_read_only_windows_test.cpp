// Read-only files through CopyDir; run as an ordinary user, whom Wine holds to the attribute.
#include <gtest/gtest.h>

#include "launcher/update/tree_copy.h"
#include "platform/win32/system_message.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
#include "tests/support/temp_tree.h"

namespace tovra {
namespace {

// The system itself, which these tests run against.
win32::Win32FileSystem files;

using testing::TempDir;

class CopyDirReadOnly : public ::testing::Test {
 protected:
  // A first roll: a.txt arrives read-only, b.txt writable.
  void SetUp() override {
    ASSERT_TRUE(testing::makeDirectory(dir / "src"));
    ASSERT_TRUE(testing::writeFile(dir / "src\\a.txt", "a"));
    ASSERT_TRUE(testing::writeFile(dir / "src\\b.txt", "b"));
    ASSERT_TRUE(testing::setReadOnly(dir / "src\\a.txt", true));
    ASSERT_FALSE(CopyDir(files, dir / "src", dir / "dst"));
    const std::optional<uint32_t> a = testing::attributesOf(dir / "dst\\a.txt");
    const std::optional<uint32_t> b = testing::attributesOf(dir / "dst\\b.txt");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(*b & FILE_ATTRIBUTE_READONLY, 0u);
    ASSERT_TRUE(testing::writeFile(dir / "src\\b.txt", "b2"));
  }

  TempDir dir;
};

TEST_F(CopyDirReadOnly, ASecondRollOfTheSameReadOnlyFileGoesOn) {
  const Error error = CopyDir(files, dir / "src", dir / "dst");
  EXPECT_FALSE(error) << error.text();
  EXPECT_EQ(testing::readFile(dir / "dst\\a.txt"), "a");
  EXPECT_EQ(testing::readFile(dir / "dst\\b.txt"), "b2");
}

TEST_F(CopyDirReadOnly, ASecondRollStopsAtAReadOnlyCopyItWouldChange) {
  ASSERT_TRUE(testing::setReadOnly(dir / "src\\a.txt", false));
  ASSERT_TRUE(testing::writeFile(dir / "src\\a.txt", "a2"));
  ASSERT_TRUE(testing::setReadOnly(dir / "src\\a.txt", true));
  EXPECT_EQ(CopyDir(files, dir / "src", dir / "dst").text(),
            "open " + (dir / "dst\\a.txt") + ": " + win32::systemMessage(5));
  // a.txt comes first, so b.txt is not reached.
  EXPECT_EQ(testing::readFile(dir / "dst\\a.txt"), "a");
  EXPECT_EQ(testing::readFile(dir / "dst\\b.txt"), "b");
}

}  // namespace
}  // namespace tovra
