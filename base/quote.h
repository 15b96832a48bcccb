// Quoting of texts inside error messages: paths and mapping keys between double quotes.
#pragma once

#include <string>
#include <string_view>

namespace tovra {

/// `text` between double quotes, escaped so that every byte can be read back:
/// - `"` and `\` get a backslash in front;
/// - printable characters (non-ASCII letters included) stand as they are;
/// - BEL, BS, FF, LF, CR, TAB, VT become \a \b \f \n \r \t \v;
/// - other control characters below U+0080, and bytes that are not valid UTF-8, become \xhh;
/// - any other character that is not printable becomes \uhhhh, or \Uhhhhhhhh above U+FFFF.
/// Hexadecimal digits are lower case.
std::string quoted(std::string_view text);

/// `text` as it is, except that what `quoted` escapes as not printable is escaped by its
/// number alone (\xhh, \uhhhh, \Uhhhhhhhh), so that a tab never reads as the "\t" of a
/// Windows path; `"` and `\` stand as they are.
std::string shownUnquoted(std::string_view text);

/// shownUnquoted line by line: the line feeds that end and part a tool's lines stay, and
/// every other control character is escaped, so that no name or word a tool echoes can
/// act on a terminal.
std::string shownLines(std::string_view text);

}  // namespace tovra
