// CopyDir: the tree copy's walk carried out on a file system with CopyFile.
#include "launcher/update/copy_dir.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "launcher/update/copy_file.h"
#include "launcher/update/identity_snapshot.h"
#include "launcher/update/tree_copy.h"

namespace tovra {
namespace {

class FileSystemCopySteps final : public CopySteps {
 public:
  explicit FileSystemCopySteps(FileSystem& fs) : fs_(fs) {}

  Result<bool> isDirectory(const std::string& path) override {
    const StatusQuery query = fs_.status(path);
    if (!query.status) return statusError(fs_, query, path);
    return query.status->isDirectory;
  }

  std::optional<std::string> location(const std::string& path) override {
    return fs_.location(path);
  }

  Error makeDirectories(const std::string& path) override {
    return tovra::makeDirectories(fs_, path);
  }

  Result<std::vector<DirectoryEntry>> list(const std::string& path) override {
    return listSorted(fs_, path);
  }

  // Whether a destination is its source under another name is asked of the system per
  // directory pair, not per file (IdentitySnapshot); only the files the snapshot cannot
  // vouch for are asked about one by one.
  Error copyFile(const FileCopy& file) override {
    if (file.srcDir != snapshotSrc_ || file.dstDir != snapshotDst_) takeSnapshot(file);
    return snapshot_.knownDistinct(file.name) ? copyDistinctFile(fs_, file.src, file.dst)
                                              : CopyFile(fs_, file.src, file.dst);
  }

 private:
  // The walk visits the files of one directory pair in a row, so one snapshot at a time
  // serves: a new one is taken whenever the files' directory pair changes.
  void takeSnapshot(const FileCopy& file) {
    snapshotSrc_ = file.srcDir;
    snapshotDst_ = file.dstDir;
    std::optional<std::vector<EntryIdentity>> source = fs_.identitiesIn(file.srcDir);
    std::optional<std::vector<EntryIdentity>> destination = fs_.identitiesIn(file.dstDir);
    snapshot_ = source && destination ? IdentitySnapshot(std::move(*source), *destination)
                                      : IdentitySnapshot();
  }

  FileSystem& fs_;
  std::string snapshotSrc_;
  std::string snapshotDst_;
  IdentitySnapshot snapshot_;
};

}  // namespace

Error CopyDir(FileSystem& fs, std::string_view src, std::string_view dst) {
  FileSystemCopySteps steps(fs);
  return copyTreeWith(steps, src, dst);
}

Error CopyDir(FileSystem& fs, std::string_view src, std::string_view dst, CopyObserver& observer) {
  FileSystemCopySteps steps(fs);
  return copyTreeWith(steps, src, dst, observer);
}

}  // namespace tovra
