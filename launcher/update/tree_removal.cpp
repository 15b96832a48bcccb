// removeTree: the tree removal's walk over the file system.
//
// Every call here is for the item itself. A system whose calls on a link reach its target
// (Wine with its Unix links) is never asked to delete or change a link with them: the walk
// hands every link, and every item that resolves elsewhere, to deleteLink, which deletes only
// a reparse point itself and refuses anything else.
#include "launcher/update/tree_removal.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/windows_path.h"
#include "launcher/update/entry_name.h"

namespace tovra {
namespace {

// What a path names, links not followed.
enum class ItemKind {
  kAbsent,     // nothing there
  kLeaf,       // a file, or something whose kind could not be read
  kLink,       // a link, or a reparse point whose tag could not be read (classifyItem)
  kDirectory,  // a real directory, to be emptied
};

ItemKind kindOf(FileSystem& fs, const std::string& path) {
  const SystemResult<ItemAttributes> item = fs.itemAttributes(path);
  if (!item.ok()) return isAbsentError(item.error.code) ? ItemKind::kAbsent : ItemKind::kLeaf;
  const EntryKind kind = classifyItem(item.value);
  if (kind.isLink) return ItemKind::kLink;
  return kind.isDirectory ? ItemKind::kDirectory : ItemKind::kLeaf;
}

bool isGone(FileSystem& fs, const std::string& path) {
  const SystemResult<ItemAttributes> item = fs.itemAttributes(path);
  return !item.ok() && isAbsentError(item.error.code);
}

// A deletion that failed still succeeds when the item is gone anyway: another process took
// it, or it was a pending delete that has completed.
Error removeFailure(FileSystem& fs, const std::string& path, const SystemError& error) {
  if (isAbsentError(error.code) || isGone(fs, path)) return {};
  return Error::failure("remove " + path + ": " + failureMessage(fs, error));
}

// Windows refuses to delete a read-only file, so its attribute goes first.
Error removeLeaf(FileSystem& fs, const std::string& path) {
  const SystemResult<ItemAttributes> item = fs.itemAttributes(path);
  if (!item.ok() && isAbsentError(item.error.code)) return {};
  if (item.ok()) (void)clearReadOnly(fs, path, item.value.attributes);
  const SystemError deleted = fs.deleteFile(path);
  return deleted ? removeFailure(fs, path, deleted) : Error();
}

Error removeLink(FileSystem& fs, const std::string& path) {
  const SystemError deleted = fs.deleteLink(path);
  return deleted ? removeFailure(fs, path, deleted) : Error();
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
Error deleteEmptied(FileSystem& fs, const std::string& path, Error first) {
  SystemError deleted = fs.deleteDirectory(path);
  // Windows refuses to delete a directory with the read-only attribute.
  if (deleted.code == kErrorAccessDenied) {
    const SystemResult<ItemAttributes> item = fs.itemAttributes(path);
    if (item.ok()) (void)clearReadOnly(fs, path, item.value.attributes);
    deleted = fs.deleteDirectory(path);
  }
  if (!deleted) return {};
  Error own = removeFailure(fs, path, deleted);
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

Level listed(FileSystem& fs, const std::string& path, std::optional<std::string> location) {
  Level level;
  level.length = path.size();
  level.location = std::move(location);
  Result<std::vector<DirectoryEntry>> listing = listSorted(fs, path);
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

Error removeDirectory(FileSystem& fs, const std::string& root,
                      std::optional<std::string> location) {
  std::string path = root;  // the directory or entry in hand; each level's path is a prefix
  std::vector<Level> levels;
  levels.push_back(listed(fs, path, std::move(location)));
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
        keepFirst(level.first, removeLink(fs, path));
        continue;
      }
      std::optional<std::string> where = fs.location(path);
      if (!isAtItsName(where, level.location)) {
        keepFirst(level.first, removeLink(fs, path));
      } else if (entry.isDirectory) {
        levels.push_back(listed(fs, path, std::move(where)));  // may move `level`
      } else {
        keepFirst(level.first, removeLeaf(fs, path));
      }
      continue;
    }
    path.resize(level.length);
    Error done = deleteEmptied(fs, path, std::move(level.first));
    levels.pop_back();
    if (levels.empty()) return done;
    keepFirst(levels.back().first, std::move(done));
  }
}

}  // namespace

// The path itself is held to where the directory holding its name resolves ("update" in the
// base directory), as every entry below it is to its own directory.
Error removeTree(FileSystem& fs, std::string_view spelled) {
  // The system takes a path up to its first zero: one with a zero would name another item.
  if (spelled.find('\0') != std::string_view::npos) {
    return systemFailure(fs, "remove", spelled, {kErrorInvalidArgument});
  }
  const std::string path(spelled);
  const ItemKind kind = kindOf(fs, path);
  if (kind == ItemKind::kAbsent) return {};
  if (kind == ItemKind::kLink) return removeLink(fs, path);
  std::optional<std::string> where = fs.location(path);
  if (!isAtItsName(where, fs.location(joinPath(path, "..")))) return removeLink(fs, path);
  if (kind == ItemKind::kLeaf) return removeLeaf(fs, path);
  return removeDirectory(fs, path, std::move(where));
}

FoundItem findItem(FileSystem& fs, std::string_view spelled) {
  const std::string path(spelled);
  switch (kindOf(fs, path)) {
    case ItemKind::kAbsent:
      return FoundItem::kAbsent;
    case ItemKind::kLink:
      return FoundItem::kLink;
    case ItemKind::kLeaf:
      return FoundItem::kOther;
    case ItemKind::kDirectory:
      break;
  }
  const bool atItsName = isAtItsName(fs.location(path), fs.location(joinPath(path, "..")));
  return atItsName ? FoundItem::kDirectory : FoundItem::kElsewhere;
}

}  // namespace tovra
