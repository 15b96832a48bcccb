// Feeds any UTF-16 text to the launcher's own command-line split: the words must hold every
// character that the rules keep, in order, and nothing that they remove.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "fuzz/fuzz_check.h"
#include "launcher/command_line.h"

namespace {

using tovra::fuzz::require;

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// What the split must make of a line, found by a pass that classifies each character rather
// than building words:
// - a blank or tab outside a quoted part separates words; every other character belongs to
//   the word that it stands in, so the words are the runs between separators;
// - a run of n backslashes before a double quote gives n/2 backslashes; an odd n makes the
//   quote literal; a run before anything else gives its n backslashes;
// - a double quote that is not literal opens or closes a quoted part; inside one, a second
//   double quote right after it is literal and the part ends;
// - every other character, blanks and tabs inside quoted parts included, is kept as it is.
struct LineShape {
  std::size_t words = 0;
  std::size_t backslashes = 0;
  std::size_t quotes = 0;
  std::u16string kept;  // the kept characters but for backslashes and double quotes, in order
};

LineShape shapeOf(std::u16string_view line) {
  LineShape shape;
  bool quoted = false;
  bool inWord = false;
  std::size_t i = 0;
  while (i < line.size()) {
    const char16_t c = line[i];
    if (!quoted && isBlank(c)) {
      inWord = false;
      ++i;
      continue;
    }
    if (!inWord) {
      ++shape.words;
      inWord = true;
    }
    if (c == u'\\') {
      std::size_t run = 0;
      while (i + run < line.size() && line[i + run] == u'\\') ++run;
      i += run;
      const bool beforeQuote = i < line.size() && line[i] == u'"';
      if (!beforeQuote) {
        shape.backslashes += run;
        continue;
      }
      shape.backslashes += run / 2;
      if (run % 2 == 1) {
        ++shape.quotes;
        ++i;
      }
      continue;  // after an even run the quote acts on the next turn
    }
    if (c == u'"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
        ++shape.quotes;
        quoted = false;
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    shape.kept.push_back(c);
    ++i;
  }
  return shape;
}

// The UTF-16 text of a word in the launcher's UTF-8, in which an unpaired surrogate stands
// in its three-byte form; nothing when the bytes are not of that form (a kept surrogate that
// is half of a pair included, since such a pair has its four-byte form).
std::optional<std::u16string> fromWtf8(std::string_view text) {
  std::u16string out;
  bool afterHighSurrogate = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      length = 1, cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, cp = lead & 0x1Fu, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, cp = lead & 0x0Fu, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, cp = lead & 0x07u, minimum = 0x10000;
    } else {
      return std::nullopt;
    }
    if (text.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    if (cp < minimum || cp > 0x10FFFF) return std::nullopt;
    const bool high = cp >= 0xD800 && cp <= 0xDBFF;
    const bool low = cp >= 0xDC00 && cp <= 0xDFFF;
    if (low && afterHighSurrogate) return std::nullopt;
    afterHighSurrogate = high;
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += length;
  }
  return out;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += "[" + word + "]";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string line;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    line.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  const std::string shownLine = tovra::toUtf8(line);
  const std::vector<std::string> words = tovra::splitCommandLine(line);
  const LineShape expected = shapeOf(line);

  require(words.size() == expected.words, "one word per run of characters between separators",
          shownLine, joined(words));
  LineShape seen;
  for (const std::string& word : words) {
    const std::optional<std::u16string> text = fromWtf8(word);
    require(text.has_value(), "each word is UTF-8 with unpaired surrogates kept", shownLine, word);
    for (const char16_t c : *text) {
      if (c == u'\\') {
        ++seen.backslashes;
      } else if (c == u'"') {
        ++seen.quotes;
      } else {
        seen.kept.push_back(c);
      }
    }
  }
  require(seen.kept == expected.kept,
          "the words hold every kept character in order, and no blank or tab from outside "
          "quotes",
          shownLine, tovra::toUtf8(seen.kept), tovra::toUtf8(expected.kept));
  require(seen.backslashes == expected.backslashes, "backslashes: n/2 before a quote, else n",
          shownLine, joined(words));
  require(seen.quotes == expected.quotes, "literal double quotes: escaped or doubled in quotes",
          shownLine, joined(words));

  // Encoded again behind a plain program name, the words split back into themselves.
  std::vector<std::string> again = {"tovra-launcher"};
  again.insert(again.end(), words.begin(), words.end());
  const std::string encoded = tovra::buildCommandLine(again);
  const std::optional<std::u16string> encodedLine = fromWtf8(encoded);
  require(encodedLine.has_value() && tovra::splitCommandLine(*encodedLine) == again,
          "the words, encoded again, split back into themselves", shownLine, encoded);
  return 0;
}
