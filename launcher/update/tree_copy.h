// Copying a directory tree onto another directory, merging it there: the walk and every rule
// it follows, over the file system.
#pragma once

#include <string_view>

#include "base/error.h"
#include "base/file_system.h"

namespace tovra {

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

/// Copies the tree `src` onto `dst`, both cleaned first, every error text holding the cleaned
/// forms:
/// - `src` must be a directory ("source is not a directory" otherwise);
/// - every destination directory, the top one and each below it, is refused with
///   "destination is inside the source" when its location is the source's or lies inside
///   it (links and junctions followed), before it is made;
/// - depth first, in the order of the entries' UTF-8 bytes: a name that is not one plain
///   path element is refused (checkEntryName), a link is skipped, a directory is made (with
///   its missing parents) and copied in full, a file is copied with CopyFile, replacing a
///   file of the same relative path; everything else in `dst` stays;
/// - whether a destination file may be its own source under another name is asked once per
///   directory pair (IdentitySnapshot), and file by file only where that cannot tell;
/// - the first failure ends the copy and is returned unchanged.
/// The walk keeps its own stack, so the depth of the tree costs no call stack.
Error CopyDir(FileSystem& fs, std::string_view src, std::string_view dst);

/// The roll's walk: a destination file that a running program's image holds is moved aside
/// into `asideDir` and written anew (createInPlaceOfHeld).
Error CopyDir(FileSystem& fs, std::string_view src, std::string_view dst,
              std::string_view asideDir);

/// The same walk, telling `observer` of every link it skips and every failure, and going
/// on past a failure when the observer asks; the first failure is returned all the same.
Error CopyDir(FileSystem& fs, std::string_view src, std::string_view dst, CopyObserver& observer);

}  // namespace tovra
