// The read-only attribute through CopyFile; run as an ordinary user, whom Wine holds to it.
#include <gtest/gtest.h>

#include "launcher/update/copy_file.h"
#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"
#include "tests/support/temp_tree.h"

namespace tovra {
namespace {

using testing::TempDir;

bool isReadOnly(const std::string& path) {
  const std::optional<uint32_t> attributes = testing::attributesOf(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

TEST(CopyFileReadOnly, ARoundTripLeavesAReadOnlyCopyThatRefusesTheNext) {
  TempDir dir;
  const std::string src = dir / "src.txt";
  const std::string dst = dir / "dst.txt";
  ASSERT_TRUE(testing::writeFile(src, "version 1"));
  ASSERT_TRUE(testing::setReadOnly(src, true));

  ASSERT_FALSE(CopyFile(src, dst));
  EXPECT_EQ(testing::readFile(dst), "version 1");
  EXPECT_TRUE(isReadOnly(dst));

  // The next roll of the same file stops at the destination's open and changes nothing.
  EXPECT_EQ(CopyFile(src, dst).text(), "open " + dst + ": " + win32::systemMessage(5));
  EXPECT_EQ(testing::readFile(dst), "version 1");
}

TEST(CopyFileReadOnly, AWritableSourceClearsNothingItDidNotSet) {
  TempDir dir;
  const std::string src = dir / "src.txt";
  const std::string dst = dir / "dst.txt";
  ASSERT_TRUE(testing::writeFile(src, "data"));
  ASSERT_TRUE(testing::writeFile(dst, "old"));
  ASSERT_FALSE(CopyFile(src, dst));
  EXPECT_FALSE(isReadOnly(dst));
  EXPECT_EQ(testing::readFile(dst), "data");
}

}  // namespace
}  // namespace tovra
