// The status query: GetFileAttributesExW, with an open handle or a directory search where that
// call cannot answer.
#include "platform/win32/file_status.h"

#include <string>

#include "base/ascii.h"
#include "base/device_name.h"
#include "platform/win32/open_to_ask.h"
#include "platform/win32/system_path.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

StatusQuery failedStep(std::string_view step, WindowsCode code) {
  return StatusQuery{{}, {code, step}};
}
StatusQuery failedStep(std::string_view step, DWORD code) {
  return failedStep(step, WindowsCode(code));
}
StatusQuery found(FileStatus status) { return StatusQuery{status, {}}; }

// Whether GetFileAttributesExW's "not found" also answers for opening the path: it does for
// files and directories, not for the device namespace ("\\.\", "\\?\" as given) nor for
// device names, where the attribute call and the open may disagree.
bool missingForTheOpenToo(std::string_view path) {
  if (path.size() >= 4 && isPathSeparator(path[0]) && isPathSeparator(path[1]) &&
      (path[2] == '.' || path[2] == '?') && isPathSeparator(path[3])) {
    return false;
  }
  const size_t last = path.find_last_of(":\\/");
  return !isReservedDeviceName(last == std::string_view::npos ? path : path.substr(last + 1));
}

// The path opened with links followed answers for the link's target, and for anything that
// GetFileAttributesExW refused (the open's own error then is the one to report).
StatusQuery statusThroughHandle(const std::wstring& wide) {
  const KernelHandle handle = openToAsk(wide);
  if (!handle) return failedStep("CreateFile", GetLastError());

  // FILE_TYPE_UNKNOWN is also a valid answer; only a changed last error marks a failure.
  SetLastError(NO_ERROR);
  const DWORD type = GetFileType(handle.get());
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
    return failedStep("GetFileType", GetLastError());
  }
  // Devices and pipes carry no file attributes: they are ordinary writable items.
  if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
    return found(FileStatus{false, kWritablePermissions});
  }

  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle.get(), &info)) {
    return failedStep("GetFileInformationByHandle", GetLastError());
  }
  // The handle is still a reparse point when its tag is one the system does not follow; the
  // tag must be readable for the item to count as a file at all.
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    FILE_ATTRIBUTE_TAG_INFO tag;
    if (!GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag, sizeof tag)) {
      return failedStep("GetFileInformationByHandleEx", GetLastError());
    }
  }
  return found(statusFor(info.dwFileAttributes));
}

StatusQuery queryStatus(std::string_view path) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return failedStep("CreateFile", kErrorInvalidArgument);

  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      return found(statusFor(data.dwFileAttributes));
    }
    return statusThroughHandle(*wide);
  }
  const DWORD code = GetLastError();
  if (code == ERROR_SHARING_VIOLATION) {
    // A file held open without sharing (the paging file, say) still shows in its directory.
    WIN32_FIND_DATAW entry;
    const FindHandle search(FindFirstFileW(wide->c_str(), &entry));
    if (!search) return failedStep("FindFirstFile", GetLastError());
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      return found(statusFor(entry.dwFileAttributes));
    }
  } else if ((code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) &&
             missingForTheOpenToo(path)) {
    // The open would fail with the same code, so its text would be this one.
    return failedStep("CreateFile", code);
  }
  return statusThroughHandle(*wide);
}

}  // namespace

StatusQuery statusOf(std::string_view path) { return queryStatus(path); }

}  // namespace tovra::win32
