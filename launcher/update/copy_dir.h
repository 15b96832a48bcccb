// Copying a directory tree onto another directory, merging it there.
#pragma once

#include <string_view>

#include "base/error.h"
#include "base/file_system.h"
#include "launcher/update/tree_copy.h"

namespace tovra {

/// Copies the tree `src` onto `dst`: makes `dst` and every missing directory below it, copies
/// each file with CopyFile (replacing a file of the same relative path), leaves everything
/// else in `dst` alone and skips links. Both paths are cleaned first, and every error text
/// holds the cleaned forms. Entries are visited depth first in the order of their UTF-8
/// bytes; the first failure ends the copy and is returned unchanged. A destination directory
/// that is the source or lies inside it as the file system resolves them (links and
/// junctions followed) is refused before it is made, and so is a listed name that Windows
/// would not take as one plain path element (copyTreeWith has the rules).
Error CopyDir(FileSystem& fs, std::string_view src, std::string_view dst);

/// CopyDir whose walk tells `observer` of every link skipped and every failure, and goes on
/// past a failure when it asks (CopyObserver).
Error CopyDir(FileSystem& fs, std::string_view src, std::string_view dst, CopyObserver& observer);

}  // namespace tovra
