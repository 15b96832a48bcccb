// Command lines in the Windows convention: the launcher's own split, and the encoding of words.
#include "launcher/command_line.h"

#include "base/unicode.h"

namespace tovra {
namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

// Splitting:
// - outside a quoted part, blanks and tabs separate words; runs of them count as one;
// - a double quote begins or ends a quoted part and is not kept;
// - backslashes are literal, except a run of them right before a double quote:
//   2n backslashes give n and the quote acts as above, 2n+1 give n and a literal quote;
// - inside a quoted part, two double quotes in a row give one literal double quote and end
//   the quoted part;
// - "" standing alone is an empty word.
std::vector<std::string> splitCommandLine(std::u16string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size()) break;
    std::u16string word;
    bool quoted = false;
    size_t backslashes = 0;
    for (; i < line.size(); ++i) {
      const char16_t c = line[i];
      if (c == u'\\') {
        ++backslashes;
        continue;
      }
      if (c == u'"') {
        word.append(backslashes / 2, u'\\');
        const bool escaped = backslashes % 2 == 1;
        backslashes = 0;
        if (escaped) {
          word.push_back(u'"');
        } else {
          if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
            word.push_back(u'"');
            ++i;
          }
          quoted = !quoted;
        }
        continue;
      }
      word.append(backslashes, u'\\');
      backslashes = 0;
      if (isBlank(c) && !quoted) break;
      word.push_back(c);
    }
    word.append(backslashes, u'\\');
    words.push_back(toUtf8(word));
  }
  return words;
}

// Encoding one word W:
// | W                                              | encoded                              |
// |------------------------------------------------|--------------------------------------|
// | empty                                          | ""                                   |
// | no blank, tab, double quote or backslash       | W                                    |
// | blank or tab, no double quote or backslash     | "W"                                  |
// | otherwise                                      | quoted if it holds a blank or tab;   |
// |                                                | each double quote gets the run of    |
// |                                                | backslashes before it doubled and    |
// |                                                | one more; when quoted, the trailing  |
// |                                                | run of backslashes is doubled        |
// Only blank and tab cause quoting.
namespace {

// A word with nothing to escape: as it is, between double quotes when it is empty or holds
// a blank or tab.
void appendPlain(std::string& out, std::string_view word) {
  const bool needsQuotes = word.empty() || word.find_first_of(" \t") != std::string_view::npos;
  if (needsQuotes) out.push_back('"');
  out.append(word);
  if (needsQuotes) out.push_back('"');
}

void appendEncoded(std::string& out, std::string_view word) {
  if (word.find_first_of("\"\\") == std::string_view::npos) {
    appendPlain(out, word);
    return;
  }
  const bool needsQuotes = word.find_first_of(" \t") != std::string_view::npos;
  if (needsQuotes) out.push_back('"');
  size_t backslashes = 0;
  for (const char c : word) {
    if (c == '"') {
      out.append(backslashes + 1, '\\');
    }
    backslashes = c == '\\' ? backslashes + 1 : 0;
    out.push_back(c);
  }
  if (needsQuotes) {
    out.append(backslashes, '\\');
    out.push_back('"');
  }
}

// Word 0, the program name, is read by Windows without escapes: up to the next double quote
// when it begins with one, else up to the first blank or tab. So it is written as it is,
// between double quotes when it is empty or holds a blank or tab, and its backslashes are
// never doubled: C:\Program Files\App\ becomes "C:\Program Files\App\". A name with a double
// quote cannot be read back from any line (and no Windows file name holds one); it is
// encoded like the other words.
void appendProgramName(std::string& out, std::string_view word) {
  if (word.find('"') != std::string_view::npos) {
    appendEncoded(out, word);
  } else {
    appendPlain(out, word);
  }
}

}  // namespace

std::string buildCommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) line.push_back(' ');
    if (i == 0) {
      appendProgramName(line, words[i]);
    } else {
      appendEncoded(line, words[i]);
    }
  }
  return line;
}

}  // namespace tovra
