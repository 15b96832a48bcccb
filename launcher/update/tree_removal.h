// The decisions of the tree removal, apart from the system that carries them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/directory_entry_kind.h"
#include "base/error.h"
#include "base/file_system.h"

namespace tovra {

/// What a path names, links not followed.
enum class ItemKind {
  kAbsent,     ///< nothing there
  kLeaf,       ///< a file or a link, or something whose kind could not be read
  kDirectory,  ///< a real directory, to be emptied
};

/// The file-system steps of the removal; the Win32 layer gives the real ones.
class RemovalSteps {
 public:
  virtual ~RemovalSteps() = default;
  virtual ItemKind kindOf(const std::string& path) = 0;
  /// Every entry of a directory, read completely, in the order to remove them (a link is
  /// never a directory); or the failure to list it, worded as reported ("open <path>: ...").
  virtual Result<std::vector<DirectoryEntry>> list(const std::string& path) = 0;
  /// Deletes a file or a link itself, clearing a read-only attribute first; 0 or the code.
  virtual uint32_t deleteLeaf(const std::string& path) = 0;
  /// Deletes an empty directory; 0 or the code.
  virtual uint32_t deleteDirectory(const std::string& path) = 0;
  virtual void clearReadOnly(const std::string& path) = 0;
  /// True when nothing is at `path` any more.
  virtual bool isGone(const std::string& path) = 0;
  /// The system's message for `code`.
  virtual std::string message(uint32_t code) = 0;
};

/// Removes `path` and everything below it with `steps`:
/// - nothing there: success;
/// - a file or a link: deleted (a link alone, never what it points to);
/// - a directory: each entry removed by these rules as "<path>\<name>", going on after a
///   failure; then the directory deleted, once more after clearing its read-only attribute
///   when refused with access denied;
/// - an entry whose name is not one plain path element (checkEntryName) is not touched and
///   counts as that entry's failure;
/// - success when the path is gone at the end; else the first failure among the entries,
///   or else "remove <path>: <message>" for the directory's own deletion.
/// The walk keeps its own stack, so the depth of the tree costs no call stack.
Error removeTreeWith(RemovalSteps& steps, const std::string& path);

}  // namespace tovra
