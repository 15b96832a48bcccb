// The system's own words for a Windows error code.
#pragma once

#include <cstdint>
#include <string>

namespace tovra::win32 {

/// Windows' message for `code`: US English first, else the system's default language, line
/// breaks at its end removed; "winapi error #N" when the system has neither.
std::string systemMessage(uint32_t code);

}  // namespace tovra::win32
