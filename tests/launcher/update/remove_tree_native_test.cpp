// removeTree's system half over the in-memory file system: what an item is, links deleted as
// themselves, read-only items, and each failure with its word and path.
#include <gtest/gtest.h>

#include "launcher/update/remove_tree.h"
#include "tests/support/memory_file_system.h"

namespace tovra {
namespace {

using testing::MemoryFileSystem;
using testing::Step;

TEST(RemoveTreeOnMemory, DeletesLinksAsThemselvesAndReadOnlyItemsToo) {
  MemoryFileSystem fs;
  fs.addFile("C:\\outside\\keep.txt", "k");
  fs.addFile("C:\\u\\ro.txt", "r", kAttributeReadOnly);
  fs.addDirectory("C:\\u\\rodir", kAttributeReadOnly);
  fs.addFile("C:\\u\\rodir\\f", "f");
  fs.addLink("C:\\u\\dirlink", "C:\\outside", true);
  fs.addLink("C:\\u\\junction", "C:\\outside", true, kReparseTagMountPoint);
  fs.addLink("C:\\u\\filelink", "C:\\outside\\keep.txt", false);
  const Error removed = removeTree(fs, "C:\\u");
  EXPECT_FALSE(removed) << removed.text();
  EXPECT_FALSE(fs.exists("C:\\u"));
  EXPECT_EQ(fs.tree("C:\\outside"), "keep.txt = k\n");
}

TEST(RemoveTreeOnMemory, RemovesWhatIsNotADirectoryAsOneItem) {
  for (const bool isLink : {false, true}) {
    SCOPED_TRACE(isLink);
    MemoryFileSystem fs;
    fs.addFile("C:\\outside\\keep.txt", "k");
    if (isLink) {
      fs.addLink("C:\\app\\update", "C:\\outside", true);
    } else {
      fs.addFile("C:\\app\\update", "x", kAttributeReadOnly);
    }
    EXPECT_FALSE(removeTree(fs, "C:\\app\\update"));
    EXPECT_FALSE(fs.exists("C:\\app\\update"));
    EXPECT_EQ(fs.tree("C:\\outside"), "keep.txt = k\n");
  }
  MemoryFileSystem fs;
  EXPECT_FALSE(removeTree(fs, "C:\\nothing\\here"));
}

TEST(RemoveTreeOnMemory, ReportsTheFirstFailureAndRemovesEverythingElse) {
  MemoryFileSystem fs;
  fs.addFile("C:\\u\\a\\held", "h");
  fs.addFile("C:\\u\\b", "b");
  fs.addFile("C:\\u\\c", "c");
  fs.fail("C:\\u\\a\\held", Step::kDeleteFile, kErrorSharingViolation);
  fs.fail("C:\\u\\c", Step::kDeleteFile, kErrorAccessDenied);
  EXPECT_EQ(removeTree(fs, "C:\\u").text(), "remove C:\\u\\a\\held: system message #32");
  EXPECT_EQ(fs.tree("C:\\u"), "a/\n  held = h\nc = c\n");

  MemoryFileSystem unlisted;
  unlisted.addFile("C:\\u\\a");
  unlisted.fail("C:\\u", Step::kListOpen, kErrorAccessDenied);
  EXPECT_EQ(removeTree(unlisted, "C:\\u").text(), "open C:\\u: system message #5");

  MemoryFileSystem zero;
  EXPECT_EQ(removeTree(zero, std::string("C:\\a\0b", 6)).text(),
            std::string("remove C:\\a\0b: invalid argument", 31));
}

// The same tree gives the same result at any path length: a device name is refused, never
// opened, and the rest is removed.
TEST(RemoveTreeOnMemory, LeavesADeviceNameAloneAtAnyLength) {
  for (const size_t length : {size_t{10}, size_t{300}}) {
    SCOPED_TRACE(length);
    MemoryFileSystem fs;
    std::string root = "C:\\";
    while (root.size() < length) root += "long-directory\\";
    root += "update";
    fs.addFile(root + "\\a.txt");
    fs.addFile(root + "\\CONIN$");
    EXPECT_EQ(removeTree(fs, root).text(),
              "readdir " + root + ": name \"CONIN$\" is a reserved device name");
    EXPECT_FALSE(fs.exists(root + "\\a.txt"));
  }
}

}  // namespace
}  // namespace tovra
