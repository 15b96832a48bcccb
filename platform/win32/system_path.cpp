// Paths from the launcher's UTF-8 texts to the wide form the file API takes.
#include "platform/win32/system_path.h"

#include "base/long_path.h"
#include "platform/win32/wide.h"

namespace tovra::win32 {

std::optional<std::wstring> systemPath(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  return toWideExact(systemPathForm(path));
}

}  // namespace tovra::win32
