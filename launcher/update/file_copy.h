// Copying one regular file onto a destination path.
#pragma once

#include <string_view>

#include "base/error.h"
#include "base/file_system.h"

namespace tovra {

/// Copies the bytes of `src` into `dst` (created, or cut to zero length), forces them to
/// stable storage and gives `dst` the read-only attribute exactly when `src` has it. Paths are
/// used as given. Refuses, before anything changes, a `dst` that is the same file as `src`
/// (also through a link). A read-only `dst` that holds exactly the bytes of `src` counts as
/// copied, whatever the attribute of `src`, with nothing written and no attribute changed. The
/// error is "word path: message" for the step that failed; a failing close of `dst` replaces any
/// other outcome.
/// With `asideDir`, a `dst` that a running program's image holds is moved aside there and
/// written anew (createInPlaceOfHeld).
Error CopyFile(FileSystem& fs, std::string_view src, std::string_view dst,
               std::string_view asideDir = {});

/// CopyFile for a caller that already knows that `dst` is not `src` under another name, so
/// that the system is not asked once more for every file.
Error copyDistinctFile(FileSystem& fs, std::string_view src, std::string_view dst,
                       std::string_view asideDir = {});

}  // namespace tovra
