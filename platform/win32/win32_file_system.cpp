// The file system on CreateFileW, ReadFile, WriteFile, FlushFileBuffers, the attribute calls,
// the directory searches and the deletions.
#include "platform/win32/win32_file_system.h"

#include <algorithm>
#include <utility>

#include "platform/win32/comparable_path.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/file_status.h"
#include "platform/win32/system_message.h"
#include "platform/win32/system_path.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

// Sharing that lets others read and write the files a copy holds, but not delete or rename
// them under it.
constexpr DWORD kCopySharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

SystemError lastError(DWORD code = GetLastError()) { return {WindowsCode(code)}; }

class Win32File final : public OpenFile {
 public:
  explicit Win32File(KernelHandle handle) : handle_(std::move(handle)) {}

  SystemResult<size_t> read(std::span<char> buffer) override {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(buffer.size(), MAXDWORD));
    if (ReadFile(handle_.get(), buffer.data(), want, &got, nullptr)) return {size_t{got}, {}};
    const DWORD code = GetLastError();
    // The far end of a pipe going away and the end of a file read asynchronously are ends too.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return {size_t{got}, {}};
    return {0, lastError(code)};
  }

  SystemResult<size_t> write(std::span<const char> bytes) override {
    DWORD written = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size(), MAXDWORD));
    if (!WriteFile(handle_.get(), bytes.data(), want, &written, nullptr)) {
      return {0, lastError()};
    }
    return {size_t{written}, {}};
  }

  SystemError flush() override {
    return FlushFileBuffers(handle_.get()) ? SystemError{} : lastError();
  }

  SystemError close() override { return handle_.close() ? SystemError{} : lastError(); }

  std::optional<uint32_t> attributes() override {
    FILE_BASIC_INFO info;
    if (!GetFileInformationByHandleEx(handle_.get(), FileBasicInfo, &info, sizeof info)) {
      return std::nullopt;
    }
    return info.FileAttributes;
  }

  std::optional<FileIdentity> identity() override { return identityOfHandle(handle_.get()); }

  std::optional<uint64_t> size() override {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_.get(), &size) || size.QuadPart < 0) return std::nullopt;
    return static_cast<uint64_t>(size.QuadPart);
  }

 private:
  KernelHandle handle_;
};

SystemResult<std::unique_ptr<OpenFile>> openFile(std::string_view path, DWORD access,
                                                 DWORD disposition, DWORD flags) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return {nullptr, {kErrorInvalidArgument}};
  KernelHandle file(
      CreateFileW(wide->c_str(), access, kCopySharing, nullptr, disposition, flags, nullptr));
  if (!file) return {nullptr, lastError()};
  return {std::make_unique<Win32File>(std::move(file)), {}};
}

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

void addEntry(const WIN32_FIND_DATAW& found, std::vector<ListedEntry>& entries) {
  const std::wstring_view name(found.cFileName);
  if (name == L"." || name == L"..") return;
  // dwReserved0 holds the reparse tag when the entry is a reparse point.
  entries.push_back(ListedEntry{fromWide(name), found.dwFileAttributes, found.dwReserved0});
}

}  // namespace

StatusQuery Win32FileSystem::status(std::string_view path) { return statusOf(path); }

// A link's reparse tag is only in its directory entry, which FindFirstFileW on the path gives.
SystemResult<ItemAttributes> Win32FileSystem::itemAttributes(std::string_view path) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return {{}, {kErrorInvalidArgument}};
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {{}, lastError()};
  ItemAttributes item{attributes, std::nullopt};
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    WIN32_FIND_DATAW data;
    const FindHandle find(FindFirstFileW(wide->c_str(), &data));
    if (find) item.reparseTag = data.dwReserved0;
  }
  return {item, {}};
}

SystemError Win32FileSystem::setAttributes(std::string_view path, uint32_t attributes) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return {kErrorInvalidArgument};
  return SetFileAttributesW(wide->c_str(), attributes) ? SystemError{} : lastError();
}

Listing Win32FileSystem::list(std::string_view path) {
  // Opening the directory first reports a missing or refused directory in the words of any
  // other open, and holds it against deletion while it is read.
  SystemResult<std::unique_ptr<OpenFile>> directory =
      openFile(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (!directory.ok()) return {{}, {directory.error.code, "open"}};

  const std::optional<std::wstring> pattern = systemPath(searchPattern(path));
  if (!pattern) return {{}, {kErrorInvalidArgument, "readdir"}};
  Listing listing;
  WIN32_FIND_DATAW found;
  const FindHandle search(FindFirstFileW(pattern->c_str(), &found));
  if (!search) {
    const DWORD code = GetLastError();
    if (const std::optional<uint32_t> attributes = directory.value->attributes()) {
      const bool isDirectory = (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      // An empty root has not even "." and "..".
      if (isDirectory && code == ERROR_FILE_NOT_FOUND) return listing;
      if (!isDirectory) return {{}, {kErrorPathNotFound, "readdir"}};
    }
    return {{}, {WindowsCode(code), "readdir"}};
  }
  do {
    addEntry(found, listing.value);
  } while (FindNextFileW(search.get(), &found));
  const DWORD code = GetLastError();
  if (code != ERROR_NO_MORE_FILES) return {{}, {WindowsCode(code), "FindNextFile"}};
  return listing;
}

SystemError Win32FileSystem::makeDirectory(std::string_view path) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return {kErrorInvalidArgument};
  return CreateDirectoryW(wide->c_str(), nullptr) ? SystemError{} : lastError();
}

SystemResult<std::unique_ptr<OpenFile>> Win32FileSystem::openForReading(std::string_view path) {
  return openFile(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
}

SystemResult<std::unique_ptr<OpenFile>> Win32FileSystem::createForWriting(std::string_view path) {
  return openFile(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
}

SystemError Win32FileSystem::deleteFile(std::string_view path) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return {kErrorInvalidArgument};
  return DeleteFileW(wide->c_str()) ? SystemError{} : lastError();
}

SystemError Win32FileSystem::deleteDirectory(std::string_view path) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return {kErrorInvalidArgument};
  return RemoveDirectoryW(wide->c_str()) ? SystemError{} : lastError();
}

// The deletions of DeleteFileW and RemoveDirectoryW, carried out on a handle opened on the
// item itself, so that what is checked is what goes: a handle on a reparse point says so in
// its attributes, and one that does not is on what a link leads to (Wine opens its Unix links
// as their targets, whatever the flags) or on an item that is no link at all.
SystemError Win32FileSystem::deleteLink(std::string_view path) {
  const std::optional<std::wstring> wide = systemPath(path);
  if (!wide) return {kErrorInvalidArgument};
  const KernelHandle item(
      CreateFileW(wide->c_str(), DELETE | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!item) return lastError();
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandleEx(item.get(), FileBasicInfo, &basic, sizeof basic)) {
    return lastError();
  }
  if ((basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return {kErrorNotSupported};
  if ((basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    // Reopened from the handle, not the path, so the attribute is cleared on the very item
    // checked. Zero times leave the times as they are; only the bits an item can be given
    // are set.
    const KernelHandle writable(ReOpenFile(
        item.get(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
    if (!writable) return lastError();
    constexpr DWORD kSettable = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY |
                                FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    FILE_BASIC_INFO cleared{};
    cleared.FileAttributes = basic.FileAttributes & kSettable;
    if (cleared.FileAttributes == 0) cleared.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(writable.get(), FileBasicInfo, &cleared, sizeof cleared)) {
      return lastError();
    }
  }
  FILE_DISPOSITION_INFO dispose{TRUE};
  if (!SetFileInformationByHandle(item.get(), FileDispositionInfo, &dispose, sizeof dispose)) {
    return lastError();
  }
  return {};
}

// Without MOVEFILE_COPY_ALLOWED the system only renames, which is one step on one volume;
// without MOVEFILE_REPLACE_EXISTING an existing `to` is refused.
SystemError Win32FileSystem::rename(std::string_view from, std::string_view to) {
  const std::optional<std::wstring> source = systemPath(from);
  const std::optional<std::wstring> target = systemPath(to);
  if (!source || !target) return {kErrorInvalidArgument};
  return MoveFileExW(source->c_str(), target->c_str(), 0) ? SystemError{} : lastError();
}

std::optional<FileIdentity> Win32FileSystem::identityOf(std::string_view path) {
  return win32::identityOf(path);
}

std::optional<std::vector<EntryIdentity>> Win32FileSystem::identitiesIn(std::string_view dir) {
  return win32::identitiesIn(dir);
}

std::optional<std::string> Win32FileSystem::location(std::string_view path) {
  return comparablePath(path);
}

std::string Win32FileSystem::message(const SystemError& error) {
  return systemMessage(error.code.value());
}

}  // namespace tovra::win32
