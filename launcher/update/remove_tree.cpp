// The tree removal's steps carried out on a file system.
#include "launcher/update/remove_tree.h"

#include "base/directory_entry_kind.h"
#include "launcher/update/tree_removal.h"

namespace tovra {
namespace {

// Every call here reads or changes the item itself: the attributes, the deletions and the
// attribute change act on a link, not on what it points to.
class FileSystemRemovalSteps final : public RemovalSteps {
 public:
  explicit FileSystemRemovalSteps(FileSystem& fs) : fs_(fs) {}

  // A reparse point whose tag cannot be read is not entered, so no link is followed.
  ItemKind kindOf(const std::string& path) override {
    const SystemResult<ItemAttributes> item = fs_.itemAttributes(path);
    if (!item.ok()) return isAbsentError(item.code) ? ItemKind::kAbsent : ItemKind::kLeaf;
    const uint32_t attributes = item.value.attributes;
    if ((attributes & kAttributeDirectory) == 0) return ItemKind::kLeaf;
    if ((attributes & kAttributeReparsePoint) == 0) return ItemKind::kDirectory;
    if (!item.value.reparseTag) return ItemKind::kLeaf;
    return classifyEntry(attributes, *item.value.reparseTag).isDirectory ? ItemKind::kDirectory
                                                                         : ItemKind::kLeaf;
  }

  Result<std::vector<DirectoryEntry>> list(const std::string& path) override {
    return listSorted(fs_, path);
  }

  // A link to a directory, or a junction, carries the directory attribute and goes with the
  // directory's deletion; a file's deletion refuses it.
  uint32_t deleteLeaf(const std::string& path) override {
    const SystemResult<ItemAttributes> item = fs_.itemAttributes(path);
    if (!item.ok() && isAbsentError(item.code)) return 0;
    if (item.ok()) tovra::clearReadOnly(fs_, path, item.value.attributes);
    const bool directoryLink = item.ok() && (item.value.attributes & kAttributeDirectory) != 0;
    return directoryLink ? fs_.deleteDirectory(path) : fs_.deleteFile(path);
  }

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
