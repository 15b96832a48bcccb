// Reading a double-quoted scalar's source again for the escapes that gave control characters.
//
// Between a node's first mark and its opening quote stand only its anchor and tag (neither
// can hold '"' or '#'), blanks, line breaks and comments, so the first '"' outside a comment
// opens the scalar. Inside it:
// - "\" and a line break is an escaped line break;
// - "\" and any other character is an escape; "\x", "\u" and "\U" take 2, 4 and 8 hex digits;
// - '"' closes the scalar;
// - lines are counted as libyaml counts them: CR LF once; CR, LF, NEL, LS and PS each once.
#include "conf_check/control_escapes.h"

#include "base/unicode.h"

namespace tovra::conf_check {
namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

bool isBreak(char32_t c) {
  return c == '\r' || c == '\n' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

char32_t hexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

/// What a one-letter escape gives, for the letters that give a control character.
char32_t controlEscape(char32_t letter) {
  switch (letter) {
    case '0':
      return 0;
    case 'a':
      return 0x07;
    case 'b':
      return 0x08;
    case 't':
    case '\t':
      return 0x09;
    case 'n':
      return 0x0A;
    case 'v':
      return 0x0B;
    case 'f':
      return 0x0C;
    case 'r':
      return 0x0D;
    case 'e':
      return 0x1B;
    case 'N':
      return 0x85;
    default:
      return kNoCharacter;
  }
}

}  // namespace

std::u32string sourceCharacters(std::string_view input) {
  const auto byte = [&](std::size_t i) { return static_cast<char16_t>(input[i] & 0xFF); };
  std::u16string units;
  if (input.size() >= 2 &&
      ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
    const bool little = byte(0) == 0xFF;
    for (std::size_t i = 2; i + 1 < input.size(); i += 2) {
      units.push_back(little ? static_cast<char16_t>(byte(i + 1) << 8 | byte(i))
                             : static_cast<char16_t>(byte(i) << 8 | byte(i + 1)));
    }
  } else {
    if (input.substr(0, 3) == "\xEF\xBB\xBF") input.remove_prefix(3);
    units = toUtf16(input);
  }
  std::u32string characters;
  characters.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    characters.push_back(c);
  }
  return characters;
}

std::vector<ControlEscape> controlEscapes(std::u32string_view source, std::size_t index,
                                          std::size_t line) {
  std::size_t at = index;
  // The character at `at`, stepped over; a line break counts as libyaml counts it.
  const auto step = [&] {
    const char32_t c = source[at++];
    if (c == '\r' && at < source.size() && source[at] == '\n') ++at;
    if (isBreak(c)) ++line;
    return c;
  };
  std::vector<ControlEscape> found;
  for (bool inComment = false;;) {
    if (at >= source.size()) return found;
    const char32_t c = step();
    if (isBreak(c)) {
      inComment = false;
    } else if (c == '#') {
      inComment = true;
    } else if (c == '"' && !inComment) {
      break;
    }
  }
  while (at < source.size()) {
    const std::size_t backslashLine = line;
    const char32_t c = step();
    if (c == '"') break;
    // An escaped line break is stepped over as a line break.
    if (c != '\\' || at >= source.size() || isBreak(source[at])) continue;
    const char32_t letter = source[at++];
    const int digits = letter == 'x' ? 2 : letter == 'u' ? 4 : letter == 'U' ? 8 : 0;
    char32_t value = digits > 0 ? 0 : controlEscape(letter);
    for (int i = 0; i < digits && at < source.size(); ++i) {
      value = (value << 4) | hexDigit(source[at++]);
    }
    if (isControl(value)) found.push_back({backslashLine, letter, value});
  }
  return found;
}

}  // namespace tovra::conf_check
