// The decisions of the tree removal, apart from the system that carries them out.
#include "launcher/update/tree_removal.h"

#include <utility>

#include "launcher/update/entry_name.h"

namespace tovra {
namespace {

// A deletion that failed with `code` still succeeds when the item is gone anyway: another
// process took it, or it was a pending delete that has completed.
Error removeFailure(RemovalSteps& steps, const std::string& path, uint32_t code) {
  if (isAbsentError(code) || steps.isGone(path)) return {};
  return Error::failure("remove " + path + ": " + steps.message(code));
}

Error removeLeaf(RemovalSteps& steps, const std::string& path) {
  const uint32_t code = steps.deleteLeaf(path);
  return code == 0 ? Error() : removeFailure(steps, path, code);
}

// The end of an emptied directory: deleted, or the first failure among its entries, or its
// own.
Error deleteEmptied(RemovalSteps& steps, const std::string& path, Error first) {
  uint32_t code = steps.deleteDirectory(path);
  // Windows refuses to delete a directory with the read-only attribute.
  if (code == kErrorAccessDenied) {
    steps.clearReadOnly(path);
    code = steps.deleteDirectory(path);
  }
  if (code == 0) return {};
  Error own = removeFailure(steps, path, code);
  if (!own) return own;
  return first ? std::move(first) : std::move(own);
}

// One directory being emptied: its listing, the next entry, the length of its path in the
// walk's path buffer, and the first failure met among its entries.
struct Level {
  std::vector<DirectoryEntry> entries;
  size_t next = 0;
  size_t length = 0;
  Error first;
};

Level listed(RemovalSteps& steps, const std::string& path) {
  Level level;
  level.length = path.size();
  Result<std::vector<DirectoryEntry>> listing = steps.list(path);
  if (listing.ok()) {
    level.entries = std::move(listing).value();
  } else {
    level.first = listing.error();
  }
  return level;
}

void keepFirst(Error& first, Error failure) {
  if (failure && !first) first = std::move(failure);
}

Error removeDirectory(RemovalSteps& steps, const std::string& root) {
  std::string path = root;  // the directory or entry in hand; each level's path is a prefix
  std::vector<Level> levels;
  levels.push_back(listed(steps, path));
  for (;;) {
    Level& level = levels.back();
    if (level.next < level.entries.size()) {
      const DirectoryEntry& entry = level.entries[level.next++];
      path.resize(level.length);
      if (Error refused = checkEntryName(path, entry.name)) {
        keepFirst(level.first, std::move(refused));
        continue;
      }
      path.append("\\").append(entry.name);
      if (entry.isDirectory) {
        levels.push_back(listed(steps, path));  // may move `level`
      } else {
        keepFirst(level.first, removeLeaf(steps, path));
      }
      continue;
    }
    path.resize(level.length);
    Error done = deleteEmptied(steps, path, std::move(level.first));
    levels.pop_back();
    if (levels.empty()) return done;
    keepFirst(levels.back().first, std::move(done));
  }
}

}  // namespace

Error removeTreeWith(RemovalSteps& steps, const std::string& path) {
  switch (steps.kindOf(path)) {
    case ItemKind::kAbsent:
      return {};
    case ItemKind::kLeaf:
      return removeLeaf(steps, path);
    case ItemKind::kDirectory:
      return removeDirectory(steps, path);
  }
  return {};
}

}  // namespace tovra
