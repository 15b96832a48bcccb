// Reading whole files: every byte whatever the size, nothing over the limit, and the open and
// read failures' texts.
#include "platform/win32/whole_file.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"
#include "tests/support/temp_tree.h"

namespace tovra::win32 {
namespace {

using testing::TempDir;

constexpr size_t kNoLimit = SIZE_MAX;

// Lines that each give their own offset, so a piece read twice or out of place shows; with
// a zero byte in each.
std::string numberedLines(size_t size) {
  std::string bytes;
  while (bytes.size() < size) bytes += std::to_string(bytes.size()) + std::string(1, '\0') + "\n";
  bytes.resize(size);
  return bytes;
}

TEST(ReadWholeFile, GivesEveryByteWhateverTheSize) {
  const TempDir dir;
  for (const size_t size : {size_t{0}, size_t{1}, size_t{329}, size_t{16} * 1024,
                            size_t{16} * 1024 + 1, size_t{(3 << 20) + 5}}) {
    SCOPED_TRACE(size);
    const std::string path = dir / ("file-" + std::to_string(size));
    const std::string bytes = numberedLines(size);
    ASSERT_TRUE(testing::writeFile(path, bytes));
    const Result<std::optional<std::string>> read = readWholeFile(path, kNoLimit);
    ASSERT_TRUE(read.ok()) << read.error().text();
    ASSERT_TRUE(read.value());
    EXPECT_TRUE(*read.value() == bytes);
  }
  // A device has no size to ask for and is read to its end all the same.
  const Result<std::optional<std::string>> nul = readWholeFile("NUL", kNoLimit);
  ASSERT_TRUE(nul.ok()) << nul.error().text();
  EXPECT_EQ(nul.value(), "");
}

TEST(ReadWholeFile, GivesNothingForAFileOverTheLimit) {
  const TempDir dir;
  const std::string path = dir / "file";
  const std::string bytes = numberedLines(20'000);
  ASSERT_TRUE(testing::writeFile(path, bytes));
  struct Case {
    size_t maxBytes;
    bool read;
  };
  for (const Case c : {Case{20'000, true}, Case{19'999, false}, Case{0, false}}) {
    SCOPED_TRACE(c.maxBytes);
    const Result<std::optional<std::string>> read = readWholeFile(path, c.maxBytes);
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(read.value().has_value(), c.read);
    if (c.read) {
      EXPECT_TRUE(*read.value() == bytes);
    }
  }
  // The limit does not hide an open or read failure.
  const Result<std::optional<std::string>> directory = readWholeFile(dir.path(), 0);
  ASSERT_FALSE(directory.ok());
  EXPECT_EQ(directory.error().text().rfind("read " + dir.path() + ": ", 0), 0u);
}

TEST(ReadWholeFile, NamesTheFailedStepAndThePathAsGiven) {
  const TempDir dir;
  const Result<std::optional<std::string>> missing = readWholeFile(dir / "missing.yaml", kNoLimit);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text(),
            "open " + dir / "missing.yaml" + ": " + systemMessage(ERROR_FILE_NOT_FOUND));

  const Result<std::optional<std::string>> empty = readWholeFile("", kNoLimit);
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().text(), "open : " + systemMessage(ERROR_FILE_NOT_FOUND));

  // A directory opens, and fails on reading.
  const Result<std::optional<std::string>> directory = readWholeFile(dir.path(), kNoLimit);
  ASSERT_FALSE(directory.ok());
  EXPECT_EQ(directory.error().text().rfind("read " + dir.path() + ": ", 0), 0u)
      << directory.error().text();

  for (const std::string& path : {dir / "conf\xFF.yaml", dir / "conf\xED\xA0\x80.yaml",
                                  dir / std::string("conf\0.yaml", 10)}) {
    SCOPED_TRACE(path);
    const Result<std::optional<std::string>> refused = readWholeFile(path, kNoLimit);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text(), "open " + path + ": invalid argument");
  }
}

}  // namespace
}  // namespace tovra::win32
