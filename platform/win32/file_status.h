// The status query of a path: does it exist, is it a directory, and its permission bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/error.h"

namespace tovra::win32 {

/// Permission bits of an item with the read-only attribute, and of any other item.
inline constexpr uint32_t kReadOnlyPermissions = 0444;
inline constexpr uint32_t kWritablePermissions = 0666;
/// Added for a directory.
inline constexpr uint32_t kDirectoryPermissions = 0111;

struct FileStatus {
  bool isDirectory = false;
  uint32_t permissions = 0;  // 0444/0666, +0111 for a directory
};

/// The status query of a path, following links. On failure `status` is empty and
/// `error` holds "CreateFile <path>: <message>" (or "FindFirstFile <path>: <message>" after
/// a sharing violation), `errorCode` the Windows error code.
struct StatusQuery {
  std::optional<FileStatus> status;
  uint32_t errorCode = 0;
  Error error;
};

/// Asks GetFileAttributesExW first; a link, or a failure other than a sharing violation or
/// "not found", is answered by opening the path (links followed) and reading the handle; a
/// sharing violation by FindFirstFileW. "Not found" (error 2 or 3) is the answer, worded as
/// the open's failure, except for device paths and names, which the open is asked about. A
/// path that is not valid UTF-8 or holds a zero character fails with "invalid argument".
StatusQuery statusOf(std::string_view path);

/// What the query gives a caller that only asks whether the item is there.
struct StatusAnswer {
  std::optional<FileStatus> status;
  /// Missing because the directory it would be in is missing (Windows error 3).
  bool directoryMissing = false;
};

/// The same query without the text of a failure, so a missing path costs one system call.
StatusAnswer statusOnly(std::string_view path);

}  // namespace tovra::win32
