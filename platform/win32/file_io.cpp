// The copy's file operations on CreateFileW, ReadFile, WriteFile, FlushFileBuffers and the
// attribute calls.
#include "platform/win32/file_io.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/win32/system_message.h"
#include "platform/win32/system_path.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

constexpr uint32_t kOwnerWrite = 0200;

// Sharing that lets others read and write the files a copy holds, but not delete or rename
// them under it.
constexpr DWORD kCopySharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

Result<KernelHandle> openFile(std::string_view path, DWORD access, DWORD disposition, DWORD flags,
                              uint32_t* errorCode) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return stepError("open", path, kInvalidArgument);
  KernelHandle file(
      CreateFileW(wide->c_str(), access, kCopySharing, nullptr, disposition, flags, nullptr));
  if (file) return file;
  const DWORD code = GetLastError();
  if (errorCode != nullptr) *errorCode = code;
  if (code == ERROR_ACCESS_DENIED && (access & GENERIC_WRITE) != 0) {
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return stepError("open", path, "is a directory");
    }
  }
  return stepError("open", path, code);
}

}  // namespace

Result<KernelHandle> openForReading(std::string_view path) {
  return openFile(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

Result<KernelHandle> createForWriting(std::string_view path, uint32_t* errorCode) {
  return openFile(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                  errorCode);
}

std::optional<uint32_t> attributesOf(const KernelHandle& file) {
  FILE_BASIC_INFO info;
  if (!GetFileInformationByHandleEx(file.get(), FileBasicInfo, &info, sizeof info)) {
    return std::nullopt;
  }
  return info.FileAttributes;
}

Result<size_t> readSome(const KernelHandle& file, std::span<char> buffer, std::string_view path) {
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<size_t>(buffer.size(), MAXDWORD));
  if (ReadFile(file.get(), buffer.data(), want, &got, nullptr)) return size_t{got};
  const DWORD code = GetLastError();
  // The far end of a pipe going away and the end of a file read asynchronously are ends too.
  if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return size_t{got};
  return stepError("read", path, code);
}

Error writeAll(const KernelHandle& file, std::span<const char> bytes, std::string_view path) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size(), MAXDWORD));
    if (!WriteFile(file.get(), bytes.data(), want, &written, nullptr)) {
      return stepError("write", path, GetLastError());
    }
    // A write that reports success and takes nothing would be retried for ever.
    if (written == 0) return stepError("write", path, "short write");
    bytes = bytes.subspan(written);
  }
  return {};
}

Error flushToDisk(const KernelHandle& file, std::string_view path) {
  if (FlushFileBuffers(file.get())) return {};
  return stepError("sync", path, GetLastError());
}

Error closeFile(KernelHandle& file, std::string_view path) {
  if (file.close()) return {};
  return stepError("close", path, GetLastError());
}

Error setPermissions(std::string_view path, uint32_t permissions) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return stepError("chmod", path, kInvalidArgument);
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return stepError("chmod", path, GetLastError());
  DWORD next = (permissions & kOwnerWrite) != 0
                   ? attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)
                   : attributes | FILE_ATTRIBUTE_READONLY;
  // Zero would tell the system to leave the attributes as they are, keeping read-only set.
  if (next == 0) next = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileAttributesW(wide->c_str(), next)) return stepError("chmod", path, GetLastError());
  return {};
}

}  // namespace tovra::win32
