// GetFullPathNameW, GetFinalPathNameByHandleW and an invariant upper-casing, for comparing
// paths.
#include "platform/win32/comparable_path.h"

#include <optional>

#include "base/windows_path.h"
#include "platform/win32/open_to_ask.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

// Calls `fill(buffer, size)`, a system call that returns the length it wrote, or the size it
// needs (with its terminating zero) when the buffer is too small, or 0 on failure.
template <typename Fill>
std::wstring grownText(Fill fill) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = fill(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(length);
  }
}

// An absolute path as GetFullPathNameW gives it (backslashes, no "." or ".." elements) in the
// extended-length form, as final paths come: "\\?\C:\...", "\\?\UNC\host\share\...".
std::string extended(const std::string& full) {
  if (full.rfind("\\\\?\\", 0) == 0 || full.rfind("\\\\.\\", 0) == 0) return full;
  if (full.rfind("\\\\", 0) == 0) return "\\\\?\\UNC\\" + full.substr(2);
  return "\\\\?\\" + full;
}

// The system's own name for what the absolute `path` names, links followed; the NT device
// form for a volume without a drive letter.
std::optional<std::string> finalPath(const std::string& path) {
  const std::optional<std::wstring> wide = toWideExact(extended(path));
  if (!wide) return std::nullopt;
  const KernelHandle handle = openToAsk(*wide);
  if (!handle) return std::nullopt;
  for (const DWORD volume : {VOLUME_NAME_DOS, VOLUME_NAME_NT}) {
    const std::wstring text = grownText([&](wchar_t* buffer, DWORD size) {
      return GetFinalPathNameByHandleW(handle.get(), buffer, size, FILE_NAME_NORMALIZED | volume);
    });
    if (!text.empty()) return fromWide(text);
  }
  return std::nullopt;
}

// The absolute `path` without its last element, keeping the root's backslash ("C:\app" ->
// "C:\"); its length, or 0 when only the root is left.
size_t parentLength(const std::string& path) {
  const size_t root = volumeNameLength(path) + 1;
  if (path.size() <= root) return 0;
  const size_t last = path.find_last_of('\\');
  return last == std::string::npos || last < root ? root : last;
}

// File names compare without regard to case by simple upper-casing, which the invariant
// locale gives without any language's special rules.
std::string upperCase(const std::string& text) {
  const std::wstring wide = toWide(text);
  if (wide.empty()) return text;
  std::wstring upper(wide.size(), L'\0');
  const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(),
                                   static_cast<int>(wide.size()), upper.data(),
                                   static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length <= 0) return text;
  upper.resize(static_cast<size_t>(length));
  return fromWide(upper);
}

}  // namespace

std::string comparablePath(std::string_view path) {
  const std::optional<std::wstring> wide = toWideExact(path);
  if (!wide || wide->find(L'\0') != std::wstring::npos) return std::string(path);
  const std::wstring fullWide = grownText([&](wchar_t* buffer, DWORD size) {
    return GetFullPathNameW(wide->c_str(), size, buffer, nullptr);
  });
  if (fullWide.empty()) return std::string(path);
  const std::string full = fromWide(fullWide);

  // The longest part that exists is resolved; nothing below it exists to hold a link.
  for (size_t existing = full.size(); existing > 0;
       existing = parentLength(full.substr(0, existing))) {
    if (const std::optional<std::string> resolved = finalPath(full.substr(0, existing))) {
      return upperCase(*resolved + full.substr(existing));
    }
  }
  return upperCase(extended(full));
}

}  // namespace tovra::win32
