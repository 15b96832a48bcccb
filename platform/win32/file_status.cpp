// The status query: GetFileAttributesExW, with an open handle or a directory search where that
// call cannot answer.
#include "platform/win32/file_status.h"

#include <string>

#include "platform/win32/system_message.h"
#include "platform/win32/system_path.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

// Read-only gives 0444, anything else 0666; a directory adds 0111.
FileStatus statusFromAttributes(uint32_t attributes) {
  FileStatus status;
  status.isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.permissions =
      (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? kReadOnlyPermissions : kWritablePermissions;
  if (status.isDirectory) status.permissions |= kDirectoryPermissions;
  return status;
}

StatusQuery failed(std::string_view word, std::string_view path, DWORD code) {
  StatusQuery query;
  query.errorCode = code;
  query.error = stepError(word, path, code);
  return query;
}

StatusQuery found(FileStatus status) {
  StatusQuery query;
  query.status = status;
  return query;
}

// The path opened with links followed answers for the link's target, and for anything that
// GetFileAttributesExW refused (the open's own error then is the one to report).
StatusQuery statusThroughHandle(std::string_view path, const std::wstring& wide) {
  const KernelHandle handle(
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return failed("CreateFile", path, GetLastError());

  // FILE_TYPE_UNKNOWN is also a valid answer; only a changed last error marks a failure.
  SetLastError(NO_ERROR);
  const DWORD type = GetFileType(handle.get());
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
    return failed("GetFileType", path, GetLastError());
  }
  // Devices and pipes carry no file attributes: they are ordinary writable items.
  if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
    return found(FileStatus{false, kWritablePermissions});
  }

  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle.get(), &info)) {
    return failed("GetFileInformationByHandle", path, GetLastError());
  }
  // The handle is still a reparse point when its tag is one the system does not follow; the
  // tag must be readable for the item to count as a file at all.
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    FILE_ATTRIBUTE_TAG_INFO tag;
    if (!GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag, sizeof tag)) {
      return failed("GetFileInformationByHandleEx", path, GetLastError());
    }
  }
  return found(statusFromAttributes(info.dwFileAttributes));
}

}  // namespace

StatusQuery statusOf(std::string_view path) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) {
    StatusQuery query;
    query.errorCode = ERROR_INVALID_PARAMETER;
    query.error = stepError("CreateFile", path, kInvalidArgument);
    return query;
  }

  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      return found(statusFromAttributes(data.dwFileAttributes));
    }
  } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
    // A file held open without sharing (the paging file, say) still shows in its directory.
    WIN32_FIND_DATAW entry;
    const FindHandle search(FindFirstFileW(wide->c_str(), &entry));
    if (!search) return failed("FindFirstFile", path, GetLastError());
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      return found(statusFromAttributes(entry.dwFileAttributes));
    }
  }
  return statusThroughHandle(path, *wide);
}

}  // namespace tovra::win32
