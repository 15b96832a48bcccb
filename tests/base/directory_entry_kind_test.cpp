// Directory entries: links by reparse tag, directories by attribute, and the visiting order.
#include "base/directory_entry_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tovra {
namespace {

constexpr uint32_t kReadOnly = 0x1;
constexpr uint32_t kArchive = 0x20;
constexpr uint32_t kReparseTagDedup = 0x80000013;        // IO_REPARSE_TAG_DEDUP
constexpr uint32_t kReparseTagCloudFiles = 0x9000001A;   // IO_REPARSE_TAG_CLOUD_6
constexpr uint32_t kReparseTagAppExecLink = 0x8000001B;  // IO_REPARSE_TAG_APPEXECLINK

TEST(ClassifyEntry, TellsLinksDirectoriesAndFilesApart) {
  struct Case {
    const char* what;
    uint32_t attributes;
    uint32_t tag;
    EntryKind expected;
  };
  const Case cases[] = {
      {"plain file", kArchive, 0, {false, false}},
      {"read-only file", kReadOnly | kArchive, 0, {false, false}},
      {"directory", kAttributeDirectory, 0, {true, false}},
      {"symbolic link to a file",
       kAttributeReparsePoint | kArchive,
       kReparseTagSymlink,
       {false, true}},
      {"symbolic link to a directory",
       kAttributeReparsePoint | kAttributeDirectory,
       kReparseTagSymlink,
       {false, true}},
      {"junction",
       kAttributeReparsePoint | kAttributeDirectory,
       kReparseTagMountPoint,
       {false, true}},
      // Other reparse points are what their directory attribute says.
      {"deduplicated file", kAttributeReparsePoint | kArchive, kReparseTagDedup, {false, false}},
      {"cloud directory",
       kAttributeReparsePoint | kAttributeDirectory,
       kReparseTagCloudFiles,
       {true, false}},
      {"app execution alias", kAttributeReparsePoint, kReparseTagAppExecLink, {false, false}},
      // The tag means nothing without the reparse attribute (the field is then unused).
      {"directory with a stale tag", kAttributeDirectory, kReparseTagMountPoint, {true, false}},
      {"file with a stale tag", kArchive, kReparseTagSymlink, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(classifyEntry(c.attributes, c.tag), c.expected);
  }
}

TEST(NameBefore, OrdersByUnsignedUtf8Bytes) {
  std::vector<std::string> names = {"a.txt", "\xC3\xA9", "_x", "Z", "B.txt", "a", "a.b", "~", "0"};
  std::sort(names.begin(), names.end(), nameBefore);
  EXPECT_EQ(names, (std::vector<std::string>{"0", "B.txt", "Z", "_x", "a", "a.b", "a.txt", "~",
                                             "\xC3\xA9"}));
  EXPECT_FALSE(nameBefore("a", "a"));
  EXPECT_TRUE(nameBefore("", "a"));
}

}  // namespace
}  // namespace tovra
