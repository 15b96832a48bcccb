// UTF-8 texts handed to the system as wide strings and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovra::win32 {

/// The UTF-16 form of a UTF-8 text for display: malformed sequences show as U+FFFD.
std::wstring toWide(std::string_view utf8);

/// The exact UTF-16 form of a UTF-8 text, for anything the system acts on (paths, command
/// lines); nothing when the text is not valid UTF-8, which the caller reports as
/// "invalid argument" rather than name another file.
std::optional<std::wstring> toWideExact(std::string_view utf8);

/// The UTF-8 form of a wide text from the system; unpaired surrogates keep a form of their
/// own (base/unicode.h).
std::string fromWide(std::wstring_view wide);

}  // namespace tovra::win32
