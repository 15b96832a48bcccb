// The decisions of the tree removal, apart from the system that carries them out.
#include "launcher/update/tree_removal.h"

namespace tovra {
namespace {

Error removeItem(RemovalSteps& steps, const std::string& path, ItemKind kind);

// A deletion that failed with `code` still succeeds when the item is gone anyway: another
// process took it, or it was a pending delete that has completed.
Error removeFailure(RemovalSteps& steps, const std::string& path, uint32_t code) {
  if (isAbsentError(code) || steps.isGone(path)) return {};
  return Error::failure("remove " + path + ": " + steps.message(code));
}

Error removeDirectory(RemovalSteps& steps, const std::string& path) {
  Error first;
  auto listing = steps.list(path);
  if (!listing.ok()) {
    first = listing.error();
  } else {
    for (const RemovalEntry& entry : listing.value()) {
      const ItemKind kind = entry.isDirectory ? ItemKind::kDirectory : ItemKind::kLeaf;
      Error failed = removeItem(steps, path + "\\" + entry.name, kind);
      if (failed && !first) first = std::move(failed);
    }
  }

  uint32_t code = steps.deleteDirectory(path);
  // Windows refuses to delete a directory with the read-only attribute.
  if (code == kErrorAccessDenied) {
    steps.clearReadOnly(path);
    code = steps.deleteDirectory(path);
  }
  if (code == 0) return {};
  Error own = removeFailure(steps, path, code);
  if (!own) return own;
  return first ? first : own;
}

Error removeItem(RemovalSteps& steps, const std::string& path, ItemKind kind) {
  switch (kind) {
    case ItemKind::kAbsent:
      return {};
    case ItemKind::kLeaf: {
      const uint32_t code = steps.deleteLeaf(path);
      return code == 0 ? Error() : removeFailure(steps, path, code);
    }
    case ItemKind::kDirectory:
      return removeDirectory(steps, path);
  }
  return {};
}

}  // namespace

bool isAbsentError(uint32_t code) {
  return code == kErrorFileNotFound || code == kErrorPathNotFound || code == kErrorBadNetPath;
}

Error removeTreeWith(RemovalSteps& steps, const std::string& path) {
  return removeItem(steps, path, steps.kindOf(path));
}

}  // namespace tovra
