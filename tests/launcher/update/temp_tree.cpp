// Real temporary trees for the update tests: made fresh, removed with everything in them.
#include "tests/launcher/update/temp_tree.h"

#include <gtest/gtest.h>

#include "launcher/update/remove_tree.h"
#include "platform/win32/directory_listing.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace tovra::testing {

using win32::fromWide;
using win32::toWide;

TempDir::TempDir() {
  static unsigned counter = 0;
  wchar_t dir[MAX_PATH + 1];
  GetTempPathW(MAX_PATH, dir);
  std::string base = fromWide(dir);
  while (!base.empty() && base.back() == '\\') base.pop_back();
  for (;;) {
    path_ = base + "\\tovra-update-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++counter);
    if (CreateDirectoryW(toWide(path_).c_str(), nullptr)) break;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      ADD_FAILURE() << "cannot make " << path_ << ": " << GetLastError();
      break;
    }
  }
}

TempDir::~TempDir() {
  const Error error = removeTree(path_);
  EXPECT_FALSE(error) << error.text();
}

std::string TempDir::operator/(std::string_view relative) const {
  return path_ + "\\" + std::string(relative);
}

void writeFile(const std::string& path, std::string_view content) {
  win32::KernelHandle file(CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file) << "cannot write " << path << ": " << GetLastError();
  DWORD written = 0;
  ASSERT_TRUE(
      WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
  ASSERT_EQ(written, content.size());
}

std::string readFile(const std::string& path) {
  win32::KernelHandle file(CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return "<missing>";
  std::string content;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    content.append(buffer, got);
  }
  return content;
}

void makeDirectory(const std::string& path) {
  ASSERT_TRUE(CreateDirectoryW(toWide(path).c_str(), nullptr))
      << "cannot make " << path << ": " << GetLastError();
}

void setReadOnly(const std::string& path, bool readOnly) {
  const std::wstring wide = toWide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
  DWORD changed = readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                           : attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  if (changed == 0) changed = FILE_ATTRIBUTE_NORMAL;
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), changed)) << path << ": " << GetLastError();
}

bool isReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(toWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool exists(const std::string& path) {
  return GetFileAttributesW(toWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

win32::KernelHandle holdOpen(const std::string& path, unsigned long access, unsigned long share) {
  win32::KernelHandle handle(CreateFileW(toWide(path).c_str(), access, share, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  EXPECT_TRUE(handle) << "cannot hold " << path << ": " << GetLastError();
  return handle;
}

namespace {

void describeInto(const std::string& root, const std::string& prefix, std::string& out) {
  const auto listing = win32::listDirectory(root);
  if (!listing.ok()) {
    out += prefix + "<" + listing.error().text() + ">\n";
    return;
  }
  for (const win32::DirectoryEntry& entry : listing.value()) {
    const std::string path = root + "\\" + entry.name;
    if (entry.isDirectory) {
      out += prefix + entry.name + "\\\n";
      describeInto(path, prefix + entry.name + "\\", out);
    } else {
      out +=
          prefix + entry.name + (isReadOnly(path) ? " (ro)" : "") + " = " + readFile(path) + "\n";
    }
  }
}

}  // namespace

std::string describeTree(const std::string& root) {
  std::string out;
  describeInto(root, "", out);
  return out;
}

}  // namespace tovra::testing
