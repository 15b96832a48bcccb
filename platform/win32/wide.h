// UTF-8 texts handed to the system as wide strings and back.
#pragma once

#include <string>
#include <string_view>

namespace tovra::win32 {

/// The UTF-16 form of a UTF-8 text, as the wide-character API takes it.
std::wstring toWide(std::string_view utf8);

/// The UTF-8 form of a wide text from the system.
std::string fromWide(std::wstring_view wide);

}  // namespace tovra::win32
