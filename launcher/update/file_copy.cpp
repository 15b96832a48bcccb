// CopyFile: one pass through one buffer, then flush, then the source's permission bits.
#include "launcher/update/file_copy.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "launcher/update/moved_aside.h"

namespace tovra {
namespace {

constexpr size_t kCopyBufferSize = 32768;

// Another name of the source (a link, a second spelling) would be cut to zero length by the
// destination's open before a byte is read. A cheap probe of the destination comes first: a
// missing destination, the common case of a first copy, ends it with one failed open.
bool isSameFile(FileSystem& fs, OpenFile& source, std::string_view dst) {
  const std::optional<FileIdentity> target = fs.identityOf(dst);
  return target && target == source.identity();
}

// Reads until `buffer` is full or the file ends; the count, or nothing when a read failed.
std::optional<size_t> readFull(OpenFile& file, std::span<char> buffer) {
  size_t filled = 0;
  while (filled < buffer.size()) {
    const SystemResult<size_t> got = file.read(buffer.subspan(filled));
    if (!got.ok()) return std::nullopt;
    if (got.value == 0) break;
    filled += got.value;
  }
  return filled;
}

bool holdSameBytes(OpenFile& a, OpenFile& b) {
  std::vector<char> bufferA(kCopyBufferSize);
  std::vector<char> bufferB(kCopyBufferSize);
  for (;;) {
    const std::optional<size_t> gotA = readFull(a, bufferA);
    const std::optional<size_t> gotB = readFull(b, bufferB);
    if (!gotA || !gotB || *gotA != *gotB) return false;
    if (!std::equal(bufferA.begin(), bufferA.begin() + static_cast<std::ptrdiff_t>(*gotA),
                    bufferB.begin())) {
      return false;
    }
    if (*gotA < kCopyBufferSize) return true;
  }
}

// Windows refuses to open a read-only file for writing, so a read-only copy that an earlier
// roll made, or that an interrupted removal left behind after clearing the staged file's
// attribute, would stop every later roll. The refused destination counts as copied when
// copying could change nothing in its bytes:
// - it is a file with the read-only attribute and neither hidden nor system (those are
//   refused for reasons of their own);
// - it holds exactly the source's bytes, whatever the source's own attribute.
// Nothing is written and no attribute is touched; whatever cannot be checked keeps the refusal.
bool isUnchangedReadOnlyCopy(FileSystem& fs, OpenFile& in, std::string_view dst) {
  SystemResult<std::unique_ptr<OpenFile>> existing = fs.openForReading(dst);
  if (!existing.ok()) return false;
  const std::optional<uint32_t> target = existing.value->attributes();
  constexpr uint32_t kRelevant =
      kAttributeReadOnly | kAttributeHidden | kAttributeSystem | kAttributeDirectory;
  if (!target || (*target & kRelevant) != kAttributeReadOnly) return false;
  return holdSameBytes(in, *existing.value);
}

// The destination open's failure; access denied to a directory reads "is a directory".
Error createFailure(FileSystem& fs, std::string_view dst, const SystemError& error) {
  if (error.code == kErrorAccessDenied) {
    const SystemResult<ItemAttributes> item = fs.itemAttributes(dst);
    if (item.ok() && (item.value.attributes & kAttributeDirectory) != 0) {
      return Error::failure(pathStepText("open", dst, "is a directory"));
    }
  }
  return systemFailure(fs, "open", dst, error);
}

// A write that the system completes only in part is continued; one that reports success
// and takes nothing would be retried for ever.
Error writeAll(FileSystem& fs, OpenFile& out, std::span<const char> bytes, std::string_view dst) {
  while (!bytes.empty()) {
    const SystemResult<size_t> written = out.write(bytes);
    if (!written.ok()) return systemFailure(fs, "write", dst, written.error);
    if (written.value == 0) return systemFailure(fs, "write", dst, {kErrorShortWrite});
    bytes = bytes.subspan(std::min(written.value, bytes.size()));
  }
  return {};
}

// Steps between the opens and the destination's close: copy, flush, permission bits.
Error fill(FileSystem& fs, OpenFile& in, std::string_view src, OpenFile& out,
           std::string_view dst) {
  // On the stack: the copy is a leaf call, and a file costs no allocation.
  std::array<char, kCopyBufferSize> buffer;
  for (;;) {
    const SystemResult<size_t> got = in.read(buffer);
    if (!got.ok()) return systemFailure(fs, "read", src, got.error);
    if (got.value == 0) break;
    if (Error error = writeAll(fs, out, std::span<const char>(buffer.data(), got.value), dst)) {
      return error;
    }
  }
  if (const SystemError flushed = out.flush()) return systemFailure(fs, "sync", dst, flushed);
  const StatusQuery source = fs.status(src);
  if (!source.ok()) return systemFailure(fs, src, source.error);
  return setPermissions(fs, dst, source.value.permissions);
}

Error copy(FileSystem& fs, std::string_view src, std::string_view dst, bool knownDistinct,
           std::string_view asideDir) {
  SystemResult<std::unique_ptr<OpenFile>> in = fs.openForReading(src);
  if (!in.ok()) return systemFailure(fs, "open", src, in.error);
  if (!knownDistinct && isSameFile(fs, *in.value, dst)) {
    return Error::failure(pathStepText("open", dst, "same file as the source"));
  }
  SystemResult<std::unique_ptr<OpenFile>> out =
      createInPlaceOfHeld(fs, dst, asideDir, fs.createForWriting(dst));
  if (!out.ok()) {
    if (out.error.code == kErrorAccessDenied && isUnchangedReadOnlyCopy(fs, *in.value, dst)) {
      return {};
    }
    return createFailure(fs, dst, out.error);
  }

  Error result = fill(fs, *in.value, src, *out.value, dst);
  // The destination closes first, and its failure outweighs everything before it: a file
  // that did not close cleanly may not hold what was written. The source closes on return.
  if (const SystemError closed = out.value->close()) {
    result = systemFailure(fs, "close", dst, closed);
  }
  return result;
}

}  // namespace

Error CopyFile(FileSystem& fs, std::string_view src, std::string_view dst,
               std::string_view asideDir) {
  return copy(fs, src, dst, false, asideDir);
}

Error copyDistinctFile(FileSystem& fs, std::string_view src, std::string_view dst,
                       std::string_view asideDir) {
  return copy(fs, src, dst, true, asideDir);
}

}  // namespace tovra
