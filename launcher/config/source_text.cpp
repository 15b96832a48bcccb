// The parser's input read back by character marks: the escapes of double-quoted scalars.
//
// Between a node's first mark and its opening quote stand only its anchor and tag (neither
// can hold '"' or '#'), blanks, line breaks and comments, so the first '"' outside a comment
// opens the scalar. Inside it:
// - "\" and a line break is an escaped line break;
// - "\" and any other character is an escape; "\x", "\u" and "\U" take 2, 4 and 8 hex digits;
// - '"' closes the scalar;
// - lines are counted as libyaml counts them: CR LF once; CR, LF, NEL, LS and PS each once.
#include "launcher/config/source_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tovra::config {
namespace {

constexpr char32_t kNel = 0x85;
constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kParagraphSeparator = 0x2029;

bool isBreak(char32_t c) {
  return c == '\r' || c == '\n' || c == kNel || c == kLineSeparator || c == kParagraphSeparator;
}

unsigned byteAt(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

int hexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

/// What a one-letter escape stands for; kNoCharacter for a letter YAML 1.1 has no escape for
/// ('/' among them: that one is YAML 1.2's).
char32_t simpleEscape(char32_t letter) {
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
    case ' ':
    case '"':
    case '\\':
      return letter;
    case 'N':
      return kNel;
    case '_':
      return 0xA0;
    case 'L':
      return kLineSeparator;
    case 'P':
      return kParagraphSeparator;
    default:
      return kNoCharacter;
  }
}

}  // namespace

SourceText::SourceText(std::string_view input) : bytes_(input) {
  if (input.size() >= 2 && byteAt(input, 0) == 0xFF && byteAt(input, 1) == 0xFE) {
    encoding_ = Encoding::kUtf16Le;
    cursor_.byte = 2;
  } else if (input.size() >= 2 && byteAt(input, 0) == 0xFE && byteAt(input, 1) == 0xFF) {
    encoding_ = Encoding::kUtf16Be;
    cursor_.byte = 2;
  } else if (input.size() >= 3 && byteAt(input, 0) == 0xEF && byteAt(input, 1) == 0xBB &&
             byteAt(input, 2) == 0xBF) {
    cursor_.byte = 3;
  }
  start_ = cursor_;
}

bool SourceText::decode(Position at, char32_t& c, Position& after) const {
  if (at.byte >= bytes_.size()) return false;
  const std::size_t left = bytes_.size() - at.byte;
  after.index = at.index + 1;
  if (encoding_ == Encoding::kUtf8) {
    const unsigned lead = byteAt(bytes_, at.byte);
    std::size_t width = 1;
    if (lead >= 0xF0) {
      width = 4, c = lead & 0x07;
    } else if (lead >= 0xE0) {
      width = 3, c = lead & 0x0F;
    } else if (lead >= 0xC0) {
      width = 2, c = lead & 0x1F;
    } else {
      c = lead;
    }
    // The parser has read these bytes already and found them valid; a cut sequence at the
    // very end is taken as far as it goes.
    if (width > left) width = left;
    for (std::size_t i = 1; i < width; ++i) c = (c << 6) | (byteAt(bytes_, at.byte + i) & 0x3F);
    after.byte = at.byte + width;
    return true;
  }
  const auto unit = [&](std::size_t i) -> char32_t {
    const unsigned first = byteAt(bytes_, i);
    const unsigned second = byteAt(bytes_, i + 1);
    return encoding_ == Encoding::kUtf16Le ? (second << 8) | first : (first << 8) | second;
  };
  if (left < 2) {
    after.byte = bytes_.size();
    c = kNoCharacter;
    return true;
  }
  c = unit(at.byte);
  after.byte = at.byte + 2;
  if (c >= 0xD800 && c <= 0xDBFF && left >= 4) {
    const char32_t low = unit(at.byte + 2);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      after.byte += 2;
    }
  }
  return true;
}

SourceText::Position SourceText::seek(std::size_t index) {
  if (index < cursor_.index) cursor_ = start_;
  if (encoding_ == Encoding::kUtf8) {
    // ASCII eight bytes at a time: there a byte is a character.
    while (index - cursor_.index >= 8 && bytes_.size() - cursor_.byte >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes_.data() + cursor_.byte, 8);
      if ((word & 0x8080808080808080u) != 0) break;
      cursor_.byte += 8;
      cursor_.index += 8;
    }
    // Every byte but a continuation byte (10xxxxxx) begins a character.
    while (cursor_.index < index && cursor_.byte < bytes_.size()) {
      ++cursor_.byte;
      while (cursor_.byte < bytes_.size() && (byteAt(bytes_, cursor_.byte) & 0xC0) == 0x80) {
        ++cursor_.byte;
      }
      ++cursor_.index;
    }
    return cursor_;
  }
  char32_t c = 0;
  Position after;
  while (cursor_.index < index && decode(cursor_, c, after)) cursor_ = after;
  return cursor_;
}

bool SourceText::mayHoldEscape(std::size_t from, std::size_t to) {
  const std::size_t first = seek(from).byte;
  const std::size_t last = std::max(first, seek(to).byte);
  if (encoding_ != Encoding::kUtf8) return true;
  return std::memchr(bytes_.data() + first, '\\', last - first) != nullptr;
}

bool SourceText::isDoubleQuoteAt(std::size_t index) {
  char32_t c = 0;
  Position after;
  return decode(seek(index), c, after) && c == '"';
}

bool SourceText::step(Walk& walk, char32_t& c) {
  // Most characters are ASCII and not line breaks.
  if (encoding_ == Encoding::kUtf8 && walk.at.byte < bytes_.size()) {
    const unsigned byte = byteAt(bytes_, walk.at.byte);
    if (byte < 0x80 && byte != '\r' && byte != '\n') {
      c = byte;
      ++walk.at.byte;
      ++walk.at.index;
      return true;
    }
  }
  Position after;
  if (!decode(walk.at, c, after)) return false;
  walk.at = after;
  if (c == '\r') {
    char32_t next = 0;
    if (decode(walk.at, next, after) && next == '\n') walk.at = after;
    ++walk.line;
  } else if (isBreak(c)) {
    ++walk.line;
  }
  return true;
}

SourceText::Walk SourceText::startScalar(std::size_t index, std::size_t line) {
  Walk walk{seek(index), line, false};
  char32_t c = 0;
  bool inComment = false;
  while (step(walk, c)) {
    if (isBreak(c)) {
      inComment = false;
    } else if (!inComment && c == '#') {
      inComment = true;
    } else if (!inComment && c == '"') {
      walk.inside = true;
      break;
    }
  }
  return walk;
}

char32_t SourceText::hexValue(Walk& walk, int digits) {
  char32_t value = 0;
  for (int i = 0; i < digits; ++i) {
    Position after;
    char32_t c = 0;
    if (!decode(walk.at, c, after) || hexDigit(c) < 0) return kNoCharacter;
    walk.at = after;
    value = (value << 4) | static_cast<char32_t>(hexDigit(c));
  }
  return value;
}

bool SourceText::nextEscape(Walk& walk, SourceEscape& escape) {
  char32_t c = 0;
  while (walk.inside) {
    const Position backslash = walk.at;
    const std::size_t line = walk.line;
    if (!step(walk, c)) break;
    if (c == '"') break;
    if (c != '\\') continue;
    Position after;
    char32_t letter = 0;
    if (!decode(walk.at, letter, after)) break;
    escape.index = backslash.index;
    escape.line = line;
    escape.letter = letter;
    if (isBreak(letter)) {
      // Counted as a line break by the next step.
      escape.value = kNoCharacter;
      return true;
    }
    walk.at = after;
    if (letter == 'x') {
      escape.value = hexValue(walk, 2);
    } else if (letter == 'u') {
      escape.value = hexValue(walk, 4);
    } else if (letter == 'U') {
      escape.value = hexValue(walk, 8);
    } else {
      escape.value = simpleEscape(letter);
    }
    return true;
  }
  walk.inside = false;
  return false;
}

}  // namespace tovra::config
