// File identities from GetFileInformationByHandle.
#include "platform/win32/file_identity.h"

#include "platform/win32/system_path.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {

std::optional<FileIdentity> identityOf(std::string_view path) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return std::nullopt;
  // No access rights and every sharing mode: asking who a file is must not stand in the way
  // of anyone using it. Backup semantics lets a directory be opened too.
  const KernelHandle handle(
      CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return std::nullopt;
  return identityOfHandle(handle.get());
}

std::optional<FileIdentity> identityOfHandle(void* handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{static_cast<uint32_t>(info.dwVolumeSerialNumber),
                      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace tovra::win32
