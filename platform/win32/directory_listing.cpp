// Directory listings with FindFirstFileW and FindNextFileW, held open like a copy's source.
#include "platform/win32/directory_listing.h"

#include <optional>

#include "base/directory_entry_kind.h"
#include "base/heap_sort.h"
#include "platform/win32/file_io.h"
#include "platform/win32/system_message.h"
#include "platform/win32/system_path.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

// The search pattern: the path, a backslash and "*"; the "*" alone after a separator or a bare
// drive ("C:*" lists the drive's current directory).
std::string searchPattern(std::string_view path) {
  std::string pattern(path);
  const bool bareDrive = pattern.size() == 2 && pattern[1] == ':';
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && !bareDrive) {
    pattern.push_back('\\');
  }
  pattern.push_back('*');
  return pattern;
}

void addEntry(const WIN32_FIND_DATAW& found, std::vector<DirectoryEntry>& entries) {
  const std::wstring_view name(found.cFileName);
  if (name == L"." || name == L"..") return;
  // dwReserved0 holds the reparse tag when the entry is a reparse point.
  const EntryKind kind = classifyEntry(found.dwFileAttributes, found.dwReserved0);
  entries.push_back(DirectoryEntry{fromWide(name), kind.isDirectory, kind.isLink});
}

}  // namespace

Result<std::vector<DirectoryEntry>> listDirectory(std::string_view path) {
  // Opening the directory first reports a missing or refused directory in the words of any
  // other open, and holds it against deletion while it is read.
  Result<KernelHandle> directory = openForReading(path);
  if (!directory.ok()) return directory.error();

  const std::optional<std::wstring> pattern = systemPath(searchPattern(path));
  if (!pattern) return stepError("readdir", path, kInvalidArgument);
  std::vector<DirectoryEntry> entries;
  WIN32_FIND_DATAW found;
  const FindHandle search(FindFirstFileW(pattern->c_str(), &found));
  if (!search) {
    const DWORD code = GetLastError();
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(directory.value().get(), &info)) {
      const bool isDirectory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      // An empty root has not even "." and "..".
      if (isDirectory && code == ERROR_FILE_NOT_FOUND) return entries;
      if (!isDirectory) return stepError("readdir", path, ERROR_PATH_NOT_FOUND);
    }
    return stepError("readdir", path, code);
  }
  do {
    addEntry(found, entries);
  } while (FindNextFileW(search.get(), &found));
  const DWORD code = GetLastError();
  if (code != ERROR_NO_MORE_FILES) return stepError("FindNextFile", path, code);

  heapSort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return nameBefore(a.name, b.name);
  });
  return entries;
}

}  // namespace tovra::win32
