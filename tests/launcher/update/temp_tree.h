// Real temporary trees for the update tests: made fresh, removed with everything in them.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/unique_handle.h"

namespace tovra::testing {

/// A new empty directory in the temporary folder, removed with its contents (read-only
/// items included) when the owner goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// Its path, without a separator at the end.
  const std::string& path() const { return path_; }
  /// `path()`, a backslash and `relative`.
  std::string operator/(std::string_view relative) const;

 private:
  std::string path_;
};

/// Writes `content` into a new or emptied file.
void writeFile(const std::string& path, std::string_view content);
/// The whole content of a file; "<missing>" when it cannot be opened.
std::string readFile(const std::string& path);
void makeDirectory(const std::string& path);
/// Sets or clears the read-only attribute, keeping the others.
void setReadOnly(const std::string& path, bool readOnly = true);
bool isReadOnly(const std::string& path);
/// Whether anything (file, directory, link) is at `path`.
bool exists(const std::string& path);
/// A file or directory held open with `access` and `share`, as another process would.
win32::KernelHandle holdOpen(const std::string& path, unsigned long access, unsigned long share);

/// Every item below `root`, as relative paths with backslashes, directories ending in a
/// backslash, in listing order, depth first; files as "name = content", with " (ro)" after
/// the name of a read-only one.
std::string describeTree(const std::string& root);

}  // namespace tovra::testing
