// Whether a program that splits the ANSI form of its command line gets the words it was given.
#include "launcher/ansi_arguments.h"

#include <cstdint>
#include <optional>

#include "base/unicode.h"

namespace tovra {
namespace {

// The characters that split and quote a command line.
bool isSplitting(char c) { return c == '"' || c == '\\' || c == ' ' || c == '\t'; }

}  // namespace

// Windows makes the ANSI command line (GetCommandLineA, which java.exe splits) from the
// Unicode one character by character, each character the code page lacks replaced by its
// best fit: fullwidth U+FF02 becomes '"' and U+FF3C '\' in code page 1252. Such a character
// must not come out as a splitting character; "?" or any other replacement only changes the
// word it stands in. ASCII characters are themselves in every ANSI code page, so only the
// others are converted, one at a time, each on its own.
bool passesExactlyInAnsi(std::string_view word, AnsiConversion toAnsi) {
  for (size_t pos = 0; pos < word.size();) {
    size_t end = pos + 1;
    if (static_cast<uint8_t>(word[pos]) < 0x80) {
      pos = end;
      continue;
    }
    while (end < word.size() && (static_cast<uint8_t>(word[end]) & 0xC0) == 0x80) ++end;
    const std::optional<std::u16string> character = toUtf16Exact(word.substr(pos, end - pos));
    if (character) {
      const std::string ansi = toAnsi(*character);
      if (ansi.size() == 1 && isSplitting(ansi[0])) return false;
    }
    pos = end;
  }
  return true;
}

bool passesInEveryAnsiCodePage(std::string_view word) {
  for (const char c : word) {
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace tovra
