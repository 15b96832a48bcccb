// Reading a whole file into memory through the Win32 file API.
#include "platform/win32/whole_file.h"

#include <algorithm>
#include <cstdint>

#include "platform/win32/system_message.h"
#include "platform/win32/system_path.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

constexpr DWORD kChunk = 1u << 20;

}  // namespace

Result<std::string> readWholeFile(std::string_view path) {
  if (path.empty()) return stepError("open", path, ERROR_FILE_NOT_FOUND);
  const std::optional<std::wstring> systemForm = systemPath(path);
  if (!systemForm) return stepError("open", path, std::string_view(kInvalidArgument));

  // Backup semantics let a directory open too, so that it fails on reading, like any other
  // path that names something other than a file. Others may go on writing or renaming the
  // file meanwhile; the launcher takes whatever bytes it finds.
  KernelHandle file(CreateFileW(systemForm->c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return stepError("open", path, GetLastError());

  std::string bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  // Read until the end, whatever the size said: the file may change while it is read.
  for (;;) {
    const std::size_t used = bytes.size();
    bytes.resize(used + kChunk);
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data() + used, kChunk, &got, nullptr)) {
      return stepError("read", path, GetLastError());
    }
    bytes.resize(used + got);
    if (got == 0) break;
  }
  return bytes;
}

}  // namespace tovra::win32
