// Console output goes through WriteConsoleW; a console ignores the bytes' encoding otherwise.
#include "platform/win32/standard_output.h"

#include <limits>

#include "base/unicode.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {

StandardOutput StandardOutput::take() { return of(STD_OUTPUT_HANDLE); }

StandardOutput StandardOutput::takeError() { return of(STD_ERROR_HANDLE); }

StandardOutput StandardOutput::of(unsigned long which) {
  StandardOutput out;
  out.handle_ = GetStdHandle(which);
  DWORD mode = 0;
  out.console_ = out.handle_ != nullptr && out.handle_ != INVALID_HANDLE_VALUE &&
                 GetConsoleMode(out.handle_, &mode) != FALSE;
  return out;
}

StandardOutput::Prepared StandardOutput::prepare(std::string_view text) const {
  Prepared prepared;
  if (console_) {
    prepared.wide = toWide(text);
  } else {
    // A kept surrogate (base/unicode.h) goes out as U+FFFD, the character it shows as.
    prepared.bytes = withSurrogatesReplaced(text);
  }
  return prepared;
}

bool StandardOutput::write(const Prepared& text) const noexcept {
  if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  if (console_) {
    if (text.wide.empty()) return true;
    if (text.wide.size() > std::numeric_limits<DWORD>::max()) return false;
    return WriteConsoleW(handle_, text.wide.data(), static_cast<DWORD>(text.wide.size()), &written,
                         nullptr) != FALSE &&
           written == text.wide.size();
  }
  if (text.bytes.empty()) return true;
  if (text.bytes.size() > std::numeric_limits<DWORD>::max()) return false;
  return WriteFile(handle_, text.bytes.data(), static_cast<DWORD>(text.bytes.size()), &written,
                   nullptr) != FALSE &&
         written == text.bytes.size();
}

}  // namespace tovra::win32
