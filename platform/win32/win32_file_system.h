// The file system of the launcher carried out with the Win32 file API.
#pragma once

#include "base/file_system.h"

namespace tovra::win32 {

/// Every operation of FileSystem on the wide-character file API: paths in the
/// extended-length form when long, a zero character or text that is not UTF-8 refused with
/// kErrorInvalidArgument before the system is asked, and each failure the system's code.
class Win32FileSystem final : public FileSystem {
 public:
  StatusQuery status(std::string_view path) override;
  Listing list(std::string_view path) override;
  SystemResult<std::unique_ptr<OpenFile>> openForReading(std::string_view path) override;
  std::string message(const SystemError& error) override;
  SystemResult<ItemAttributes> itemAttributes(std::string_view path) override;
  SystemError setAttributes(std::string_view path, uint32_t attributes) override;
  SystemError makeDirectory(std::string_view path) override;
  SystemResult<std::unique_ptr<OpenFile>> createForWriting(std::string_view path) override;
  SystemError deleteFile(std::string_view path) override;
  SystemError deleteDirectory(std::string_view path) override;
  SystemError deleteLink(std::string_view path) override;
  std::optional<FileIdentity> identityOf(std::string_view path) override;
  std::optional<std::vector<EntryIdentity>> identitiesIn(std::string_view dir) override;
  std::optional<std::string> location(std::string_view path) override;
  SystemError rename(std::string_view from, std::string_view to) override;
};

}  // namespace tovra::win32
