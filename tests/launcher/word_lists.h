// Generated word lists for the command-line round trips: the characters that quoting and
// splitting treat specially, in every arrangement, from a fixed seed so a failure repeats.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tovra::testing {

/// Makes `count` word lists of one to six words of up to eight pieces each.
inline std::vector<std::vector<std::string>> generatedWordLists(size_t count, uint32_t seed) {
  // Pieces rather than single characters, so that runs of backslashes before quotes and at
  // word ends come up often.
  static const char* const kPieces[] = {
      " ",   "\t", "\"", "\\",   "\\\\",     "\\\\\\",           "\\\"",         "a",
      "b c", "-D", "=",  "\"\"", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xE2\x82\xAC", "'",
      "%",   "&",
  };
  constexpr uint32_t kPieceCount = sizeof kPieces / sizeof kPieces[0];
  // The engine's output is fixed by the standard; the distributions' is not, so plain
  // remainders pick the pieces.
  std::mt19937 engine(seed);
  std::vector<std::vector<std::string>> lists;
  lists.reserve(count);
  for (size_t n = 0; n < count; ++n) {
    std::vector<std::string> words(1 + engine() % 6);
    for (std::string& word : words) {
      const std::mt19937::result_type pieces = engine() % 9;  // zero pieces: the empty word
      for (std::mt19937::result_type i = 0; i < pieces; ++i)
        word += kPieces[engine() % kPieceCount];
    }
    lists.push_back(std::move(words));
  }
  return lists;
}

}  // namespace tovra::testing
