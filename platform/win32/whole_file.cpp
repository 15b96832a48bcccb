// Reading a whole file into memory with the file layer's open and read steps.
#include "platform/win32/whole_file.h"

#include <span>

#include "platform/win32/file_io.h"
#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

}  // namespace

Result<std::string> readWholeFile(std::string_view path) {
  // The system would report a missing directory for an empty path; it names no file at all.
  if (path.empty()) return stepError("open", path, ERROR_FILE_NOT_FOUND);
  // A directory opens too, and then fails on reading.
  Result<KernelHandle> file = openForReading(path);
  if (!file.ok()) return file.error();

  // Read until the end, whatever size the file had when it was opened.
  std::string bytes;
  for (;;) {
    const std::size_t used = bytes.size();
    bytes.resize(used + kChunk);
    const Result<std::size_t> got =
        readSome(file.value(), std::span<char>(bytes.data() + used, kChunk), path);
    if (!got.ok()) return got.error();
    bytes.resize(used + got.value());
    if (got.value() == 0) return bytes;
  }
}

}  // namespace tovra::win32
