// The file system of the launcher carried out with the Win32 file API.
#pragma once

#include "base/file_system.h"

namespace tovra::win32 {

/// Every operation of FileSystem on the wide-character file API: paths in the
/// extended-length form when long, a zero character or text that is not UTF-8 refused with
/// kErrorInvalidArgument before the system is asked, and each failure the system's code.
class Win32FileSystem : public FileSystem {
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

/// Win32FileSystem that renames too, for the staging tool. The launcher never renames, and
/// its executable, held to a size bound, carries no code for it.
class Win32RenamingFileSystem final : public Win32FileSystem {
 public:
  uint32_t rename(std::string_view from, std::string_view to) override;
};

}  // namespace tovra::win32
