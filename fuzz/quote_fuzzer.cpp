// Feeds any bytes to the quoting of texts in error messages: the result is valid UTF-8 that
// shows no control, format or separator character as it is, escapes nothing it need not, and
// reads back into exactly the bytes that went in.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/quote.h"
#include "base/unicode.h"
#include "fuzz/fuzz_check.h"

namespace {

using tovra::fuzz::require;

// The code point of the well-formed UTF-8 sequence at the start of `text` and its length;
// length 0 when there is none (a stray or missing continuation byte, an overlong form, a
// surrogate, a value above U+10FFFF).
struct Sequence {
  char32_t codePoint = 0;
  std::size_t length = 0;
};

Sequence sequenceAt(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text.empty()) return {};
  if (byte(0) < 0x80) return {byte(0), 1};
  std::size_t length = 0;
  if ((byte(0) & 0xE0) == 0xC0) {
    length = 2;
  } else if ((byte(0) & 0xF0) == 0xE0) {
    length = 3;
  } else if ((byte(0) & 0xF8) == 0xF0) {
    length = 4;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  char32_t cp = byte(0) & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (byte(i) & 0x3Fu);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, length};
}

// Characters that must never stand in an error text as they are: controls, the separators
// of lines and paragraphs, blanks other than the ASCII one, the invisible format characters
// (bidirectional overrides among them), private use and the two non-characters of the BMP.
bool mustBeEscaped(char32_t cp) {
  const auto in = [cp](char32_t first, char32_t last) { return cp >= first && cp <= last; };
  return cp < 0x20 || in(0x7F, 0xA0) || cp == 0xAD || cp == 0x61C || cp == 0x1680 ||
         in(0x2000, 0x200F) || in(0x2028, 0x202F) || in(0x205F, 0x2064) || in(0x2066, 0x206F) ||
         cp == 0x3000 || in(0xE000, 0xF8FF) || cp == 0xFEFF || in(0xFFF9, 0xFFFB) ||
         in(0xFFFE, 0xFFFF) || in(0xE0000, 0xE007F) || cp >= 0xF0000;
}

// A few ranges of letters and symbols that are printable in every Unicode version, so the
// quoting must show them as they are.
bool clearlyPrintable(char32_t cp) {
  const auto in = [cp](char32_t first, char32_t last) { return cp >= first && cp <= last; };
  return (in(0xA1, 0x17F) && cp != 0xAD) || in(0x391, 0x3A1) || in(0x3A3, 0x3A9) ||
         in(0x410, 0x44F);
}

std::optional<uint32_t> hexValue(std::string_view digits) {
  uint32_t value = 0;
  for (const char c : digits) {
    // Lower case only: the quoting writes its digits so.
    if (c >= '0' && c <= '9') {
      value = value * 16 + static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value = value * 16 + static_cast<uint32_t>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
  }
  return value;
}

// Reads a quoted text back, refusing everything the quoting never writes:
//   "..."            the text between double quotes, nothing after the closing one
//   \" \\            a double quote, a backslash
//   \a \b \f \n \r \t \v    BEL, BS, FF, LF, CR, TAB, VT
//   \xhh             one byte: a control character below U+0080 that has no letter escape,
//                    or a byte from 0x80 up (that no UTF-8 sequence begins there is checked
//                    against the input)
//   \uhhhh           a character from U+0080 to U+FFFF, not a surrogate nor a plain letter
//   \Uhhhhhhhh       a character from U+10000 to U+10FFFF
//   anything else    a well-formed UTF-8 character that need not be escaped, as it is
std::optional<std::string> unquote(std::string_view quoted) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
  std::string_view body = quoted.substr(1, quoted.size() - 2);
  std::string out;
  while (!body.empty()) {
    if (body[0] != '\\') {
      const Sequence s = sequenceAt(body);
      if (s.length == 0 || s.codePoint == '"' || mustBeEscaped(s.codePoint)) return std::nullopt;
      out.append(body.substr(0, s.length));
      body.remove_prefix(s.length);
      continue;
    }
    if (body.size() < 2) return std::nullopt;
    const char kind = body[1];
    body.remove_prefix(2);
    static constexpr std::string_view kLetters = "abfnrtv";
    static constexpr std::string_view kControls = "\a\b\f\n\r\t\v";
    if (kind == '"' || kind == '\\') {
      out.push_back(kind);
      continue;
    }
    if (const std::size_t letter = kLetters.find(kind); letter != std::string_view::npos) {
      out.push_back(kControls[letter]);
      continue;
    }
    const std::size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
    if (digits == 0 || body.size() < digits) return std::nullopt;
    const std::optional<uint32_t> value = hexValue(body.substr(0, digits));
    body.remove_prefix(digits);
    if (!value) return std::nullopt;
    if (kind == 'x') {
      const bool control = *value < 0x20 || *value == 0x7F;
      const bool hasLetter = kControls.find(static_cast<char>(*value)) != std::string_view::npos;
      if (*value < 0x80 && (!control || hasLetter)) return std::nullopt;
      out.push_back(static_cast<char>(*value));
      continue;
    }
    const bool inRange =
        kind == 'u' ? *value >= 0x80 && *value <= 0xFFFF : *value >= 0x10000 && *value <= 0x10FFFF;
    if (!inRange || (*value >= 0xD800 && *value <= 0xDFFF) || clearlyPrintable(*value)) {
      return std::nullopt;
    }
    tovra::appendUtf8(out, static_cast<char32_t>(*value));
  }
  return out;
}

// The bytes of `text` that begin no well-formed sequence, reading from the start one
// sequence or one stray byte at a time, as the quoting reads.
std::size_t strayBytes(std::string_view text) {
  std::size_t stray = 0;
  while (!text.empty()) {
    const Sequence s = sequenceAt(text);
    if (s.length == 0) {
      ++stray;
      text.remove_prefix(1);
    } else {
      text.remove_prefix(s.length);
    }
  }
  return stray;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string quoted = tovra::quoted(text);

  for (std::string_view rest = quoted; !rest.empty();) {
    const Sequence s = sequenceAt(rest);
    require(s.length > 0, "valid UTF-8 out, whatever bytes go in", text, quoted);
    rest.remove_prefix(s.length);
  }
  const std::optional<std::string> back = unquote(quoted);
  require(back.has_value(), "only the escapes of the quoting syntax, and only where needed", text,
          quoted);
  require(*back == text, "reads back into the bytes that went in", text, *back);

  // Each stray byte of the input is one \x escape at or above \x80, and no more of them.
  std::size_t escapedHigh = 0;
  for (std::size_t i = 0; i + 3 < quoted.size(); ++i) {
    if (quoted[i] != '\\') continue;
    if (quoted[i + 1] == 'x' && quoted[i + 2] >= '8') ++escapedHigh;
    ++i;  // the escaped character is not the start of another escape
  }
  require(escapedHigh == strayBytes(text), "\\x for exactly the bytes that are not UTF-8", text,
          quoted);
  return 0;
}
