// The escapes of double-quoted values that gave control characters, read from the source:
// the decoded text cannot tell the tab that "C:\temp" holds from one written as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovra::conf_check {

struct ControlEscape {
  /// The backslash's line, counted from 1.
  std::size_t line = 0;
  /// The character after the backslash, and the character the escape gave.
  char32_t letter = 0;
  char32_t value = 0;
};

/// The characters of `input` as libyaml reads them, so that its marks index them: UTF-16
/// after the byte order mark FF FE or FE FF, UTF-8 otherwise (after EF BB BF, if there).
std::u32string sourceCharacters(std::string_view input);

/// The escapes that gave control characters (C0, DEL and C1) in the double-quoted scalar
/// whose node begins at character `index` (counted from 0, as libyaml counts them) on line
/// `line` (counted from 1) of `source`, in order. The scalar must be one that libyaml has
/// read.
std::vector<ControlEscape> controlEscapes(std::u32string_view source, std::size_t index,
                                          std::size_t line);

}  // namespace tovra::conf_check
