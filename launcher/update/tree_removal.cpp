// The decisions of the tree removal, apart from the system that carries them out.
#include "launcher/update/tree_removal.h"

#include <algorithm>
#include <utility>

#include "base/ascii.h"
#include "base/windows_path.h"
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

Error removeLink(RemovalSteps& steps, const std::string& path) {
  const uint32_t code = steps.deleteLink(path);
  return code == 0 ? Error() : removeFailure(steps, path, code);
}

// Whether an item whose location is `item` lies where its name puts it in a directory whose
// location is `dir`: exactly one element below it. An item that a link or another reparse
// point leads elsewhere lies anywhere else, and so does one that leads back up the tree,
// which would otherwise be walked again below itself. Where either location cannot be told,
// the item counts as at its name.
bool isAtItsName(const std::optional<std::string>& item, const std::optional<std::string>& dir) {
  if (!item || !dir) return true;
  if (item->size() <= dir->size() || !isSameOrInside(*item, *dir)) return false;
  std::string_view rest = std::string_view(*item).substr(dir->size());
  if (isPathSeparator(rest.front())) rest.remove_prefix(1);
  return !rest.empty() && std::none_of(rest.begin(), rest.end(), isPathSeparator);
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
// walk's path buffer, where it resolves, and the first failure met among its entries.
struct Level {
  std::vector<DirectoryEntry> entries;
  size_t next = 0;
  size_t length = 0;
  std::optional<std::string> location;
  Error first;
};

Level listed(RemovalSteps& steps, const std::string& path, std::optional<std::string> location) {
  Level level;
  level.length = path.size();
  level.location = std::move(location);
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

Error removeDirectory(RemovalSteps& steps, const std::string& root,
                      std::optional<std::string> location) {
  std::string path = root;  // the directory or entry in hand; each level's path is a prefix
  std::vector<Level> levels;
  levels.push_back(listed(steps, path, std::move(location)));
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
      if (entry.isLink) {
        keepFirst(level.first, removeLink(steps, path));
        continue;
      }
      std::optional<std::string> where = steps.location(path);
      if (!isAtItsName(where, level.location)) {
        keepFirst(level.first, removeLink(steps, path));
      } else if (entry.isDirectory) {
        levels.push_back(listed(steps, path, std::move(where)));  // may move `level`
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

// The path itself is held to where the directory holding its name resolves ("update" in the
// base directory), as every entry below it is to its own directory.
Error removeTreeWith(RemovalSteps& steps, const std::string& path) {
  const ItemKind kind = steps.kindOf(path);
  if (kind == ItemKind::kAbsent) return {};
  if (kind == ItemKind::kLink) return removeLink(steps, path);
  std::optional<std::string> where = steps.location(path);
  if (!isAtItsName(where, steps.location(joinPath(path, "..")))) return removeLink(steps, path);
  if (kind == ItemKind::kLeaf) return removeLeaf(steps, path);
  return removeDirectory(steps, path, std::move(where));
}

}  // namespace tovra
