// The system's own words for a Windows error code, and error values built on them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace tovra::win32 {

/// Windows' message for `code`: US English first, else the system's default language, line
/// breaks at its end removed; "winapi error #N" when the system has neither.
std::string systemMessage(uint32_t code);

/// The error of a failed step: "word path: message".
Error stepError(std::string_view word, std::string_view path, uint32_t code);

/// The same shape with a message of our own in place of the system's.
Error stepError(std::string_view word, std::string_view path, std::string_view message);

}  // namespace tovra::win32
