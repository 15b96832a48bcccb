// The status query on real items: kinds, permission bits and the texts of its failures.
#include "platform/win32/file_status.h"

#include <gtest/gtest.h>

#include "platform/win32/system_message.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
#include "tests/support/temp_tree.h"

namespace tovra::win32 {
namespace {

using testing::TempDir;

// The failure's text, as the launcher would print it.
std::string text(const StatusQuery& query, std::string_view path) {
  Win32FileSystem files;
  return systemFailure(files, path, query.error).text();
}

TEST(StatusOf, GivesKindAndPermissionBits) {
  TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir / "file.txt", "x"));
  ASSERT_TRUE(testing::writeFile(dir / "locked.txt", "x"));
  ASSERT_TRUE(testing::setReadOnly(dir / "locked.txt", true));
  ASSERT_TRUE(testing::makeDirectory(dir / "sub"));

  struct Case {
    std::string path;
    bool isDirectory;
    uint32_t permissions;
  };
  const Case cases[] = {
      {dir / "file.txt", false, 0666}, {dir / "locked.txt", false, 0444},
      {dir / "sub", true, 0777},       {dir.path(), true, 0777},
      {dir / "sub\\", true, 0777},     {dir.path() + "/sub/./", true, 0777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const StatusQuery query = statusOf(c.path);
    ASSERT_TRUE(query.ok()) << text(query, c.path);
    EXPECT_EQ(query.value.isDirectory, c.isDirectory);
    EXPECT_EQ(query.value.permissions, c.permissions);
  }
}

TEST(StatusOf, ReportsMissingItemsWithTheOpenStepAndTheSystemsMessage) {
  TempDir dir;
  struct Case {
    std::string path;
    WindowsCode code;
  };
  ASSERT_TRUE(testing::writeFile(dir / "file.txt", "x"));
  const Case cases[] = {
      {dir / "missing.txt", kErrorFileNotFound},
      {dir / "missing\\child.txt", kErrorPathNotFound},
      {dir / "file.txt\\child.txt", kErrorPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const StatusQuery query = statusOf(c.path);
    EXPECT_FALSE(query.ok());
    EXPECT_EQ(query.error.code, c.code);
    EXPECT_EQ(text(query, c.path), "CreateFile " + c.path + ": " + systemMessage(c.code.value()));
  }
}

TEST(StatusOf, RefusesAPathItCannotHandOverExactly) {
  // A replacement character would name another file, and this one exists.
  TempDir dir;
  ASSERT_TRUE(testing::writeFile(dir / "a\xEF\xBF\xBD", "x"));
  for (const std::string& path :
       {std::string("C:\\a\0b", 6), dir / "a\xFF", dir / "a\xED\xA0\x80"}) {
    SCOPED_TRACE(path);
    const StatusQuery query = statusOf(path);
    EXPECT_FALSE(query.ok());
    EXPECT_EQ(text(query, path), "CreateFile " + path + ": invalid argument");
  }
}

TEST(StatusOf, FindsDeviceNamesInEveryDirectory) {
  // "nul.txt" is the null device wherever it stands, as the open finds it; a missing parent
  // is missing all the same.
  TempDir dir;
  for (const std::string& path : {std::string("NUL"), dir / "nul.txt"}) {
    SCOPED_TRACE(path);
    const StatusQuery query = statusOf(path);
    ASSERT_TRUE(query.ok()) << text(query, path);
    EXPECT_FALSE(query.value.isDirectory);
  }
  const StatusQuery query = statusOf(dir / "missing\\NUL");
  EXPECT_FALSE(query.ok());
  EXPECT_EQ(text(query, dir / "missing\\NUL"),
            "CreateFile " + dir / "missing\\NUL" + ": " + systemMessage(query.error.code.value()));
}

TEST(StatusOf, ReachesItemsBeyondTheShortPathLimit) {
  TempDir dir;
  std::string deep = dir.path();
  while (deep.size() < 300) {
    deep += "\\" + std::string(40, 'd');
    ASSERT_TRUE(testing::makeDirectory(deep)) << deep;
  }
  const std::string file = deep + "\\file.txt";
  ASSERT_TRUE(testing::writeFile(file, "x"));

  const StatusQuery query = statusOf(file);
  ASSERT_TRUE(query.ok()) << text(query, file);
  EXPECT_FALSE(query.value.isDirectory);
  // Forward slashes and "." elements are the launcher's to accept, not the system's.
  std::string spelled = file;
  for (char& c : spelled) c = c == '\\' ? '/' : c;
  spelled.insert(dir.path().size(), "/.");
  const StatusQuery again = statusOf(spelled);
  ASSERT_TRUE(again.ok()) << text(again, spelled);
}

}  // namespace
}  // namespace tovra::win32
