// UTF-8 and UTF-16 conversions: the launcher holds UTF-8 text and the system takes UTF-16.
//
// Texts from the system may hold unpaired surrogates, which UTF-8 cannot express. They are
// kept in their three-byte form (as WTF-8 does), so that such a text is never silently turned
// into another one: handed back to the system it fails to convert exactly, and printed it
// shows U+FFFD.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovra {

/// One UTF-8 sequence: its code point and its length in bytes. A malformed byte is an
/// invalid sequence of one byte (U+FFFD), so decoding always makes progress; a kept
/// surrogate is one invalid sequence of three bytes, whose code point is U+FFFD too.
struct Utf8Sequence {
  char32_t codePoint = 0xFFFD;
  size_t length = 1;
  bool valid = false;
};

/// The strict UTF-8 sequence at the start of `utf8` (not empty): no overlong form, no
/// surrogate, nothing above U+10FFFF. The one decoder of UTF-8 in the tree.
Utf8Sequence decodeUtf8(std::string_view utf8);

/// Converts UTF-8 to UTF-16 for display; each malformed sequence becomes one U+FFFD.
std::u16string toUtf16(std::string_view utf8);

/// Converts UTF-8 to UTF-16 exactly; nothing when `utf8` is not valid UTF-8 (a kept
/// surrogate included), since any replacement would name another text.
std::optional<std::u16string> toUtf16Exact(std::string_view utf8);

/// The number of UTF-16 units that valid UTF-8 `utf8` converts to.
size_t utf16Length(std::string_view utf8);

/// Converts UTF-16 to UTF-8; an unpaired surrogate is kept in its three-byte form.
std::string toUtf8(std::u16string_view utf16);

/// `text` with every kept surrogate written as U+FFFD and all other bytes as they are: the
/// form in which the launcher's lines go out.
std::string withSurrogatesReplaced(std::string_view text);

/// Appends the UTF-8 form of one code point up to U+10FFFF; a surrogate gets its
/// three-byte form.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace tovra
