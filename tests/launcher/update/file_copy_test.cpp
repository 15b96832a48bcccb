// CopyFile's decisions over the in-memory file system: each failed step with its word and
// path, the close that outweighs an earlier failure, the same-file refusal and the unchanged
// read-only copy.
#include "launcher/update/file_copy.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/memory_file_system.h"

namespace tovra {
namespace {

using testing::MemoryFileSystem;
using testing::Step;

constexpr char kSrc[] = "C:\\u\\src.txt";
constexpr char kDst[] = "C:\\b\\dst.txt";

TEST(FileCopy, ReportsEachFailedStepWithItsWordAndPath) {
  const std::string sixK(6000, 's');
  struct Row {
    const char* what;
    const char* path;  // where the failure is injected
    Step step;
    WindowsCode code;
    std::string expected;
    std::optional<std::string> dstAfter;
  };
  const Row rows[] = {
      {"opening the source", kSrc, Step::kOpenForReading, WindowsCode(32),
       "open C:\\u\\src.txt: system message #32", "old"},
      {"opening the destination", kDst, Step::kCreateForWriting, WindowsCode(32),
       "open C:\\b\\dst.txt: system message #32", "old"},
      {"reading", kSrc, Step::kRead, WindowsCode(23), "read C:\\u\\src.txt: system message #23",
       ""},
      {"writing", kDst, Step::kWrite, WindowsCode(112), "write C:\\b\\dst.txt: system message #112",
       ""},
      {"flushing", kDst, Step::kFlush, WindowsCode(21), "sync C:\\b\\dst.txt: system message #21",
       sixK},
      {"the status of the source", kSrc, Step::kStatus, WindowsCode(21),
       "CreateFile C:\\u\\src.txt: system message #21", sixK},
      {"the permission bits", kDst, Step::kSetAttributes, WindowsCode(5),
       "chmod C:\\b\\dst.txt: system message #5", sixK},
      {"closing the destination", kDst, Step::kClose, WindowsCode(6),
       "close C:\\b\\dst.txt: system message #6", sixK},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MemoryFileSystem fs;
    fs.addFile(kSrc, sixK);
    fs.addFile(kDst, "old");
    fs.fail(row.path, row.step, row.code);
    EXPECT_EQ(CopyFile(fs, kSrc, kDst).text(), row.expected);
    EXPECT_EQ(fs.bytesOf(kDst), row.dstAfter);
    EXPECT_EQ(fs.bytesOf(kSrc), sixK);
  }
}

TEST(FileCopy, ReportsWhatTheSystemRefusesAtTheOpens) {
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> arrange;
    const char* dst;
    std::string expected;
  };
  const Case cases[] = {
      {"a missing source",
       [](MemoryFileSystem& fs) {
         fs.addDirectory("C:\\u");
         fs.addDirectory("C:\\b");
       },
       kDst, "open C:\\u\\src.txt: system message #2"},
      {"a missing destination directory", [](MemoryFileSystem& fs) { fs.addFile(kSrc, "x"); },
       "C:\\none\\dst.txt", "open C:\\none\\dst.txt: system message #3"},
      {"a directory as the destination",
       [](MemoryFileSystem& fs) {
         fs.addFile(kSrc, "x");
         fs.addDirectory(kDst);
       },
       kDst, "open C:\\b\\dst.txt: is a directory"},
      {"a hidden destination",
       [](MemoryFileSystem& fs) {
         fs.addFile(kSrc, "x");
         fs.addFile(kDst, "x", kAttributeHidden);
       },
       kDst, "open C:\\b\\dst.txt: system message #5"},
      {"a read-only destination with other bytes",
       [](MemoryFileSystem& fs) {
         fs.addFile(kSrc, "version 2", kAttributeReadOnly);
         fs.addFile(kDst, "version 1", kAttributeReadOnly);
       },
       kDst, "open C:\\b\\dst.txt: system message #5"},
      {"a hard link to the source",
       [](MemoryFileSystem& fs) {
         fs.addFile(kSrc, "x");
         fs.addHardLink(kDst, kSrc);
       },
       kDst, "open C:\\b\\dst.txt: same file as the source"},
      {"a link to the source",
       [](MemoryFileSystem& fs) {
         fs.addFile(kSrc, "x");
         fs.addLink(kDst, kSrc, false);
       },
       kDst, "open C:\\b\\dst.txt: same file as the source"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    c.arrange(fs);
    const std::string before = fs.tree("C:\\");
    EXPECT_EQ(CopyFile(fs, kSrc, c.dst).text(), c.expected);
    EXPECT_EQ(fs.tree("C:\\"), before);
  }
}

// A file that did not close cleanly may not hold what was written: that outweighs the
// failure before it.
TEST(FileCopy, AFailedCloseOutweighsAnEarlierFailure) {
  MemoryFileSystem fs;
  fs.addFile(kSrc, "data");
  fs.addDirectory("C:\\b");
  fs.fail(kDst, Step::kWrite, WindowsCode(112));
  fs.fail(kDst, Step::kClose, WindowsCode(6));
  EXPECT_EQ(CopyFile(fs, kSrc, kDst).text(), "close C:\\b\\dst.txt: system message #6");
}

TEST(FileCopy, CopiesEveryByteThroughPartialWritesAndCarriesTheReadOnlyAttribute) {
  MemoryFileSystem fs;
  const std::string bytes(100000, 'q');
  fs.addFile(kSrc, bytes, kAttributeReadOnly | kAttributeHidden);
  fs.addDirectory("C:\\b");
  fs.writeLimit = 1000;
  ASSERT_FALSE(CopyFile(fs, kSrc, kDst));
  EXPECT_TRUE(fs.bytesOf(kDst) == bytes);
  // Read-only comes over; hidden does not.
  EXPECT_EQ(fs.attributesOf(kDst), kAttributeArchive | kAttributeReadOnly);

  // An older, longer destination is cut first, and a writable source leaves it writable.
  fs.addFile(kSrc, "short");
  fs.addFile(kDst, "a much longer older text");
  ASSERT_FALSE(CopyFile(fs, kSrc, kDst));
  EXPECT_EQ(fs.bytesOf(kDst), "short");
  EXPECT_EQ(fs.attributesOf(kDst), kAttributeArchive);
}

// Windows refuses to open a read-only file for writing. When the destination already holds
// the source's bytes nothing would change, whatever the source's own attribute: that is the
// state a removal interrupted between clearing the staged file's attribute and deleting it
// leaves, and every later roll must still go through.
TEST(FileCopy, AReadOnlyDestinationWithTheSameBytesCountsAsCopied) {
  for (const uint32_t sourceAttributes : {kAttributeReadOnly, 0u}) {
    SCOPED_TRACE(sourceAttributes);
    MemoryFileSystem fs;
    const std::string bytes(70000, 'v');  // more than one buffer
    fs.addFile(kSrc, bytes, sourceAttributes);
    fs.addFile(kDst, bytes, kAttributeReadOnly);
    fs.calls.clear();
    const Error copied = CopyFile(fs, kSrc, kDst);
    EXPECT_FALSE(copied) << copied.text();
    EXPECT_EQ(fs.attributesOf(kDst), kAttributeArchive | kAttributeReadOnly);
    for (const std::string& call : fs.calls) {
      EXPECT_FALSE(call.starts_with("write") || call.starts_with("setattr")) << call;
    }
  }
}

}  // namespace
}  // namespace tovra
