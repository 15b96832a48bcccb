// CopyDir: a depth-first walk over sorted listings, with CopyFile for every file.
#include "launcher/update/copy_dir.h"

#include <string>
#include <vector>

#include "base/windows_path.h"
#include "launcher/update/copy_file.h"
#include "platform/win32/comparable_path.h"
#include "platform/win32/directory_listing.h"
#include "platform/win32/file_status.h"
#include "platform/win32/make_directories.h"

namespace tovra {
namespace {

// Copying a tree into itself would copy every file onto itself and the copies again. Both
// paths are made absolute first, so that "update" and "C:\app\update" meet. Checked once, for
// the top of the walk: a subdirectory's destination lies inside its source only when the
// top's does.
bool isInsideSource(const std::string& src, const std::string& dst) {
  return isSameOrInside(win32::comparablePath(dst), win32::comparablePath(src));
}

// `src` and `dst` are clean, and so are the paths joined from them.
Error copyDirectory(const std::string& src, const std::string& dst, bool top) {
  const win32::StatusQuery query = win32::statusOf(src);
  if (!query.status) return query.error;
  if (!query.status->isDirectory) return Error::failure("source is not a directory");
  if (top && isInsideSource(src, dst)) return Error::failure("destination is inside the source");

  if (Error error = win32::makeDirectories(dst)) return error;
  Result<std::vector<win32::DirectoryEntry>> entries = win32::listDirectory(src);
  if (!entries.ok()) return entries.error();
  for (const win32::DirectoryEntry& entry : entries.value()) {
    if (entry.isLink) continue;  // neither followed nor touched in the destination
    const std::string srcPath = joinPath(src, entry.name);
    const std::string dstPath = joinPath(dst, entry.name);
    if (Error error = entry.isDirectory ? copyDirectory(srcPath, dstPath, false)
                                        : CopyFile(srcPath, dstPath)) {
      return error;
    }
  }
  return {};
}

}  // namespace

Error CopyDir(std::string_view src, std::string_view dst) {
  return copyDirectory(cleanPath(src), cleanPath(dst), true);
}

}  // namespace tovra
