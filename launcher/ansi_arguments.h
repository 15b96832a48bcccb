// Whether a program that splits the ANSI form of its command line gets the words it was given.
#pragma once

#include <string>
#include <string_view>

namespace tovra {

/// The ANSI code page's form of a text, as WideCharToMultiByte(CP_ACP, 0, ...) gives it: a
/// character the code page lacks comes out as its "best fit" or as "?".
using AnsiConversion = std::string (*)(std::u16string_view text);

/// False when a character of `word` (valid UTF-8) other than a double quote, a backslash, a
/// blank or a tab comes out of `toAnsi` as one of those four, which would move the word
/// boundaries of the ANSI command line; any other loss stays inside the word.
bool passesExactlyInAnsi(std::string_view word, AnsiConversion toAnsi);

/// True for a word that passesExactlyInAnsi accepts whatever the code page: ASCII alone.
bool passesInEveryAnsiCodePage(std::string_view word);

}  // namespace tovra
