// The read-only attribute through CopyFile; run as an ordinary user, whom Wine holds to it.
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

bool isReadOnly(const std::string& path) {
  const std::optional<uint32_t> attributes = testing::attributesOf(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// What copying could change in a file: its bytes, its attributes and its time of last change.
std::string stateOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(win32::toWide(path).c_str(), GetFileExInfoStandard, &data)) {
    return "<missing>";
  }
  return testing::readFile(path).value_or("<unreadable>") + " attributes " +
         std::to_string(data.dwFileAttributes) + " written " +
         std::to_string(data.ftLastWriteTime.dwHighDateTime) + ":" +
         std::to_string(data.ftLastWriteTime.dwLowDateTime);
}

void writeReadOnly(const std::string& path, const std::string& bytes) {
  if (testing::exists(path)) {
    ASSERT_TRUE(testing::setReadOnly(path, false));
  }
  ASSERT_TRUE(testing::writeFile(path, bytes));
  ASSERT_TRUE(testing::setReadOnly(path, true));
}

TEST(CopyFileReadOnly, ARoundTripLeavesAReadOnlyCopyThatTheSameBytesMayMeetAgain) {
  TempDir dir;
  const std::string src = dir / "src.txt";
  const std::string dst = dir / "dst.txt";
  writeReadOnly(src, "version 1");

  ASSERT_FALSE(CopyFile(files, src, dst));
  EXPECT_EQ(testing::readFile(dst), "version 1");
  EXPECT_TRUE(isReadOnly(dst));

  // A later roll of the same file: refused by Windows, but nothing would change, so it
  // counts as copied and nothing is written.
  const std::string before = stateOf(dst);
  Sleep(20);  // a write now would show in the time of last change
  const Error again = CopyFile(files, src, dst);
  EXPECT_FALSE(again) << again.text();
  EXPECT_EQ(stateOf(dst), before);
}

// The state a removal killed between clearing the staged file's attribute and deleting it
// leaves behind: the staged copy writable, the base copy read-only with the same bytes.
TEST(CopyFileReadOnly, TheSameBytesCountAsCopiedWhateverTheSourcesAttribute) {
  TempDir dir;
  const std::string src = dir / "src.txt";
  const std::string dst = dir / "dst.txt";
  ASSERT_TRUE(testing::writeFile(src, "version 1"));
  writeReadOnly(dst, "version 1");
  const std::string before = stateOf(dst);
  Sleep(20);  // a write now would show in the time of last change
  const Error copied = CopyFile(files, src, dst);
  EXPECT_FALSE(copied) << copied.text();
  EXPECT_EQ(stateOf(dst), before);
}

TEST(CopyFileReadOnly, AReadOnlyDestinationIsRefusedWhenTheCopyWouldChangeIt) {
  struct Case {
    const char* what;
    std::string source;
    bool sourceReadOnly;
    std::string destination;
    uint32_t extraAttributes;  // besides read-only, on the destination
  };
  const std::string big(100000, 'b');
  const Case cases[] = {
      {"other bytes", "version 2", true, "version 1", 0},
      {"the same length, the last byte differs", big + "x", true, big + "y", 0},
      {"the destination is longer", "version", true, "version 1", 0},
      {"the destination is shorter", "version 1", true, "version", 0},
      {"the destination is hidden too", "version 1", true, "version 1", FILE_ATTRIBUTE_HIDDEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string src = dir / "src.txt";
    const std::string dst = dir / "dst.txt";
    ASSERT_TRUE(testing::writeFile(src, c.source));
    if (c.sourceReadOnly) {
      ASSERT_TRUE(testing::setReadOnly(src, true));
    }
    writeReadOnly(dst, c.destination);
    if (c.extraAttributes != 0) {
      const std::optional<uint32_t> attributes = testing::attributesOf(dst);
      ASSERT_TRUE(attributes);
      SetFileAttributesW(win32::toWide(dst).c_str(), *attributes | c.extraAttributes);
      const std::optional<uint32_t> set = testing::attributesOf(dst);
      if (!set || (*set & c.extraAttributes) == 0) continue;  // a file system without it
    }
    const std::string before = stateOf(dst);
    EXPECT_EQ(CopyFile(files, src, dst).text(), "open " + dst + ": " + win32::systemMessage(5));
    EXPECT_EQ(stateOf(dst), before);
  }
}

TEST(CopyFileReadOnly, AWritableSourceClearsNothingItDidNotSet) {
  TempDir dir;
  const std::string src = dir / "src.txt";
  const std::string dst = dir / "dst.txt";
  ASSERT_TRUE(testing::writeFile(src, "data"));
  ASSERT_TRUE(testing::writeFile(dst, "old"));
  ASSERT_FALSE(CopyFile(files, src, dst));
  EXPECT_FALSE(isReadOnly(dst));
  EXPECT_EQ(testing::readFile(dst), "data");
}

}  // namespace
}  // namespace tovra
