// Removal of a directory tree, links and read-only items included, links never followed: the
// walk and every rule it follows, over the file system.
#pragma once

#include <string_view>

#include "base/error.h"
#include "base/file_system.h"

namespace tovra {

/// Removes `path` and everything below it, and nothing outside it:
/// - nothing there: success;
/// - a link (classifyItem): deleted itself (FileSystem::deleteLink), never what it leads to;
/// - an item that does not resolve at its own name, one element below where its directory
///   resolves (a reparse point of another kind leading elsewhere, or a link the listing does
///   not show as one): deleted itself as a link is, never entered; `path` itself is held to
///   where the directory holding it resolves;
/// - a file: deleted, its read-only attribute cleared first;
/// - a directory: each entry removed by these rules as "<path>\<name>", going on after a
///   failure; then the directory deleted, once more after clearing its read-only attribute
///   when refused with access denied;
/// - an entry whose name is not one plain path element (checkEntryName) is not touched and
///   counts as that entry's failure;
/// - a deletion that fails counts as done when the item is gone anyway;
/// - success when the path is gone at the end; else the first failure among the entries, in
///   listing order and depth first, or else the directory's own: "remove <path>: <message>"
///   (also for a link that the system cannot delete as itself), "open <dir>: <message>" for
///   a directory that could not be opened for its listing.
/// Where the file system cannot tell a location, the item is taken to be at its name.
/// The walk keeps its own stack, so the depth of the tree costs no call stack.
Error removeTree(FileSystem& fs, std::string_view path);

/// What removeTree finds at `path`, by the same rules: nothing, a directory where its name
/// puts it (which it empties), a link or an item that resolves elsewhere (each of which it
/// deletes as itself), or anything else (a file, or an item whose kind cannot be read).
enum class FoundItem { kAbsent, kDirectory, kLink, kElsewhere, kOther };
FoundItem findItem(FileSystem& fs, std::string_view path);

}  // namespace tovra
