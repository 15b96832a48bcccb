// The entries of one directory, read in full and sorted, as a tree walk visits them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/directory_entry_kind.h"
#include "base/error.h"

namespace tovra::win32 {

/// Every entry of a directory but "." and "..", sorted by UTF-8 bytes; errors with the
/// words "open", "readdir", "FindNextFile" and the path as given.
Result<std::vector<DirectoryEntry>> listDirectory(std::string_view path);

}  // namespace tovra::win32
