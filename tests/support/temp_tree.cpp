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

namespace tovra::testing {
namespace {

// The extended-length form at any length, so that the tests can build deep trees and name
// items that the ordinary form would take for devices or strip of their trailing dots.
std::wstring w(const std::string& path) { return win32::toWide(extendedLengthForm(path)); }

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

void removeTree(const std::string& path) {
  setReadOnly(path, false);
  if (!isDirectory(path)) {
    DeleteFileW(w(path).c_str());
    return;
  }
  WIN32_FIND_DATAW entry;
  const win32::FindHandle search(FindFirstFileW(w(path + "\\*").c_str(), &entry));
  if (search) {
    do {
      const std::string name = win32::fromWide(entry.cFileName);
      if (name != "." && name != "..") removeTree(path + "\\" + name);
    } while (FindNextFileW(search.get(), &entry));
  }
  RemoveDirectoryW(w(path).c_str());
}

}  // namespace tovra::testing
