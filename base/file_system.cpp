// The rules the core applies to what the file system reports: texts of failures, listing
// order, directories made level by level, attributes and whole-file reads.
#include "base/file_system.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/windows_path.h"

namespace tovra {

FileStatus statusFor(uint32_t attributes) {
  FileStatus status;
  status.isDirectory = (attributes & kAttributeDirectory) != 0;
  status.permissions =
      (attributes & kAttributeReadOnly) != 0 ? kReadOnlyPermissions : kWritablePermissions;
  if (status.isDirectory) status.permissions |= kDirectoryPermissions;
  return status;
}

std::string failureMessage(FileReader& fs, const SystemError& error) {
  if (error.code == kErrorInvalidArgument) return std::string(kInvalidArgument);
  if (error.code == kErrorShortWrite) return "short write";
  return fs.message(error);
}

Error systemFailure(FileReader& fs, std::string_view step, std::string_view path,
                    const SystemError& error) {
  return Error::failure(pathStepText(step, path, failureMessage(fs, error)));
}

Error systemFailure(FileReader& fs, std::string_view path, const SystemError& error) {
  return systemFailure(fs, error.step, path, error);
}

Result<std::vector<DirectoryEntry>> listSorted(FileReader& fs, std::string_view path) {
  Listing listing = fs.list(path);
  if (!listing.ok()) return systemFailure(fs, path, listing.error);
  std::vector<DirectoryEntry> entries;
  entries.reserve(listing.value.size());
  for (ListedEntry& listed : listing.value) {
    const EntryKind kind = classifyEntry(listed.attributes, listed.reparseTag);
    entries.push_back(DirectoryEntry{std::move(listed.name), kind.isDirectory, kind.isLink});
  }
  std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return nameBefore(a.name, b.name);
  });
  return entries;
}

EntryKind classifyItem(const ItemAttributes& item) {
  if ((item.attributes & kAttributeReparsePoint) != 0 && !item.reparseTag) {
    return EntryKind{false, true};
  }
  return classifyEntry(item.attributes, item.reparseTag.value_or(0));
}

namespace {

// Whether `path` itself is a directory, not a link to one.
bool isPlainDirectory(FileSystem& fs, std::string_view path) {
  const SystemResult<ItemAttributes> item = fs.itemAttributes(path);
  return item.ok() && classifyItem(item.value).isDirectory;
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
  std::string above;  // the text `next` names once it is above `path`
  std::string_view next = path;
  while (!next.empty()) {
    const StatusQuery query = fs.status(next);
    if (query.ok()) {
      if (query.value.isDirectory) break;
      return systemFailure(fs, "mkdir", next, {kErrorPathNotFound});
    }
    std::string parent = parentPath(next);
    missing.emplace_back(next);
    above = std::move(parent);
    next = above;
  }
  for (auto directory = missing.rbegin(); directory != missing.rend(); ++directory) {
    const SystemError made = fs.makeDirectory(*directory);
    if (!made) continue;
    if (made.code == kErrorInvalidArgument || !isPlainDirectory(fs, *directory)) {
      return systemFailure(fs, "mkdir", *directory, made);
    }
  }
  return {};
}

// Zero would tell the system to leave the attributes as they are, so a set without any is
// written as normal.
SystemError clearReadOnly(FileSystem& fs, std::string_view path, uint32_t attributes) {
  if ((attributes & kAttributeReadOnly) == 0) return {};
  const uint32_t rest = attributes & ~kAttributeReadOnly;
  return fs.setAttributes(path, rest == 0 ? kAttributeNormal : rest);
}

Error setPermissions(FileSystem& fs, std::string_view path, uint32_t permissions) {
  constexpr uint32_t kOwnerWrite = 0200;
  const SystemResult<ItemAttributes> item = fs.itemAttributes(path);
  if (!item.ok()) return systemFailure(fs, "chmod", path, item.error);
  const uint32_t attributes = item.value.attributes;
  uint32_t next = (permissions & kOwnerWrite) != 0 ? attributes & ~kAttributeReadOnly
                                                   : attributes | kAttributeReadOnly;
  if (next == 0) next = kAttributeNormal;
  if (const SystemError set = fs.setAttributes(path, next)) {
    return systemFailure(fs, "chmod", path, set);
  }
  return {};
}

Result<std::optional<std::string>> readRest(FileReader& fs, OpenFile& file, std::string_view path,
                                            size_t sizeHint, size_t maxBytes) {
  // One allocation of the size the file had, read in place; then reads until the end, so a
  // file that grew meanwhile is still read whole and one that shrank ends where it ends.
  std::string bytes(std::min(sizeHint, maxBytes), '\0');
  size_t used = 0;
  while (used < bytes.size()) {
    const SystemResult<size_t> got =
        file.read(std::span<char>(bytes.data() + used, bytes.size() - used));
    if (!got.ok()) return systemFailure(fs, "read", path, got.error);
    if (got.value == 0) break;
    used += got.value;
  }
  bytes.resize(used);
  std::array<char, size_t{16} * 1024> more;
  for (;;) {
    const SystemResult<size_t> got = file.read(more);
    if (!got.ok()) return systemFailure(fs, "read", path, got.error);
    if (got.value == 0) return std::optional(std::move(bytes));
    bytes.append(more.data(), got.value);
    if (bytes.size() > maxBytes) return std::optional<std::string>();
  }
}

Result<std::optional<std::string>> readWholeFile(FileReader& fs, std::string_view path,
                                                 size_t maxBytes) {
  // The system would report a missing directory for an empty path; it names no file at all.
  if (path.empty()) return systemFailure(fs, "open", path, {kErrorFileNotFound});
  // The system takes a path up to its first zero: one with a zero would name another file.
  if (path.find('\0') != std::string_view::npos) {
    return systemFailure(fs, "open", path, {kErrorInvalidArgument});
  }
  // A directory opens too, and then fails on reading.
  SystemResult<std::unique_ptr<OpenFile>> file = fs.openForReading(path);
  if (!file.ok()) return systemFailure(fs, "open", path, file.error);
  const std::optional<uint64_t> size = file.value->size();
  if (size && *size > maxBytes) return std::optional<std::string>();
  return readRest(fs, *file.value, path, size ? static_cast<size_t>(*size) : 0, maxBytes);
}

}  // namespace tovra
