// Paths from the launcher's UTF-8 texts to the wide form the file API takes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovra::win32 {

/// The wide path to hand to the system for `path`, in the extended-length form when it is
/// long; nothing when it holds a zero character or is not valid UTF-8 (so that no
/// replacement character makes it name another file), which the caller reports as
/// "invalid argument".
std::optional<std::wstring> systemPath(std::string_view path);

}  // namespace tovra::win32
