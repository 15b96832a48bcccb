// The status query of a path: does it exist, is it a directory, and its permission bits.
#pragma once

#include <string_view>

#include "base/file_system.h"

namespace tovra::win32 {

/// The status query of a path, following links. Asks GetFileAttributesExW first; a link, or
/// a failure other than a sharing violation or "not found", is answered by opening the path
/// (links followed) and reading the handle; a sharing violation by FindFirstFileW. "Not
/// found" (error 2 or 3) is the answer, with the open's word, except for device paths and
/// names, which the open is asked about. A path that is not valid UTF-8 or holds a zero
/// character fails with kErrorInvalidArgument.
StatusQuery statusOf(std::string_view path);

}  // namespace tovra::win32
