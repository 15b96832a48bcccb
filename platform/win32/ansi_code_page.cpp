// Texts in the system's ANSI code page, the form a program reading GetCommandLineA gets.
#include "platform/win32/ansi_code_page.h"

#include <limits>

#include "platform/win32/windows_api.h"

namespace tovra::win32 {

std::string ansiForm(std::u16string_view text) {
  if (text.empty() || text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int units = static_cast<int>(text.size());
  // Default flags, as the system itself converts the command line: best fit included.
  const int length = WideCharToMultiByte(CP_ACP, 0, wide, units, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string out(static_cast<size_t>(length), '\0');
  const int written =
      WideCharToMultiByte(CP_ACP, 0, wide, units, out.data(), length, nullptr, nullptr);
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return out;
}

}  // namespace tovra::win32
