// Paths in the form in which two names of one place compare equal: absolute, resolved where
// they exist, upper-cased.
#include "platform/win32/comparable_path.h"

#include <gtest/gtest.h>

#include "base/windows_path.h"
#include "tests/support/temp_tree.h"

namespace tovra::win32 {
namespace {

using testing::CurrentDirectory;
using testing::TempDir;

TEST(ComparablePath, EverySpellingOfOnePlaceComparesEqual) {
  TempDir dir;
  ASSERT_TRUE(testing::makeDirectory(dir / "App"));
  ASSERT_TRUE(testing::makeDirectory(dir / "App\\update"));
  const CurrentDirectory inTemp(dir.path());
  const std::string update = comparablePath(dir / "App\\update");
  for (const std::string& spelling :
       {dir.path() + "/app/UPDATE/", dir / "other\\..\\App\\.\\update", std::string("App\\update"),
        std::string("app/./update")}) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(comparablePath(spelling), update);
  }
  EXPECT_NE(comparablePath(dir / "App\\updates"), update);
}

TEST(ComparablePath, AMissingRestFollowsTheResolvedPartItHangsFrom) {
  TempDir dir;
  ASSERT_TRUE(testing::makeDirectory(dir / "app"));
  const std::string app = comparablePath(dir / "app");
  EXPECT_EQ(comparablePath(dir / "app\\new\\Deeper"), app + "\\NEW\\DEEPER");
  EXPECT_TRUE(isSameOrInside(comparablePath(dir / "APP\\new"), app));
  EXPECT_FALSE(isSameOrInside(comparablePath(dir / "application"), app));
  // The system's final paths come in the extended-length form, and so does all else.
  EXPECT_EQ(comparablePath(dir.path()).rfind("\\\\?\\", 0), 0u);
}

TEST(ComparablePath, LeavesWhatTheSystemCannotTakeAsItIs) {
  EXPECT_EQ(comparablePath(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(comparablePath("\xED\xA0\x80"), "\xED\xA0\x80");  // a kept surrogate
}

}  // namespace
}  // namespace tovra::win32
