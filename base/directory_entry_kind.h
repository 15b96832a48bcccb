// Directory entries as the tree walks see them: their kind, from the attributes and reparse
// tag the system lists them with, their file numbers, and the order a tree copy visits them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovra {

/// The attribute and reparse tag values of the Windows file system.
inline constexpr uint32_t kAttributeDirectory = 0x10;          // FILE_ATTRIBUTE_DIRECTORY
inline constexpr uint32_t kAttributeReparsePoint = 0x400;      // FILE_ATTRIBUTE_REPARSE_POINT
inline constexpr uint32_t kReparseTagSymlink = 0xA000000C;     // IO_REPARSE_TAG_SYMLINK
inline constexpr uint32_t kReparseTagMountPoint = 0xA0000003;  // IO_REPARSE_TAG_MOUNT_POINT
/// The bit of a tag whose reparse point stands for another file (IsReparseTagNameSurrogate).
inline constexpr uint32_t kReparseTagNameSurrogate = 0x20000000;

struct EntryKind {
  bool isDirectory = false;
  bool isLink = false;
  bool operator==(const EntryKind&) const = default;
};

/// - a link: a reparse point whose tag is a name surrogate, which stands for another file
///   (symbolic links to files or directories, directory junctions, and the like), or one of
///   the reserved tags 0 and 1, which no file system driver owns (Wine gives its Unix links
///   tag 0);
/// - a directory: the directory attribute and not a link;
/// - a reparse point with any other tag counts by its directory attribute alone.
/// An entry is never both.
EntryKind classifyEntry(uint32_t attributes, uint32_t reparseTag);

/// An entry of a directory listing: its name (UTF-8) and its kind.
struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
  bool isLink = false;
};

/// An entry's file number within its volume, as one pass over its directory gives it; two
/// names in one volume with the same number name the same file.
struct EntryIdentity {
  std::string name;
  uint64_t fileId = 0;
  bool isReparsePoint = false;
};

/// Whether `a` comes before `b`: byte by byte as unsigned UTF-8 bytes, a prefix first. So
/// "B.txt" < "Z" < "_x" < "a.txt" < "\xC3\xA9".
bool nameBefore(std::string_view a, std::string_view b);

}  // namespace tovra
