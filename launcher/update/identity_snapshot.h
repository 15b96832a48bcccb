// Whether copying a file may cut its own source, decided for a whole directory at once.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/directory_entry_kind.h"

namespace tovra {

/// The file numbers of a source directory's entries and of its destination directory's, each
/// read in one pass over the directory, so that a copy need not ask the system about every
/// file whether the destination is its source under another name (a hard link, a link).
class IdentitySnapshot {
 public:
  /// Knows nothing: every file must be asked about.
  IdentitySnapshot() = default;
  IdentitySnapshot(std::vector<EntryIdentity> source,
                   const std::vector<EntryIdentity>& destination);

  /// True when the destination's entry `name` cannot be the source's entry `name` (rules
  /// above the code); false when only the system can tell.
  bool knownDistinct(std::string_view name) const;

 private:
  std::vector<EntryIdentity> source_;     // by name
  std::vector<uint64_t> destinationIds_;  // ascending
  bool destinationHasReparsePoint_ = false;
};

}  // namespace tovra
