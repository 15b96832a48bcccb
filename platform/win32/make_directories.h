// Making a directory together with every missing directory above it.
#pragma once

#include <string_view>

#include "base/error.h"

namespace tovra::win32 {

/// Makes `path` and its missing parents, the uppermost first; an existing directory (or a
/// link to one) is success and stays as it is. New directories get the system's default
/// attributes and security. Failure: "mkdir <dir>: <message>" for the directory that could not
/// be made; an item in the way that is not a directory gives the system's message for a
/// missing path (error 3).
Error makeDirectories(std::string_view path);

}  // namespace tovra::win32
