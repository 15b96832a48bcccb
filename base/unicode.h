// UTF-8 and UTF-16 conversions: the launcher holds UTF-8 text and the system takes UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace tovra {

/// Converts UTF-8 to UTF-16; each malformed byte becomes U+FFFD, as the system's own
/// conversion does, so every text has a well-defined form.
std::u16string toUtf16(std::string_view utf8);

/// Converts UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view utf16);

/// Appends the UTF-8 form of one code point (at most U+10FFFF, no surrogate).
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace tovra
