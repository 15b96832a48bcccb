// Reading whole files on POSIX: nothing for a file over the limit, whether its size shows it
// or only reading does, and every byte of one within it.
#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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

}  // namespace
}  // namespace tovra::posix
