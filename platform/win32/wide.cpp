// Wide strings are UTF-16 on Windows, so the core's conversions serve unchanged.
#include "platform/win32/wide.h"

#include "base/unicode.h"

namespace tovra::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

std::wstring toWide(std::string_view utf8) {
  const std::u16string utf16 = toUtf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

std::optional<std::wstring> toWideExact(std::string_view utf8) {
  const std::optional<std::u16string> utf16 = toUtf16Exact(utf8);
  if (!utf16) return std::nullopt;
  return std::wstring(utf16->begin(), utf16->end());
}

std::string fromWide(std::wstring_view wide) {
  const std::u16string utf16(wide.begin(), wide.end());
  return toUtf8(utf16);
}

}  // namespace tovra::win32
