// CopyDir: the tree copy's walk carried out with the Win32 file API and CopyFile.
#include "launcher/update/copy_dir.h"

#include <optional>
#include <string>
#include <vector>

#include "launcher/update/copy_file.h"
#include "launcher/update/tree_copy.h"
#include "platform/win32/comparable_path.h"
#include "platform/win32/directory_listing.h"
#include "platform/win32/file_status.h"
#include "platform/win32/make_directories.h"

namespace tovra {
namespace {

class Win32CopySteps final : public CopySteps {
 public:
  Result<bool> isDirectory(const std::string& path) override {
    const win32::StatusQuery query = win32::statusOf(path);
    if (!query.status) return query.error;
    return query.status->isDirectory;
  }

  std::optional<std::string> location(const std::string& path) override {
    return win32::comparablePath(path);
  }

  Error makeDirectories(const std::string& path) override { return win32::makeDirectories(path); }

  Result<std::vector<DirectoryEntry>> list(const std::string& path) override {
    return win32::listDirectory(path);
  }

  Error copyFile(const FileCopy& file) override { return CopyFile(file.src, file.dst); }
};

}  // namespace

Error CopyDir(std::string_view src, std::string_view dst) {
  Win32CopySteps steps;
  return copyTreeWith(steps, src, dst);
}

}  // namespace tovra
