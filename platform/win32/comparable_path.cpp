// GetFullPathNameW and an invariant upper-casing, for comparing paths.
#include "platform/win32/comparable_path.h"

#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

std::wstring fullPathName(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return {};
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);  // the size needed, with its terminating zero
  }
}

// File names compare without regard to case by simple upper-casing, which the invariant
// locale gives without any language's special rules.
std::wstring upperCase(const std::wstring& text) {
  if (text.empty()) return text;
  std::wstring upper(text.size(), L'\0');
  const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(),
                                   static_cast<int>(text.size()), upper.data(),
                                   static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length <= 0) return text;
  upper.resize(static_cast<size_t>(length));
  return upper;
}

}  // namespace

std::string comparablePath(std::string_view path) {
  const std::optional<std::wstring> wide = toWideExact(path);
  if (!wide || wide->find(L'\0') != std::wstring::npos) return std::string(path);
  const std::wstring full = fullPathName(*wide);
  if (full.empty()) return std::string(path);
  return fromWide(upperCase(full));
}

}  // namespace tovra::win32
