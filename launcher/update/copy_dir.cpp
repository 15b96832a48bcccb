// CopyDir: the tree copy's walk carried out with the Win32 file API and CopyFile.
#include "launcher/update/copy_dir.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "launcher/update/copy_file.h"
#include "launcher/update/identity_snapshot.h"
#include "launcher/update/tree_copy.h"
#include "platform/win32/comparable_path.h"
#include "platform/win32/directory_listing.h"
#include "platform/win32/file_identity.h"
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

  // Whether a destination is its source under another name is asked of the system per
  // directory pair, not per file (IdentitySnapshot); only the files the snapshot cannot
  // vouch for are asked about one by one.
  Error copyFile(const FileCopy& file) override {
    if (file.srcDir != snapshotSrc_ || file.dstDir != snapshotDst_) takeSnapshot(file);
    return snapshot_.knownDistinct(file.name) ? copyDistinctFile(file.src, file.dst)
                                              : CopyFile(file.src, file.dst);
  }

 private:
  // The walk visits the files of one directory pair in a row, so one snapshot at a time
  // serves: a new one is taken whenever the files' directory pair changes.
  void takeSnapshot(const FileCopy& file) {
    snapshotSrc_ = file.srcDir;
    snapshotDst_ = file.dstDir;
    std::optional<std::vector<EntryIdentity>> source = win32::identitiesIn(file.srcDir);
    std::optional<std::vector<EntryIdentity>> destination = win32::identitiesIn(file.dstDir);
    snapshot_ = source && destination ? IdentitySnapshot(std::move(*source), *destination)
                                      : IdentitySnapshot();
  }

  std::string snapshotSrc_;
  std::string snapshotDst_;
  IdentitySnapshot snapshot_;
};

}  // namespace

Error CopyDir(std::string_view src, std::string_view dst) {
  Win32CopySteps steps;
  return copyTreeWith(steps, src, dst);
}

}  // namespace tovra
