// Quoting of texts inside error messages.
#include "base/quote.h"

#include <cstdint>

#include "base/printable.h"
#include "base/unicode.h"

namespace tovra {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendHex(std::string& out, uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    out.push_back(kHexDigits[(value >> shift) & 0xF]);
  }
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
    // A byte of no well-formed sequence (a kept surrogate's too) is shown by itself.
    const Utf8Sequence d = decodeUtf8(text);
    if (!d.valid) {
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

std::string shownLines(std::string_view text) {
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    out += shownUnquoted(text.substr(start, end - start));
    if (end == std::string_view::npos) return out;
    out += '\n';
    start = end + 1;
  }
}

}  // namespace tovra
