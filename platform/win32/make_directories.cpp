// makeDirectories on the status query and CreateDirectoryW.
#include "platform/win32/make_directories.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/directory_entry_kind.h"
#include "base/windows_path.h"
#include "platform/win32/file_status.h"
#include "platform/win32/system_message.h"
#include "platform/win32/system_path.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

// Whether `path` itself is a directory, not a link to one: someone else may have made it
// between our look and our CreateDirectoryW.
bool isPlainDirectory(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  uint32_t tag = 0;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    WIN32_FIND_DATAW found;
    const FindHandle search(FindFirstFileW(path.c_str(), &found));
    if (!search) return false;
    tag = found.dwReserved0;
  }
  return classifyEntry(data.dwFileAttributes, tag).isDirectory;
}

}  // namespace

// - an existing directory, or a link to one: done;
// - an existing item of another kind: "mkdir" with the message of error 3;
// - else the parent (when there is one) first, then the path itself, as written; a failure
//   still counts as done when the path is a directory by then.
// The missing directories are collected going up and made coming down, so a path of many
// missing levels costs no call stack per level.
Error makeDirectories(std::string_view path) {
  std::vector<std::string> missing;
  std::string next(path);
  while (!next.empty()) {
    const StatusAnswer query = statusOnly(next);
    if (query.status) {
      if (query.status->isDirectory) break;
      return stepError("mkdir", next, ERROR_PATH_NOT_FOUND);
    }
    std::string parent = parentPath(next);
    missing.push_back(std::move(next));
    next = std::move(parent);
  }
  for (auto directory = missing.rbegin(); directory != missing.rend(); ++directory) {
    const std::optional<std::wstring> wide = systemPath(*directory);
    if (!wide) return stepError("mkdir", *directory, kInvalidArgument);
    if (CreateDirectoryW(wide->c_str(), nullptr)) continue;
    const DWORD code = GetLastError();
    if (!isPlainDirectory(*wide)) return stepError("mkdir", *directory, code);
  }
  return {};
}

}  // namespace tovra::win32
