// The decisions of the tree removal, apart from the system that carries them out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/directory_entry_kind.h"
#include "base/error.h"
#include "base/file_system.h"

namespace tovra {

/// What a path names, links not followed.
enum class ItemKind {
  kAbsent,     ///< nothing there
  kLeaf,       ///< a file, or something whose kind could not be read
  kLink,       ///< a link (classifyEntry), or a reparse point whose tag could not be read
  kDirectory,  ///< a real directory, to be emptied
};

/// The file-system steps of the removal; the Win32 layer gives the real ones.
class RemovalSteps {
 public:
  virtual ~RemovalSteps() = default;
  virtual ItemKind kindOf(const std::string& path) = 0;
  /// Where `path` is as the file system resolves it (links followed), in a form that
  /// isSameOrInside compares; nothing when that cannot be told.
  virtual std::optional<std::string> location(const std::string& path) = 0;
  /// Every entry of a directory, read completely, in the order to remove them (a link is
  /// never a directory); or the failure to list it, worded as reported ("open <path>: ...").
  virtual Result<std::vector<DirectoryEntry>> list(const std::string& path) = 0;
  /// Deletes a file, clearing a read-only attribute first; 0 or the code.
  virtual uint32_t deleteLeaf(const std::string& path) = 0;
  /// Deletes a link or another reparse point itself, never what it leads to; 0 or the code.
  virtual uint32_t deleteLink(const std::string& path) = 0;
  /// Deletes an empty directory; 0 or the code.
  virtual uint32_t deleteDirectory(const std::string& path) = 0;
  virtual void clearReadOnly(const std::string& path) = 0;
  /// True when nothing is at `path` any more.
  virtual bool isGone(const std::string& path) = 0;
  /// The system's message for `code`.
  virtual std::string message(uint32_t code) = 0;
};

/// Removes `path` and everything below it with `steps`, never anything outside it:
/// - nothing there: success;
/// - a link: deleted itself (deleteLink), never what it points to;
/// - an item that does not resolve at its own name, one element below where its directory
///   resolves (a reparse point of another kind leading elsewhere, or a link the listing does
///   not show as one): deleted itself as a link is, never entered; `path` itself is held to
///   where the directory holding it resolves;
/// - a file: deleted;
/// - a directory: each entry removed by these rules as "<path>\<name>", going on after a
///   failure; then the directory deleted, once more after clearing its read-only attribute
///   when refused with access denied;
/// - an entry whose name is not one plain path element (checkEntryName) is not touched and
///   counts as that entry's failure;
/// - success when the path is gone at the end; else the first failure among the entries,
///   or else "remove <path>: <message>" for the directory's own deletion, or a link's.
/// Where the steps cannot tell a location, the item is taken to be at its name.
/// The walk keeps its own stack, so the depth of the tree costs no call stack.
Error removeTreeWith(RemovalSteps& steps, const std::string& path);

}  // namespace tovra
