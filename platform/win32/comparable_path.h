// Where a path is as the file system resolves it, in a form in which two names of one place
// compare equal.
#pragma once

#include <string>
#include <string_view>

namespace tovra::win32 {

/// `path` made absolute against the current directory, its longest existing part replaced by
/// the final path the system gives for it (every link and junction followed), the missing
/// rest appended as written, and all of it upper-cased the way file names are compared;
/// `path` unchanged when the system cannot tell. Only for comparing (isSameOrInside): never
/// hand the result to the system as a path.
std::string comparablePath(std::string_view path);

}  // namespace tovra::win32
