// The rules the core applies to what the file system reports: texts of failures, listing
// order, directories made level by level, attributes and whole-file reads.
#include "base/file_system.h"

#include <array>
#include <utility>

#include "base/heap_sort.h"
#include "base/windows_path.h"

namespace tovra {

bool isAbsentError(uint32_t code) {
  return code == kErrorFileNotFound || code == kErrorPathNotFound || code == kErrorBadNetPath;
}

std::string failureMessage(FileSystem& fs, uint32_t code) {
  if (code == kErrorInvalidArgument) return std::string(kInvalidArgument);
  if (code == kErrorShortWrite) return "short write";
  return fs.message(code);
}

Error systemFailure(FileSystem& fs, std::string_view step, std::string_view path, uint32_t code) {
  return Error::failure(pathStepText(step, path, failureMessage(fs, code)));
}

Error statusError(FileSystem& fs, const StatusQuery& query, std::string_view path) {
  return systemFailure(fs, query.step, path, query.errorCode);
}

Result<std::vector<DirectoryEntry>> listSorted(FileSystem& fs, std::string_view path) {
  Listing listing = fs.list(path);
  if (listing.code != 0) return systemFailure(fs, listing.step, path, listing.code);
  std::vector<DirectoryEntry> entries;
  entries.reserve(listing.entries.size());
  for (ListedEntry& listed : listing.entries) {
    const EntryKind kind = classifyEntry(listed.attributes, listed.reparseTag);
    entries.push_back(DirectoryEntry{std::move(listed.name), kind.isDirectory, kind.isLink});
  }
  heapSort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return nameBefore(a.name, b.name);
  });
  return entries;
}

namespace {

// Whether `path` itself is a directory, not a link to one. A reparse point whose tag cannot
// be read is not one.
bool isPlainDirectory(FileSystem& fs, std::string_view path) {
  const SystemResult<ItemAttributes> item = fs.itemAttributes(path);
  if (!item.ok()) return false;
  const bool reparsePoint = (item.value.attributes & kAttributeReparsePoint) != 0;
  if (reparsePoint && !item.value.reparseTag) return false;
  return classifyEntry(item.value.attributes, item.value.reparseTag.value_or(0)).isDirectory;
}

}  // namespace

// - an existing directory, or a link to one: done;
// - an existing item of another kind: "mkdir" with the message of error 3;
// - else the parent (when there is one) first, then the path itself, as written; a failure
//   still counts as done when the path is a directory by then (someone else made it).
// The missing directories are collected going up and made coming down, so a path of many
// missing levels costs no call stack per level.
Error makeDirectories(FileSystem& fs, std::string_view path) {
  std::vector<std::string> missing;
  std::string next(path);
  while (!next.empty()) {
    const StatusQuery query = fs.status(next);
    if (query.status) {
      if (query.status->isDirectory) break;
      return systemFailure(fs, "mkdir", next, kErrorPathNotFound);
    }
    std::string parent = parentPath(next);
    missing.push_back(std::move(next));
    next = std::move(parent);
  }
  for (auto directory = missing.rbegin(); directory != missing.rend(); ++directory) {
    const uint32_t code = fs.makeDirectory(*directory);
    if (code == 0) continue;
    if (code == kErrorInvalidArgument || !isPlainDirectory(fs, *directory)) {
      return systemFailure(fs, "mkdir", *directory, code);
    }
  }
  return {};
}

// Zero would tell the system to leave the attributes as they are, so a set without any is
// written as normal.
uint32_t clearReadOnly(FileSystem& fs, std::string_view path, uint32_t attributes) {
  if ((attributes & kAttributeReadOnly) == 0) return 0;
  const uint32_t rest = attributes & ~kAttributeReadOnly;
  return fs.setAttributes(path, rest == 0 ? kAttributeNormal : rest);
}

Error setPermissions(FileSystem& fs, std::string_view path, uint32_t permissions) {
  constexpr uint32_t kOwnerWrite = 0200;
  const SystemResult<ItemAttributes> item = fs.itemAttributes(path);
  if (!item.ok()) return systemFailure(fs, "chmod", path, item.code);
  const uint32_t attributes = item.value.attributes;
  uint32_t next = (permissions & kOwnerWrite) != 0 ? attributes & ~kAttributeReadOnly
                                                   : attributes | kAttributeReadOnly;
  if (next == 0) next = kAttributeNormal;
  if (const uint32_t code = fs.setAttributes(path, next)) {
    return systemFailure(fs, "chmod", path, code);
  }
  return {};
}

Result<std::string> readRest(FileSystem& fs, OpenFile& file, std::string_view path,
                             size_t sizeHint) {
  // One allocation of the size the file had, read in place; then reads until the end, so a
  // file that grew meanwhile is still read whole and one that shrank ends where it ends.
  std::string bytes(sizeHint, '\0');
  size_t used = 0;
  while (used < bytes.size()) {
    const SystemResult<size_t> got =
        file.read(std::span<char>(bytes.data() + used, bytes.size() - used));
    if (!got.ok()) return systemFailure(fs, "read", path, got.code);
    if (got.value == 0) break;
    used += got.value;
  }
  bytes.resize(used);
  std::array<char, size_t{16} * 1024> more;
  for (;;) {
    const SystemResult<size_t> got = file.read(more);
    if (!got.ok()) return systemFailure(fs, "read", path, got.code);
    if (got.value == 0) return bytes;
    bytes.append(more.data(), got.value);
  }
}

Result<std::string> readWholeFile(FileSystem& fs, std::string_view path) {
  // The system would report a missing directory for an empty path; it names no file at all.
  if (path.empty()) return systemFailure(fs, "open", path, kErrorFileNotFound);
  // The system takes a path up to its first zero: one with a zero would name another file.
  if (path.find('\0') != std::string_view::npos) {
    return systemFailure(fs, "open", path, kErrorInvalidArgument);
  }
  // A directory opens too, and then fails on reading.
  SystemResult<std::unique_ptr<OpenFile>> file = fs.openForReading(path);
  if (!file.ok()) return systemFailure(fs, "open", path, file.code);
  const std::optional<uint64_t> size = file.value->size();
  return readRest(fs, *file.value, path, size ? static_cast<size_t>(*size) : 0);
}

}  // namespace tovra
