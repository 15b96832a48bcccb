// Path texts in a form where two names of one place compare equal as the file system sees it.
#pragma once

#include <string>
#include <string_view>

namespace tovra::win32 {

/// `path` made absolute against the current directory (GetFullPathNameW) and upper-cased the
/// way file names are compared; `path` unchanged when the system cannot tell. Only for
/// comparing: never hand the result to the system as a path.
std::string comparablePath(std::string_view path);

}  // namespace tovra::win32
