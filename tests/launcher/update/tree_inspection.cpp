// What the update tests look at in a tree, beyond what the shared temporary trees offer.
#include "tests/launcher/update/tree_inspection.h"

#include <gtest/gtest.h>

#include "base/file_system.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
#include "tests/support/temp_tree.h"

namespace tovra::testing {
namespace {

void describeInto(const std::string& root, const std::string& prefix, std::string& out) {
  win32::Win32FileSystem fs;
  const auto listing = listSorted(fs, root);
  if (!listing.ok()) {
    out += prefix + "<" + listing.error().text() + ">\n";
    return;
  }
  for (const DirectoryEntry& entry : listing.value()) {
    const std::string path = root + "\\" + entry.name;
    if (prefix.empty() && entry.name == kLockFileName && readFile(path) == "") continue;
    if (entry.isDirectory) {
      out += prefix + entry.name + "\\\n";
      describeInto(path, prefix + entry.name + "\\", out);
    } else {
      out += prefix + entry.name + (isReadOnly(path) ? " (ro)" : "") + " = " +
             readFile(path).value_or("<unreadable>") + "\n";
    }
  }
}

}  // namespace

bool isReadOnly(const std::string& path) {
  const auto attributes = attributesOf(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

win32::KernelHandle holdOpen(const std::string& path, unsigned long access, unsigned long share) {
  win32::KernelHandle handle(CreateFileW(win32::toWide(path).c_str(), access, share, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  EXPECT_TRUE(handle) << "cannot hold " << path << ": " << GetLastError();
  return handle;
}

std::string describeTree(const std::string& root) {
  std::string out;
  describeInto(root, "", out);
  return out;
}

}  // namespace tovra::testing
