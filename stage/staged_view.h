// The update directory as it would be with another tree staged over it: what a roll of it
// would copy, read before anything is written.
#pragma once

#include <string>
#include <string_view>

#include "base/forwarding_file_system.h"

namespace tovra::stage {

/// Paths at or below `updateDir` name the union of two trees: `source`'s item at the same
/// relative path when there is one, else the update directory's own. A directory in both
/// lists the entries of both, `source`'s where a name is in both (names compared as
/// Windows does, without regard to ASCII case). The update directory itself is always
/// `source`'s. Every other path, and every other call, goes to `real` unchanged; only the
/// reading calls are for the view, since the roll writes elsewhere. The walk over the view
/// words its failures with the paths it walks, so they read as the launcher's would once
/// the union is staged. No file of the union has an identity: the staged tree is a copy,
/// which is no other name of any file.
class StagedView final : public ForwardingFileSystem {
 public:
  StagedView(FileSystem& real, std::string_view updateDir, std::string_view source);

  StatusQuery status(std::string_view path) override;
  Listing list(std::string_view path) override;
  SystemResult<std::unique_ptr<OpenFile>> openForReading(std::string_view path) override;
  SystemResult<ItemAttributes> itemAttributes(std::string_view path) override;
  std::optional<FileIdentity> identityOf(std::string_view path) override;
  std::optional<std::vector<EntryIdentity>> identitiesIn(std::string_view dir) override;
  std::optional<std::string> location(std::string_view path) override;

 private:
  /// The path the view reads for `path`: in `source` for the update directory itself and
  /// where `source` has an item (or neither tree has), else `path` itself.
  std::string seen(std::string_view path);
  /// `path`'s place in `source`, or empty when `path` is not at or below the update
  /// directory.
  std::string inSource(std::string_view path) const;

  std::string updateDir_;  // cleaned
  std::string source_;     // cleaned
};

}  // namespace tovra::stage
