// Quoting of texts inside error messages.
#include "launcher/config/quote.h"

#include <cstdint>

#include "launcher/config/printable.h"

namespace tovra::config {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendHex(std::string& out, uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    out.push_back(kHexDigits[(value >> shift) & 0xF]);
  }
}

/// The code point at the start of `text` and its length in bytes; length 0 when the bytes
/// there are not well-formed UTF-8 (cut short, overlong, a surrogate, above U+10FFFF).
struct Decoded {
  char32_t codePoint;
  std::size_t length;
};

Decoded decodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return {0, 0};
  }
  if (text.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {cp, length};
}

/// The escape of a character that is not printable: by its letter where it has one and
/// `letters` allows it, otherwise by its number (a zero character has no letter).
void appendEscaped(std::string& out, char32_t cp, bool letters) {
  switch (letters ? cp : U'\0') {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    default:
      break;
  }
  if (cp < 0x20 || cp == 0x7F) {
    out += "\\x";
    appendHex(out, cp, 2);
  } else if (cp < 0x10000) {
    out += "\\u";
    appendHex(out, cp, 4);
  } else {
    out += "\\U";
    appendHex(out, cp, 8);
  }
}

/// Appends `text` to `out` with every character that is not printable escaped, and with `"`
/// and `\` escaped too when `quoting`.
void appendShown(std::string& out, std::string_view text, bool quoting) {
  while (!text.empty()) {
    const Decoded d = decodeUtf8(text);
    if (d.length == 0) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(text[0]), 2);
      text.remove_prefix(1);
      continue;
    }
    if (quoting && (d.codePoint == '"' || d.codePoint == '\\')) {
      out.push_back('\\');
      out.push_back(static_cast<char>(d.codePoint));
    } else if (isPrintable(d.codePoint)) {
      out.append(text.substr(0, d.length));
    } else {
      appendEscaped(out, d.codePoint, quoting);
    }
    text.remove_prefix(d.length);
  }
}

}  // namespace

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  appendShown(out, text, true);
  out.push_back('"');
  return out;
}

std::string shownUnquoted(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendShown(out, text, false);
  return out;
}

}  // namespace tovra::config
