// Temporary trees on the real file system, made and removed with the plain Win32 calls so the
// tests do not lean on the code they check.
#include "tests/support/temp_tree.h"

#include <atomic>
#include <cstdlib>
#include <utility>

#include "base/long_path.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"
#include "tests/support/child_process.h"

namespace tovra::testing {
namespace {

// The extended-length form at any length, so that the tests can build deep trees and name
// items that the ordinary form would take for devices or strip of their trailing dots.
std::wstring w(const std::string& path) { return win32::toWide(extendedLengthForm(path)); }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The system's own name for what `handle` is open on; empty when it cannot tell.
std::wstring finalName(HANDLE handle) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(length);
  }
}

// Deletes the item `path` names through a handle on the item itself, and only when the
// handle is that item, at its name in its directory: the system opens a link to a file or a
// directory as its target wherever it cannot open the link itself (Wine with its Unix links),
// and such a link is left alone rather than its target deleted. A read-only attribute is
// cleared through the same handle.
void deleteItself(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return;
  const win32::KernelHandle item(CreateFileW(
      w(path).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  const win32::KernelHandle parent(CreateFileW(w(path.substr(0, slash)).c_str(), 0, kShareAll,
                                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                               nullptr));
  if (!item || !parent) return;
  const std::wstring itemName = finalName(item.get());
  const std::wstring expected =
      finalName(parent.get()) + L"\\" + win32::toWide(path.substr(slash + 1));
  if (itemName.empty() ||
      CompareStringOrdinal(itemName.c_str(), -1, expected.c_str(), -1, TRUE) != CSTR_EQUAL) {
    return;
  }
  FILE_BASIC_INFO basic;
  if (GetFileInformationByHandleEx(item.get(), FileBasicInfo, &basic, sizeof basic) &&
      (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(item.get(), FileBasicInfo, &basic, sizeof basic);
  }
  FILE_DISPOSITION_INFO dispose{TRUE};
  SetFileInformationByHandle(item.get(), FileDispositionInfo, &dispose, sizeof dispose);
}

// Runs one of the Linux side's own programs in the directory holding `path`, on the name of
// `path` in it, and waits until `done` holds: Wine starts a Unix program given by its path on
// the drive that maps the Unix root, but gives no process handle for it, so neither its end
// nor its status comes back, and the effect is watched for: for up to a minute, since a
// loaded machine may take seconds to start it, and the wait ends as soon as it is seen.
template <typename Done>
bool runUnix(const std::wstring& program, const std::wstring& arguments, const std::string& path,
             Done done) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return false;
  ChildSpec child;
  child.program = L"Z:\\bin\\" + program;
  child.commandLine = program + L" " + arguments + L" \"" + wide(path.substr(slash + 1)) + L"\"";
  child.workingDirectory = wide(path.substr(0, slash));
  (void)runChild(child);
  for (int wait = 0; wait < 6000; ++wait) {
    if (done()) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  std::string root = win32::fromWide(std::wstring_view(base, length));
  while (!root.empty() && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  for (;;) {
    path_ =
        root + "\\tovra-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    if (CreateDirectoryW(w(path_).c_str(), nullptr)) return;
    if (GetLastError() != ERROR_ALREADY_EXISTS) std::abort();
  }
}

TempDir::~TempDir() { removeTree(path_); }

std::string TempDir::operator/(std::string_view relative) const {
  return path_ + "\\" + std::string(relative);
}

CurrentDirectory::CurrentDirectory(const std::string& path) {
  std::wstring old(32768, L'\0');
  old.resize(GetCurrentDirectoryW(static_cast<DWORD>(old.size()), old.data()));
  old_ = std::move(old);
  SetCurrentDirectoryW(win32::toWide(path).c_str());
}

CurrentDirectory::~CurrentDirectory() { SetCurrentDirectoryW(old_.c_str()); }

bool writeFile(const std::string& path, std::string_view bytes) {
  win32::KernelHandle file(CreateFileW(w(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  const bool ok =
      bytes.empty() ||
      (WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
       written == bytes.size());
  return file.close() && ok;
}

std::optional<std::string> readFile(const std::string& path) {
  const win32::KernelHandle file(CreateFileW(w(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                             nullptr));
  if (!file) return std::nullopt;
  std::string content;
  char buffer[4096];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) && got > 0) {
    content.append(buffer, got);
  }
  if (!ok) return std::nullopt;
  return content;
}

bool makeDirectory(const std::string& path) {
  return CreateDirectoryW(w(path).c_str(), nullptr) != FALSE;
}

std::optional<uint32_t> attributesOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(w(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

bool exists(const std::string& path) { return attributesOf(path).has_value(); }

bool isDirectory(const std::string& path) {
  const std::optional<uint32_t> attributes = attributesOf(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool setReadOnly(const std::string& path, bool readOnly) {
  const std::optional<uint32_t> attributes = attributesOf(path);
  if (!attributes) return false;
  DWORD next = readOnly ? (*attributes | FILE_ATTRIBUTE_READONLY)
                        : (*attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  if (next == 0) next = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesW(w(path).c_str(), next) != FALSE;
}

// A directory is entered only when it is one itself, not a reparse point (a link or a
// junction), so that the walk never reaches what a link leads to.
void removeTree(const std::string& path) {
  const std::optional<uint32_t> attributes = attributesOf(path);
  if (!attributes) return;
  const bool realDirectory = (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                             (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  if (realDirectory) {
    WIN32_FIND_DATAW entry;
    const win32::FindHandle search(FindFirstFileW(w(path + "\\*").c_str(), &entry));
    if (search) {
      do {
        const std::string name = win32::fromWide(entry.cFileName);
        if (name != "." && name != "..") removeTree(path + "\\" + name);
      } while (FindNextFileW(search.get(), &entry));
    }
  }
  deleteItself(path);
}

bool UnixLinks::available() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

UnixLinks::~UnixLinks() {
  for (const std::string& link : links_) {
    (void)runUnix(L"rm", L"-f", link, [&] { return !exists(link); });
  }
}

bool UnixLinks::make(const std::string& link, const std::string& target) {
  if (!available()) return false;
  links_.push_back(link);
  return runUnix(L"ln", L"-s \"" + wide(target) + L"\"", link, [&] { return exists(link); });
}

}  // namespace tovra::testing
