// CopyFile: one pass through one buffer, then flush, then the source's permission bits.
#include "launcher/update/copy_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/win32/file_identity.h"
#include "platform/win32/file_io.h"
#include "platform/win32/file_status.h"
#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"

namespace tovra {
namespace {

constexpr size_t kCopyBufferSize = 32768;

// Another name of the source (a link, a second spelling) would be cut to zero length by the
// destination's open before a byte is read. A cheap probe of the destination comes first: a
// missing destination, the common case of a first copy, ends it with one failed open.
bool isSameFile(const win32::KernelHandle& source, std::string_view dst) {
  const std::optional<win32::FileIdentity> target = win32::identityOf(dst);
  return target && target == win32::identityOfHandle(source.get());
}

// Reads until `buffer` is full or the file ends; the count, or nothing when a read failed.
std::optional<size_t> readFull(const win32::KernelHandle& file, std::span<char> buffer) {
  size_t filled = 0;
  while (filled < buffer.size()) {
    const Result<size_t> got = win32::readSome(file, buffer.subspan(filled), "");
    if (!got.ok()) return std::nullopt;
    if (got.value() == 0) break;
    filled += got.value();
  }
  return filled;
}

bool holdSameBytes(const win32::KernelHandle& a, const win32::KernelHandle& b) {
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

// Windows refuses to open a read-only file for writing, so the copy of a read-only file that
// an earlier, interrupted roll made would stop every later roll. The refused destination
// counts as copied when copying could change nothing in it:
// - it is a file with the read-only attribute and neither hidden nor system (those are
//   refused for reasons of their own);
// - the source has the read-only attribute too;
// - both hold the same bytes.
// Nothing is written and no attribute is touched; whatever cannot be checked keeps the refusal.
bool isUnchangedReadOnlyCopy(const win32::KernelHandle& in, std::string_view dst) {
  const Result<win32::KernelHandle> existing = win32::openForReading(dst);
  if (!existing.ok()) return false;
  const std::optional<uint32_t> target = win32::attributesOf(existing.value());
  const std::optional<uint32_t> source = win32::attributesOf(in);
  constexpr uint32_t kRelevant = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  if (!target || !source || (*target & kRelevant) != FILE_ATTRIBUTE_READONLY ||
      (*source & FILE_ATTRIBUTE_READONLY) == 0) {
    return false;
  }
  return holdSameBytes(in, existing.value());
}

// Steps between the opens and the destination's close: copy, flush, permission bits.
Error fill(const win32::KernelHandle& in, std::string_view src, const win32::KernelHandle& out,
           std::string_view dst) {
  // On the stack: the copy is a leaf call, and a file costs no allocation.
  std::array<char, kCopyBufferSize> buffer;
  for (;;) {
    Result<size_t> got = win32::readSome(in, buffer, src);
    if (!got.ok()) return got.error();
    if (got.value() == 0) break;
    if (Error error =
            win32::writeAll(out, std::span<const char>(buffer.data(), got.value()), dst)) {
      return error;
    }
  }
  if (Error error = win32::flushToDisk(out, dst)) return error;
  const win32::StatusQuery source = win32::statusOf(src);
  if (!source.status) return source.error;
  return win32::setPermissions(dst, source.status->permissions);
}

Error copy(std::string_view src, std::string_view dst, bool knownDistinct) {
  Result<win32::KernelHandle> in = win32::openForReading(src);
  if (!in.ok()) return in.error();
  if (!knownDistinct && isSameFile(in.value(), dst)) {
    return win32::stepError("open", dst, "same file as the source");
  }
  uint32_t refusal = 0;
  Result<win32::KernelHandle> out = win32::createForWriting(dst, &refusal);
  if (!out.ok()) {
    if (refusal == ERROR_ACCESS_DENIED && isUnchangedReadOnlyCopy(in.value(), dst)) return {};
    return out.error();
  }

  Error result = fill(in.value(), src, out.value(), dst);
  // The destination closes first, and its failure outweighs everything before it: a file
  // that did not close cleanly may not hold what was written. The source closes on return.
  if (Error closed = win32::closeFile(out.value(), dst)) result = std::move(closed);
  return result;
}

}  // namespace

Error CopyFile(std::string_view src, std::string_view dst) { return copy(src, dst, false); }

Error copyDistinctFile(std::string_view src, std::string_view dst) { return copy(src, dst, true); }

}  // namespace tovra
