// Real temporary trees for the tests of the file layer and the copies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovra::testing {

/// A fresh directory under the system's temporary folder, removed with everything in it
/// (read-only items too) when the owner goes.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  /// The directory's absolute path, with backslashes and no separator at its end.
  const std::string& path() const { return path_; }
  /// `path()`, a backslash and `relative`.
  std::string operator/(std::string_view relative) const;

 private:
  std::string path_;
};

/// Makes `path` the current directory for the owner's lifetime, and the old one again after.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& path);
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;
  ~CurrentDirectory();

 private:
  std::wstring old_;
};

/// Writes `bytes` to a new or truncated file; false when the system refused.
bool writeFile(const std::string& path, std::string_view bytes);
/// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
/// Makes one directory; false when the system refused.
bool makeDirectory(const std::string& path);
/// Whether the path names an existing item / an existing directory.
bool exists(const std::string& path);
bool isDirectory(const std::string& path);
/// The FILE_ATTRIBUTE_* bits of an item, or nothing when it is missing.
std::optional<uint32_t> attributesOf(const std::string& path);
/// Sets or clears the read-only attribute; false when the system refused.
bool setReadOnly(const std::string& path, bool readOnly);
/// Removes a tree, clearing read-only attributes on the way. Links and junctions are deleted
/// as themselves and never entered; a link that the system can only open as its target is
/// left where it is, so that nothing a link leads to is ever removed.
void removeTree(const std::string& path);

/// Symbolic links made on the Linux side under Wine, as a user there makes them with
/// `ln -s`: Wine shows one to a directory as a reparse point with tag 0, and one to a file as
/// the file it leads to. Each is removed with `rm` when the owner goes, since no Windows call
/// removes such a link itself (Wine's deletions reach its target); own one after the tree
/// that holds the links, so that they go first.
class UnixLinks {
 public:
  /// Whether the tests run under Wine, where such links can be made.
  static bool available();

  UnixLinks() = default;
  UnixLinks(const UnixLinks&) = delete;
  UnixLinks& operator=(const UnixLinks&) = delete;
  ~UnixLinks();

  /// Makes the link `link` (a Windows path) to `target`, a Unix path taken from the link's
  /// directory; true when it is there and leads to an existing item.
  bool make(const std::string& link, const std::string& target);

 private:
  std::vector<std::string> links_;
};

}  // namespace tovra::testing
