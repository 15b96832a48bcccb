// Removal of a directory tree, links and read-only items included, links never followed.
#pragma once

#include <string_view>

#include "base/error.h"
#include "base/file_system.h"

namespace tovra {

/// Removes `path` and everything below it. A missing path counts as removed; a file or a
/// link is deleted (read-only ones too); a directory is emptied, every entry that can be
/// removed being removed even after another failed, and then deleted. Links are deleted,
/// never followed; an entry whose name Windows would not take as one plain path element is
/// left alone. Success when the path is gone at the end; otherwise the first failure among
/// the entries, in listing order and depth first, or else the directory's own:
/// "remove <path>: <message>", "open <dir>: <message>" for a directory that could not be
/// opened for its listing, or "readdir <dir>: name "<name>" <reason>" for a name left alone.
Error removeTree(FileSystem& fs, std::string_view path);

}  // namespace tovra
