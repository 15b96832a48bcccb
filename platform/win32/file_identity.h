// Which file a path or an open handle names: the same file has the same identity.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/directory_entry_kind.h"
#include "base/file_system.h"

namespace tovra::win32 {

/// Volume serial number and file index of the file a path names (links followed); empty
/// when the path cannot be opened.
std::optional<FileIdentity> identityOf(std::string_view path);

/// The identity of the file behind an open handle (a HANDLE); empty when the system cannot
/// tell it.
std::optional<FileIdentity> identityOfHandle(void* handle);

/// The file number of every entry of the directory `dir` but "." and "..", from one pass
/// over it (GetFileInformationByHandleEx with FileIdBothDirectoryInfo), in the order the
/// system gives them; a link's own number, not its target's. No list at all when the
/// directory cannot be read.
std::optional<std::vector<EntryIdentity>> identitiesIn(std::string_view dir);

}  // namespace tovra::win32
