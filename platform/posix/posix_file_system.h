// The file system on POSIX calls, as far as the configuration checker needs it.
#pragma once

#include "base/file_system.h"

namespace tovra::posix {

/// The status query and the reading of files on open(2), read(2) and fstat(2); every other
/// operation fails with ENOSYS. Its codes are errno values and its messages strerror's: the
/// core decides on no code of this implementation, it only prints them.
class PosixFileSystem final : public FileSystem {
 public:
  StatusQuery status(std::string_view path) override;
  SystemResult<ItemAttributes> itemAttributes(std::string_view path) override;
  uint32_t setAttributes(std::string_view path, uint32_t attributes) override;
  Listing list(std::string_view path) override;
  uint32_t makeDirectory(std::string_view path) override;
  SystemResult<std::unique_ptr<OpenFile>> openForReading(std::string_view path) override;
  SystemResult<std::unique_ptr<OpenFile>> createForWriting(std::string_view path) override;
  uint32_t deleteFile(std::string_view path) override;
  uint32_t deleteDirectory(std::string_view path) override;
  uint32_t deleteLink(std::string_view path) override;
  std::optional<FileIdentity> identityOf(std::string_view path) override;
  std::optional<std::vector<EntryIdentity>> identitiesIn(std::string_view dir) override;
  std::string location(std::string_view path) override;
  std::string message(uint32_t code) override;
};

}  // namespace tovra::posix
