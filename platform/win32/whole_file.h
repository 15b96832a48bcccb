// Reading a whole file into memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace tovra::win32 {

/// The bytes of the file at `path`, or nothing when it holds more than `maxBytes`: known from
/// its size before anything is read, or once reading passes `maxBytes` (a file that grew, a
/// device). Errors are "open PATH: MESSAGE" when it cannot be opened (an empty path counts
/// as a missing file, Windows error 2) and "read PATH: MESSAGE" when reading fails, which is
/// how a directory fails; PATH exactly as given.
Result<std::optional<std::string>> readWholeFile(std::string_view path, std::size_t maxBytes);

}  // namespace tovra::win32
