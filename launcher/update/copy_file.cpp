// CopyFile: one pass through one buffer, then flush, then the source's permission bits.
#include "launcher/update/copy_file.h"

#include <array>
#include <optional>
#include <span>
#include <utility>

#include "platform/win32/file_identity.h"
#include "platform/win32/file_io.h"
#include "platform/win32/file_status.h"
#include "platform/win32/system_message.h"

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
  Result<win32::KernelHandle> out = win32::createForWriting(dst);
  if (!out.ok()) return out.error();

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
