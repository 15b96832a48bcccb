// Which names from a directory listing the tree copy and the tree removal accept.
#pragma once

#include <optional>
#include <string_view>

#include "base/error.h"

namespace tovra {

/// Why the walks refuse the listed `name`, as the end of their error's message; nothing when
/// the name is one path element that Windows takes as written (rules above the code).
std::optional<std::string_view> refusedNameReason(std::string_view name);

/// Success for an accepted name; else "readdir <dir>: name "<name>" <reason>", the name
/// quoted with backslash escapes.
Error checkEntryName(std::string_view dir, std::string_view name);

}  // namespace tovra
