// Reading a whole file into memory with the file layer's open and read steps.
#include "platform/win32/whole_file.h"

#include <array>
#include <span>

#include "platform/win32/file_io.h"
#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

// The size the file has now, as a first guess: 0 for what has no size (a directory, a
// device, a pipe), which is then read like a file that grew.
size_t sizeHint(const KernelHandle& file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0) return 0;
  return static_cast<size_t>(size.QuadPart);
}

}  // namespace

Result<std::optional<std::string>> readWholeFile(std::string_view path, std::size_t maxBytes) {
  // The system would report a missing directory for an empty path; it names no file at all.
  if (path.empty()) return stepError("open", path, ERROR_FILE_NOT_FOUND);
  // A directory opens too, and then fails on reading.
  Result<KernelHandle> file = openForReading(path);
  if (!file.ok()) return file.error();

  // One allocation of the size the file has, read in place; then reads until the end, so a
  // file that grew meanwhile is still read whole and one that shrank ends where it ends.
  const size_t size = sizeHint(file.value());
  if (size > maxBytes) return std::optional<std::string>();
  std::string bytes(size, '\0');
  size_t used = 0;
  while (used < bytes.size()) {
    const Result<size_t> got =
        readSome(file.value(), std::span<char>(bytes.data() + used, bytes.size() - used), path);
    if (!got.ok()) return got.error();
    if (got.value() == 0) break;
    used += got.value();
  }
  bytes.resize(used);
  // The read that finds the end, and whatever came after the size the file had.
  std::array<char, size_t{16} * 1024> more;
  for (;;) {
    const Result<size_t> got = readSome(file.value(), more, path);
    if (!got.ok()) return got.error();
    if (got.value() == 0) return std::optional(std::move(bytes));
    bytes.append(more.data(), got.value());
    if (bytes.size() > maxBytes) return std::optional<std::string>();
  }
}

}  // namespace tovra::win32
