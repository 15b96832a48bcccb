// The decisions of the tree copy, apart from the system that carries them out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/directory_entry_kind.h"
#include "base/error.h"

namespace tovra {

/// One file the walk copies: the directories the walk is in on both sides, the entry's name,
/// and the paths joined from them. The texts live only as long as the call.
struct FileCopy {
  std::string_view srcDir;
  std::string_view dstDir;
  std::string_view name;
  std::string_view src;
  std::string_view dst;
};

/// The file-system steps of the copy; the Win32 layer gives the real ones.
class CopySteps {
 public:
  virtual ~CopySteps() = default;
  /// The status query of `path`, following links: whether it is a directory, or the
  /// query's error.
  virtual Result<bool> isDirectory(const std::string& path) = 0;
  /// Where `path` is as the file system resolves it (links and junctions followed), in a
  /// form that isSameOrInside compares; nothing when that cannot be told.
  virtual std::optional<std::string> location(const std::string& path) = 0;
  /// Makes `path` with its missing parents, the uppermost first.
  virtual Error makeDirectories(const std::string& path) = 0;
  /// Every entry of `path` but "." and "..", in the order to visit them; or the failure to
  /// list it ("open", "readdir" or "FindNextFile" with `path`).
  virtual Result<std::vector<DirectoryEntry>> list(const std::string& path) = 0;
  /// Copies one file with CopyFile's rules and errors.
  virtual Error copyFile(const FileCopy& file) = 0;
};

/// Told what the walk meets, by a caller that wants to hear of every problem, not only the
/// first.
class CopyObserver {
 public:
  virtual ~CopyObserver() = default;
  /// A link the walk skips, by its source path.
  virtual void skippedLink(std::string_view path) = 0;
  /// A failure of the walk. True lets it go on with the next entry, leaving out the one that
  /// failed (a directory with its whole tree); false ends it there, as without an observer.
  virtual bool goOn(const Error& failure) = 0;
};

/// Copies the tree `src` onto `dst` with `steps`, both cleaned first:
/// - `src` must be a directory ("source is not a directory" otherwise);
/// - every destination directory, the top one and each below it, is refused with
///   "destination is inside the source" when its location is the source's or lies inside
///   it, before it is made;
/// - depth first, in each listing's order: a name that is not one plain path element is
///   refused (checkEntryName), a link is skipped, a directory is made and copied in full, a
///   file is copied;
/// - the first failure ends the copy and is returned unchanged.
/// The walk keeps its own stack, so the depth of the tree costs no call stack.
Error copyTreeWith(CopySteps& steps, std::string_view src, std::string_view dst);

/// The same walk, telling `observer` of every link it skips and every failure, and going
/// on past a failure when the observer asks; the first failure is returned all the same.
Error copyTreeWith(CopySteps& steps, std::string_view src, std::string_view dst,
                   CopyObserver& observer);

}  // namespace tovra
