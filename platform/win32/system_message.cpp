// FormatMessageW in one place.
#include "platform/win32/system_message.h"

#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

// FormatMessageW allocates the text with LocalAlloc when asked to; this frees it on every path.
struct LocalText {
  wchar_t* text = nullptr;
  LocalText() = default;
  LocalText(const LocalText&) = delete;
  LocalText& operator=(const LocalText&) = delete;
  ~LocalText() { LocalFree(text); }
};

bool lookUp(uint32_t code, DWORD language, std::string& out) {
  LocalText buffer;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, language, reinterpret_cast<wchar_t*>(&buffer.text), 0, nullptr);
  if (length == 0 || buffer.text == nullptr) return false;
  std::wstring_view text(buffer.text, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.remove_suffix(1);
  out = fromWide(text);
  return true;
}

}  // namespace

std::string systemMessage(uint32_t code) {
  std::string message;
  if (lookUp(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), message)) return message;
  if (lookUp(code, 0, message)) return message;
  return "winapi error #" + std::to_string(code);
}

}  // namespace tovra::win32
