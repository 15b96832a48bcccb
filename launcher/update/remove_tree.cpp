// The tree removal's steps carried out on a file system.
#include "launcher/update/remove_tree.h"

#include "base/directory_entry_kind.h"
#include "launcher/update/tree_removal.h"

namespace tovra {
namespace {

// Every call here is for the item itself. A system whose calls on a link reach its target
// (Wine with its Unix links) is never asked to delete or change a link with them: the walk
// hands every link, and every item that resolves elsewhere, to deleteLink, which deletes
// only a reparse point itself and refuses anything else.
class FileSystemRemovalSteps final : public RemovalSteps {
 public:
  explicit FileSystemRemovalSteps(FileSystem& fs) : fs_(fs) {}

  // A reparse point whose tag cannot be read is not entered, so no link is followed.
  ItemKind kindOf(const std::string& path) override {
    const SystemResult<ItemAttributes> item = fs_.itemAttributes(path);
    if (!item.ok()) return isAbsentError(item.code) ? ItemKind::kAbsent : ItemKind::kLeaf;
    const uint32_t attributes = item.value.attributes;
    if ((attributes & kAttributeReparsePoint) != 0 && !item.value.reparseTag) {
      return ItemKind::kLink;
    }
    const EntryKind kind = classifyEntry(attributes, item.value.reparseTag.value_or(0));
    if (kind.isLink) return ItemKind::kLink;
    return kind.isDirectory ? ItemKind::kDirectory : ItemKind::kLeaf;
  }

  std::optional<std::string> location(const std::string& path) override {
    return fs_.location(path);
  }

  Result<std::vector<DirectoryEntry>> list(const std::string& path) override {
    return listSorted(fs_, path);
  }

  uint32_t deleteLeaf(const std::string& path) override {
    const SystemResult<ItemAttributes> item = fs_.itemAttributes(path);
    if (!item.ok() && isAbsentError(item.code)) return 0;
    if (item.ok()) tovra::clearReadOnly(fs_, path, item.value.attributes);
    return fs_.deleteFile(path);
  }

  uint32_t deleteLink(const std::string& path) override { return fs_.deleteLink(path); }

  uint32_t deleteDirectory(const std::string& path) override { return fs_.deleteDirectory(path); }

  void clearReadOnly(const std::string& path) override {
    const SystemResult<ItemAttributes> item = fs_.itemAttributes(path);
    if (item.ok()) tovra::clearReadOnly(fs_, path, item.value.attributes);
  }

  bool isGone(const std::string& path) override {
    const SystemResult<ItemAttributes> item = fs_.itemAttributes(path);
    return !item.ok() && isAbsentError(item.code);
  }

  std::string message(uint32_t code) override { return failureMessage(fs_, code); }

 private:
  FileSystem& fs_;
};

}  // namespace

Error removeTree(FileSystem& fs, std::string_view path) {
  // The system takes a path up to its first zero: one with a zero would name another item.
  if (path.find('\0') != std::string_view::npos) {
    return systemFailure(fs, "remove", path, kErrorInvalidArgument);
  }
  FileSystemRemovalSteps steps(fs);
  return removeTreeWith(steps, std::string(path));
}

}  // namespace tovra
