// Copy of a directory tree onto another directory, merging into what is there.
#pragma once

#include <string_view>

#include "launcher/error.h"

namespace tovra {

/// Copies the tree `src` onto `dst`, stopping at the first failure, which it returns.
Error CopyDir(std::string_view src, std::string_view dst);

}  // namespace tovra
