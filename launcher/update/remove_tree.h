// Removal of a directory tree, links and read-only items included, links never followed.
#pragma once

#include <string_view>

#include "base/error.h"
#include "base/file_system.h"

namespace tovra {

/// Removes `path` and everything below it, and nothing outside it. A missing path counts as
/// removed; a file is deleted (a read-only one too); a directory is emptied, every entry
/// that can be removed being removed even after another failed, and then deleted. A link,
/// or any item that resolves elsewhere than at its own name (FileSystem::location), is
/// deleted itself (FileSystem::deleteLink), never entered or followed; `path` itself is held
/// to where its parent resolves. An entry whose name Windows would not take as one plain
/// path element is left alone. Success when the path is gone at the end; otherwise the first
/// failure among the entries, in listing order and depth first, or else the directory's own:
/// "remove <path>: <message>" (also for a link that the system cannot delete as itself),
/// "open <dir>: <message>" for a directory that could not be opened for its listing, or
/// "readdir <dir>: name "<name>" <reason>" for a name left alone.
Error removeTree(FileSystem& fs, std::string_view path);

}  // namespace tovra
