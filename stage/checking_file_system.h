// The file system as a roll would find it, without a byte written: the roll's own steps run
// over it, and every write is checked the way the system would check it, then remembered.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "base/forwarding_file_system.h"

namespace tovra::stage {

/// Reads go to `real`. A directory or file the roll would make is only remembered, and
/// then looks made to every later call: it has the status, the attributes and the (empty)
/// listing a new one has. A write refused as the system would refuse it fails with the
/// system's code; one that would be taken goes nowhere:
/// - making a directory: refused where something is (183), or where its parent is not a
///   directory (3);
/// - creating a file: refused for a directory or a read-only, hidden or system file (5),
///   or where its parent is not a directory (3);
/// - setting attributes: taken wherever there is an item;
/// - deleting: never asked by a copy, taken;
/// - renaming: never asked by a copy, refused as not supported (50).
class CheckingFileSystem final : public ForwardingFileSystem {
 public:
  explicit CheckingFileSystem(FileSystem& real) : ForwardingFileSystem(real) {}

  StatusQuery status(std::string_view path) override;
  Listing list(std::string_view path) override;
  SystemResult<std::unique_ptr<OpenFile>> openForReading(std::string_view path) override;
  SystemResult<ItemAttributes> itemAttributes(std::string_view path) override;
  SystemError setAttributes(std::string_view path, uint32_t attributes) override;
  SystemError makeDirectory(std::string_view path) override;
  SystemResult<std::unique_ptr<OpenFile>> createForWriting(std::string_view path) override;
  SystemError deleteFile(std::string_view path) override;
  SystemError deleteDirectory(std::string_view path) override;
  SystemError deleteLink(std::string_view path) override;
  SystemError rename(std::string_view from, std::string_view to) override;
  std::optional<FileIdentity> identityOf(std::string_view path) override;
  std::optional<std::vector<EntryIdentity>> identitiesIn(std::string_view dir) override;

 private:
  enum class Made { kNothing, kDirectory, kFile, kInside };
  /// What the roll made at `path`; kInside when it made a directory above it, so nothing
  /// is there yet.
  Made madeAt(std::string_view path) const;
  /// Success when `path`'s parent is a directory now, else the code for a missing path.
  WindowsCode parentMissing(std::string_view path);

  std::set<std::string> directories_;  // as keyOf gives them
  std::set<std::string> files_;
};

}  // namespace tovra::stage
