// Whether copying a file may cut its own source, decided for a whole directory at once.
#include "launcher/update/identity_snapshot.h"

#include <algorithm>
#include <utility>

namespace tovra {
namespace {

// File systems without file numbers report 0 or all bits set for every file.
bool isRealNumber(uint64_t id) { return id != 0 && id != ~uint64_t{0}; }

}  // namespace

IdentitySnapshot::IdentitySnapshot(std::vector<EntryIdentity> source,
                                   const std::vector<EntryIdentity>& destination)
    : source_(std::move(source)) {
  std::sort(source_.begin(), source_.end(),
            [](const EntryIdentity& a, const EntryIdentity& b) { return a.name < b.name; });
  destinationIds_.reserve(destination.size());
  for (const EntryIdentity& entry : destination) {
    destinationIds_.push_back(entry.fileId);
    destinationHasReparsePoint_ = destinationHasReparsePoint_ || entry.isReparsePoint;
  }
  std::sort(destinationIds_.begin(), destinationIds_.end());
}

// The destination `dst\name` is not the source `src\name` when
// - the source entry was seen, is no reparse point, and has a real file number;
// - the destination directory holds no reparse point (a link there names whatever it points
//   to, which its own number does not tell);
// - no destination entry has the source's number: every name that reaches a file of the
//   destination directory (its short name too) reaches one of its listed entries.
// Numbers are compared without their volume: a match on another volume only means asking.
bool IdentitySnapshot::knownDistinct(std::string_view name) const {
  const auto found = std::lower_bound(
      source_.begin(), source_.end(), name,
      [](const EntryIdentity& entry, std::string_view key) { return entry.name < key; });
  if (found == source_.end() || found->name != name) return false;
  if (found->isReparsePoint || !isRealNumber(found->fileId)) return false;
  if (destinationHasReparsePoint_) return false;
  return !std::binary_search(destinationIds_.begin(), destinationIds_.end(), found->fileId);
}

}  // namespace tovra
