// CopyDir: the tree copy's walk over the file system, each file copied with CopyFile.
#include "launcher/update/tree_copy.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/windows_path.h"
#include "launcher/update/entry_name.h"
#include "launcher/update/file_copy.h"
#include "launcher/update/identity_snapshot.h"

namespace tovra {
namespace {

constexpr std::string_view kInsideSource = "destination is inside the source";

// One directory being copied: its listing, the next entry to visit, and the lengths of its
// own paths in the walk's path buffers.
struct Level {
  std::vector<DirectoryEntry> entries;
  size_t next = 0;
  size_t srcLength = 0;
  size_t dstLength = 0;
};

// How the walk meets a failure. Alone it ends with the first, as the roll wants; observed it
// may go on, remembering the first. The walk is instantiated for each, and alone it compiles
// to the plain walk, so the launcher's copy carries no code for observing.
struct Unobserved {
  static constexpr bool kObserved = false;
};

class Observed {
 public:
  static constexpr bool kObserved = true;
  explicit Observed(CopyObserver& observer) : observer_(observer) {}
  void skippedLink(std::string_view path) { observer_.skippedLink(path); }
  // True when the walk goes on past `failure`, which is then kept if it is the first.
  bool goOn(Error& failure) {
    if (!observer_.goOn(failure)) return false;
    if (!first_) first_ = std::move(failure);
    return true;
  }
  // What the walk ends with: the first failure it went on past, else `failure`.
  Error end(Error&& failure) { return first_ ? std::move(first_) : std::move(failure); }
  Error end() { return std::move(first_); }

 private:
  CopyObserver& observer_;
  Error first_;
};

template <typename Observer>
class TreeCopy {
 public:
  TreeCopy(FileSystem& fs, std::string src, std::string dst, Observer observer,
           std::string_view asideDir = {})
      : fs_(fs),
        topSrc_(std::move(src)),
        topDst_(std::move(dst)),
        observer_(std::move(observer)),
        asideDir_(asideDir) {}

  Error run() {
    // Without the top there is nothing to go on with; the observer hears of it all the same.
    if (Error error = sourceIsDirectory(topSrc_)) {
      (void)goOn(error);
      return ended(std::move(error));
    }
    source_ = fs_.location(topSrc_);
    srcPath_ = topSrc_;
    dstPath_ = topDst_;
    if (Error error = enterDirectory()) {
      (void)goOn(error);
      return ended(std::move(error));
    }

    while (!levels_.empty()) {
      Level& level = levels_.back();
      if (level.next == level.entries.size()) {
        levels_.pop_back();
        continue;
      }
      const DirectoryEntry& entry = level.entries[level.next++];
      if (Error error = checkEntryName(srcDirOf(level), entry.name)) {
        if (!goOn(error)) return ended(std::move(error));
        continue;
      }
      if (entry.isLink) {  // neither followed nor touched in the destination
        if constexpr (Observer::kObserved) {
          setChildPaths(level, entry.name);
          observer_.skippedLink(srcPath_);
        }
        continue;
      }
      setChildPaths(level, entry.name);
      if (entry.isDirectory) {
        // Entering grows the stack, which may move `level` and its listing.
        if (Error error = enterSubdirectory()) {
          if (!goOn(error)) return ended(std::move(error));
        }
        continue;
      }
      if (Error error = copyFile(srcDirOf(level), dstDirOf(level), entry.name)) {
        if (!goOn(error)) return ended(std::move(error));
      }
    }
    if constexpr (Observer::kObserved) return observer_.end();
    return {};
  }

 private:
  bool goOn(Error& failure) {
    if constexpr (Observer::kObserved) return observer_.goOn(failure);
    return false;
  }
  Error ended(Error&& failure) {
    if constexpr (Observer::kObserved) return observer_.end(std::move(failure));
    return std::move(failure);
  }

  bool isTop(const Level& level) const { return &level == &levels_.front(); }

  // The directories a level copies: the top's own texts, or a prefix of the path buffers,
  // which hold that level's paths followed by the entry being visited.
  std::string_view srcDirOf(const Level& level) const {
    return isTop(level) ? std::string_view(topSrc_)
                        : std::string_view(srcPath_).substr(0, level.srcLength);
  }
  std::string_view dstDirOf(const Level& level) const {
    return isTop(level) ? std::string_view(topDst_)
                        : std::string_view(dstPath_).substr(0, level.dstLength);
  }

  // Below the top a clean directory path and a plain name join into a clean path with one
  // backslash between them, so the buffers grow in place; the top's own texts may be "." or
  // a root, which the joining's cleaning handles.
  void setChildPaths(const Level& level, std::string_view name) {
    if (isTop(level)) {
      srcPath_ = joinPath(topSrc_, name);
      dstPath_ = joinPath(topDst_, name);
      return;
    }
    srcPath_.resize(level.srcLength);
    srcPath_.append("\\").append(name);
    dstPath_.resize(level.dstLength);
    dstPath_.append("\\").append(name);
  }

  Error enterSubdirectory() {
    if (Error error = sourceIsDirectory(srcPath_)) return error;
    return enterDirectory();
  }

  Error sourceIsDirectory(const std::string& path) {
    const StatusQuery query = fs_.status(path);
    if (!query.ok()) return systemFailure(fs_, path, query.error);
    return query.value.isDirectory ? Error() : Error::failure("source is not a directory");
  }

  // The file in the path buffers. Whether its destination is its source under another name
  // is asked of the system per directory pair, not per file (IdentitySnapshot); only the
  // files the snapshot cannot vouch for are asked about one by one. The walk visits the files
  // of one directory pair in a row, so one snapshot at a time serves: a new one is taken
  // whenever the files' directory pair changes.
  Error copyFile(std::string_view srcDir, std::string_view dstDir, std::string_view name) {
    if (srcDir != snapshotSrc_ || dstDir != snapshotDst_) {
      snapshotSrc_ = srcDir;
      snapshotDst_ = dstDir;
      std::optional<std::vector<EntryIdentity>> source = fs_.identitiesIn(srcDir);
      std::optional<std::vector<EntryIdentity>> destination = fs_.identitiesIn(dstDir);
      snapshot_ = source && destination ? IdentitySnapshot(std::move(*source), *destination)
                                        : IdentitySnapshot();
    }
    return snapshot_.knownDistinct(name) ? copyDistinctFile(fs_, srcPath_, dstPath_, asideDir_)
                                         : CopyFile(fs_, srcPath_, dstPath_, asideDir_);
  }

  // The directory in the path buffers: refused when its destination lies in the source,
  // else made and listed, and pushed.
  Error enterDirectory() {
    if (source_) {
      const std::optional<std::string> target = fs_.location(dstPath_);
      if (target && isSameOrInside(*target, *source_)) {
        return Error::failure(std::string(kInsideSource));
      }
    }
    if (Error error = makeDirectories(fs_, dstPath_)) return error;
    Result<std::vector<DirectoryEntry>> entries = listSorted(fs_, srcPath_);
    if (!entries.ok()) return entries.error();
    levels_.push_back({std::move(entries).value(), 0, srcPath_.size(), dstPath_.size()});
    return {};
  }

  FileSystem& fs_;
  const std::string topSrc_;
  const std::string topDst_;
  std::optional<std::string> source_;  // where the source tree is, as the file system sees it
  std::string srcPath_;
  std::string dstPath_;
  std::vector<Level> levels_;
  Observer observer_;
  std::string snapshotSrc_;
  std::string snapshotDst_;
  IdentitySnapshot snapshot_;
  std::string_view asideDir_;  // where a held destination goes; empty: nowhere
};

}  // namespace

Error CopyDir(FileSystem& fs, std::string_view src, std::string_view dst) {
  return TreeCopy<Unobserved>(fs, cleanPath(src), cleanPath(dst), Unobserved()).run();
}

Error CopyDir(FileSystem& fs, std::string_view src, std::string_view dst,
              std::string_view asideDir) {
  return TreeCopy<Unobserved>(fs, cleanPath(src), cleanPath(dst), Unobserved(), asideDir).run();
}

Error CopyDir(FileSystem& fs, std::string_view src, std::string_view dst, CopyObserver& observer) {
  return TreeCopy<Observed>(fs, cleanPath(src), cleanPath(dst), Observed(observer)).run();
}

}  // namespace tovra
