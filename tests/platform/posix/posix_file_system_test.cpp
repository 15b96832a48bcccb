// Reading whole files on POSIX: nothing for a file over the limit, whether its size shows it
// or only reading does, and every byte of one within it.
#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"

namespace tovra::posix {
namespace {

TEST(PosixFileSystem, ReadsWholeFilesUpToALimit) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("posix-file-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string bytes(1000, 'a');
  std::ofstream(dir / "small", std::ios::binary) << bytes;
  // Sparse, and larger than this process could hold: refused without being read.
  std::ofstream(dir / "huge", std::ios::binary).close();
  std::filesystem::resize_file(dir / "huge", std::uintmax_t{64} << 30);
  PosixFileSystem fs;

  const Result<std::optional<std::string>> within =
      readWholeFile(fs, (dir / "small").string(), 1000);
  ASSERT_TRUE(within.ok()) << within.error().text();
  ASSERT_TRUE(within.value());
  EXPECT_EQ(*within.value(), bytes);
  const Result<std::optional<std::string>> over = readWholeFile(fs, (dir / "small").string(), 999);
  ASSERT_TRUE(over.ok()) << over.error().text();
  EXPECT_FALSE(over.value());
  const Result<std::optional<std::string>> huge =
      readWholeFile(fs, (dir / "huge").string(), 1 << 20);
  ASSERT_TRUE(huge.ok()) << huge.error().text();
  EXPECT_FALSE(huge.value());
  // A device without a size, which never ends: refused once reading passes the limit.
  const Result<std::optional<std::string>> endless = readWholeFile(fs, "/dev/zero", 1 << 20);
  ASSERT_TRUE(endless.ok()) << endless.error().text();
  EXPECT_FALSE(endless.value());

  std::filesystem::remove_all(dir);
}

// A listing with the kinds the walks tell apart, and failures in the codes the core decides
// on, each message still the system's own for what it met.
TEST(PosixFileSystem, ListsWithKindsAndMapsItsCodes) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("posix-list-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "sub");
  std::ofstream(dir / "b.txt") << "b";
  std::filesystem::create_symlink(dir / "sub", dir / "to-sub");
  std::filesystem::create_symlink(dir / "b.txt", dir / "to-b");
  PosixFileSystem fs;

  const Result<std::vector<DirectoryEntry>> listed = listSorted(fs, dir.string());
  ASSERT_TRUE(listed.ok()) << listed.error().text();
  std::string seen;
  for (const DirectoryEntry& entry : listed.value()) {
    seen += entry.name + (entry.isLink ? "@ " : entry.isDirectory ? "/ " : " ");
  }
  EXPECT_EQ(seen, "b.txt sub/ to-b@ to-sub@ ");

  struct Case {
    std::string path;
    WindowsCode code;
    std::string text;
  };
  const std::string missing = (dir / "missing").string();
  const std::string deeper = (dir / "missing" / "deeper").string();
  const std::string file = (dir / "b.txt").string();
  const Case cases[] = {
      {missing, kErrorFileNotFound, "open " + missing + ": " + std::strerror(ENOENT)},
      {deeper, kErrorPathNotFound, "open " + deeper + ": " + std::strerror(ENOENT)},
      {file, kErrorPathNotFound, "readdir " + file + ": " + std::strerror(ENOTDIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Listing listing = fs.list(c.path);
    EXPECT_EQ(listing.error.code, c.code);
    EXPECT_EQ(systemFailure(fs, c.path, listing.error).text(), c.text);
  }
  // An errno value no Windows code stands for is never read as one.
  EXPECT_EQ(windowsCodeFor(EIO, file), kErrorOtherSystem);
  EXPECT_EQ(fs.message({kErrorOtherSystem, {}, EIO}), std::strerror(EIO));
  EXPECT_EQ(fs.status(deeper).error.code, kErrorPathNotFound);
  EXPECT_EQ(fs.message(kErrorFileNotFound), std::strerror(ENOENT));

  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tovra::posix
