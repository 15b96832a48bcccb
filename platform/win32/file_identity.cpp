// File identities from GetFileInformationByHandle, and for a whole directory from one pass
// of GetFileInformationByHandleEx.
#include "platform/win32/file_identity.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/win32/open_to_ask.h"
#include "platform/win32/system_path.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

KernelHandle openPathToAsk(std::string_view path, DWORD access) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return KernelHandle();
  return openToAsk(*wide, access);
}

// Room for a few hundred entries per call; 8-byte aligned, as the records are.
constexpr size_t kDirectoryBufferWords = 8192;

void addEntries(const unsigned char* records, std::vector<EntryIdentity>& out) {
  for (;;) {
    FILE_ID_BOTH_DIR_INFO info;
    // The record's fixed part, copied out so that no misaligned or aliased read happens.
    std::memcpy(&info, records, offsetof(FILE_ID_BOTH_DIR_INFO, FileName));
    std::wstring name(info.FileNameLength / sizeof(wchar_t), L'\0');
    std::memcpy(name.data(), records + offsetof(FILE_ID_BOTH_DIR_INFO, FileName),
                info.FileNameLength);
    if (name != L"." && name != L"..") {
      out.push_back({fromWide(name), static_cast<uint64_t>(info.FileId.QuadPart),
                     (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    }
    if (info.NextEntryOffset == 0) return;
    records += info.NextEntryOffset;
  }
}

}  // namespace

std::optional<FileIdentity> identityOf(std::string_view path) {
  const KernelHandle handle = openPathToAsk(path, 0);
  if (!handle) return std::nullopt;
  return identityOfHandle(handle.get());
}

std::optional<FileIdentity> identityOfHandle(void* handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{static_cast<uint32_t>(info.dwVolumeSerialNumber),
                      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::optional<std::vector<EntryIdentity>> identitiesIn(std::string_view dir) {
  const KernelHandle directory = openPathToAsk(dir, FILE_LIST_DIRECTORY);
  if (!directory) return std::nullopt;
  std::vector<uint64_t> buffer(kDirectoryBufferWords);
  std::vector<EntryIdentity> entries;
  // The first call starts the pass over from the beginning; the next ones continue it.
  FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(directory.get(), kind, buffer.data(),
                                      static_cast<DWORD>(buffer.size() * sizeof(uint64_t)))) {
    addEntries(reinterpret_cast<const unsigned char*>(buffer.data()), entries);
    kind = FileIdBothDirectoryInfo;
  }
  if (GetLastError() != ERROR_NO_MORE_FILES) return std::nullopt;
  return entries;
}

}  // namespace tovra::win32
