// Placeholder listing until the tree copy's own lands; same contract, fewer corner cases.
#include "platform/win32/directory_listing.h"

#include <algorithm>

#include "platform/win32/system_message.h"
#include "platform/win32/system_path.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

namespace tovra::win32 {

Result<std::vector<DirectoryEntry>> listDirectory(std::string_view path) {
  const auto wide = systemPath(path);
  if (!wide) return stepError("open", path, kInvalidArgument);
  KernelHandle dir(CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!dir) return stepError("open", path, GetLastError());
  WIN32_FIND_DATAW data;
  FindHandle find(FindFirstFileW((*wide + L"\\*").c_str(), &data));
  if (!find) return stepError("readdir", path, GetLastError());
  std::vector<DirectoryEntry> entries;
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const bool reparse = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const bool link = reparse && (data.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                                  data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    const bool directory = !link && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries.push_back({fromWide(name), directory, link});
  } while (FindNextFileW(find.get(), &data));
  if (GetLastError() != ERROR_NO_MORE_FILES) return stepError("FindNextFile", path, GetLastError());
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace tovra::win32
