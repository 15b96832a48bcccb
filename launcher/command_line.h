// Command lines in the Windows convention: the launcher's own split, and the encoding of words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovra {

/// Splits a process command line into its words, UTF-8; the rules are listed above the code.
/// Word 0 is split by the same rules as every other word.
std::vector<std::string> splitCommandLine(std::u16string_view line);

/// Encodes `words` so that a program splitting its command line by the Windows convention
/// (`CommandLineToArgvW`) gets them back; one blank between words. Word 0 is written as
/// Windows reads a program name, with no escapes.
std::string buildCommandLine(const std::vector<std::string>& words);

}  // namespace tovra
