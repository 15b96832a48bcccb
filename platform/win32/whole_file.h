// Reading a whole file into memory.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace tovra::win32 {

/// The bytes of the file at `path`. Errors are "open PATH: MESSAGE" when it cannot be opened
/// (an empty path counts as a missing file, Windows error 2) and "read PATH: MESSAGE" when
/// reading fails, which is how a directory fails; PATH exactly as given.
Result<std::string> readWholeFile(std::string_view path);

}  // namespace tovra::win32
