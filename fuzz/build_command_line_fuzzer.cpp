// Encodes any list of words as the Java command line and splits it again as a Windows
// program does: the program must get every word back exactly.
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

// How a Windows program splits its command line (CommandLineToArgvW, and the C runtime's
// argv for every line that this target makes):
// - an empty line stands for no words at all: the program gets its own path as word 0;
// - word 0 is the program name and knows no escapes: when the line begins with a double
//   quote, it is everything up to the next double quote; otherwise everything up to the first
//   blank or tab (so a line that begins with a blank has an empty word 0);
// - every later word begins at the next character that is not a blank or tab, and ends at a
//   blank or tab outside a quoted part, or at the end of the line;
// - in it, n backslashes followed by a double quote give n/2 backslashes, and the quote is
//   literal when n is odd; otherwise it opens or closes a quoted part and is not kept;
//   backslashes before anything else are literal;
// - inside a quoted part, a double quote followed by a second one gives one literal double
//   quote and ends the part.
std::optional<std::vector<std::u16string>> windowsArgv(std::u16string_view line) {
  if (line.empty()) return std::nullopt;
  std::vector<std::u16string> argv;
  std::size_t i = 0;
  if (line[0] == u'"') {
    const std::size_t close = line.find(u'"', 1);
    const std::size_t end = close == std::u16string_view::npos ? line.size() : close;
    argv.emplace_back(line.substr(1, end - 1));
    i = end == line.size() ? end : end + 1;
  } else {
    while (i < line.size() && !isBlank(line[i])) ++i;
    argv.emplace_back(line.substr(0, i));
  }

  for (;;) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size()) break;
    std::u16string word;
    bool quoted = false;
    while (i < line.size() && (quoted || !isBlank(line[i]))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == u'\\') ++backslashes, ++i;
      if (i == line.size() || line[i] != u'"') {
        word.append(backslashes, u'\\');
        if (backslashes == 0) word.push_back(line[i++]);
        continue;
      }
      word.append(backslashes / 2, u'\\');
      ++i;  // the double quote
      if (backslashes % 2 == 1) {
        word.push_back(u'"');
      } else if (quoted && i < line.size() && line[i] == u'"') {
        word.push_back(u'"');
        quoted = false;
        ++i;
      } else {
        quoted = !quoted;
      }
    }
    argv.push_back(word);
  }
  return argv;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The words: the input as text (each malformed UTF-8 sequence read as U+FFFD, as nothing
  // else can reach a Windows command line), cut at each zero character, which no word of a
  // command line can hold. A program name with a double quote cannot come back from any
  // command line (the name ends at its next quote), and no Windows file name holds one, so
  // those are left out of word 0.
  const std::string text =
      tovra::toUtf8(tovra::toUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
  std::vector<std::string> words(1);
  for (const char c : text) {
    if (c == '\0') {
      words.emplace_back();
    } else if (c != '"' || words.size() > 1) {
      words.back().push_back(c);
    }
  }

  const std::string line = tovra::buildCommandLine(words);
  require(line.find('\0') == std::string::npos, "no zero character in the line", text, line);
  const std::optional<std::u16string> wide = tovra::toUtf16Exact(line);
  require(wide.has_value(), "valid UTF-8 words give a valid UTF-8 line", text, line);

  const std::optional<std::vector<std::u16string>> argv = windowsArgv(*wide);
  require(argv.has_value(), "never an empty line, which names no word 0", text, line);
  require(argv->size() == words.size(), "as many words come back as went in", text, line);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string back = tovra::toUtf8((*argv)[i]);
    require(back == words[i], i == 0 ? "word 0 comes back exactly" : "each word comes back exactly",
            line, back, words[i]);
  }
  return 0;
}
