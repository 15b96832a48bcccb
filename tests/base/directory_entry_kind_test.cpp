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

TEST(ClassifyEntry, WithoutTheReparseAttributeGoesByTheDirectoryAttribute) {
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
      // The tag means nothing without the reparse attribute (the field is then unused).
      {"directory with a stale tag", kAttributeDirectory, kReparseTagMountPoint, {true, false}},
      {"file with a stale tag", kArchive, kReparseTagSymlink, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(classifyEntry(c.attributes, c.tag), c.expected);
  }
}

// A reparse point is a link when its tag stands for another file (the name-surrogate bit) or
// is one that no driver owns; every other one is what its directory attribute says, on a
// file and on a directory alike.
TEST(ClassifyEntry, AReparsePointIsALinkByItsTag) {
  struct Case {
    const char* what;
    uint32_t tag;
    bool isLink;
  };
  const Case cases[] = {
      {"IO_REPARSE_TAG_SYMLINK", 0xA000000C, true},
      {"IO_REPARSE_TAG_MOUNT_POINT", 0xA0000003, true},
      {"IO_REPARSE_TAG_IIS_CACHE", 0xA0000010, true},
      {"IO_REPARSE_TAG_GLOBAL_REPARSE", 0xA0000019, true},
      {"IO_REPARSE_TAG_LX_SYMLINK", 0xA000001D, true},
      {"IO_REPARSE_TAG_WCI_TOMBSTONE", 0xA000001F, true},
      {"IO_REPARSE_TAG_PROJFS_TOMBSTONE", 0xA0000022, true},
      {"IO_REPARSE_TAG_WCI_LINK_1", 0xA0000027, true},
      {"IO_REPARSE_TAG_DATALESS_CIM", 0xA0000028, true},
      {"the surrogate bit alone", 0x20000000, true},
      {"IO_REPARSE_TAG_RESERVED_ZERO (Wine's Unix links)", 0, true},
      {"IO_REPARSE_TAG_RESERVED_ONE", 1, true},
      {"IO_REPARSE_TAG_RESERVED_TWO", 2, false},
      {"IO_REPARSE_TAG_HSM", 0xC0000004, false},
      {"IO_REPARSE_TAG_SIS", 0x80000007, false},
      {"IO_REPARSE_TAG_DFS", 0x8000000A, false},
      {"IO_REPARSE_TAG_DEDUP", 0x80000013, false},
      {"IO_REPARSE_TAG_NFS", 0x80000014, false},
      {"IO_REPARSE_TAG_WOF", 0x80000017, false},
      {"IO_REPARSE_TAG_APPEXECLINK", 0x8000001B, false},
      {"IO_REPARSE_TAG_CLOUD_6", 0x9000601A, false},
      {"IO_REPARSE_TAG_PROJFS", 0x9000001C, false},
      {"IO_REPARSE_TAG_AF_UNIX", 0x80000023, false},
      {"every bit but the surrogate bit", 0xDFFFFFFF, false},
  };
  for (const Case& c : cases) {
    for (const bool directory : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (directory ? " on a directory" : " on a file"));
      const uint32_t attributes =
          kAttributeReparsePoint | (directory ? kAttributeDirectory : kArchive);
      EXPECT_EQ(classifyEntry(attributes, c.tag), (EntryKind{directory && !c.isLink, c.isLink}));
    }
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
