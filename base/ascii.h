// ASCII letters without regard to case, and the two path separators: the only case folding
// and the only separators the launcher knows. Windows compares names case-insensitively in
// ways no portable code can repeat; every rule here folds A to Z alone, on purpose.
#pragma once

#include <string>
#include <string_view>

namespace tovra {

/// True for A to Z and a to z.
template <typename Char>
constexpr bool isAsciiLetter(Char c) {
  return (c >= Char('A') && c <= Char('Z')) || (c >= Char('a') && c <= Char('z'));
}

/// `c` with a to z made A to Z; everything else as it is.
template <typename Char>
constexpr Char toAsciiUpper(Char c) {
  return c >= Char('a') && c <= Char('z') ? Char(c - Char('a') + Char('A')) : c;
}

/// `c` with A to Z made a to z; everything else as it is.
template <typename Char>
constexpr Char toAsciiLower(Char c) {
  return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

/// Whether `a` and `b` are the same text when A to Z are taken as a to z.
template <typename Char>
constexpr bool equalIgnoringAsciiCase(std::basic_string_view<Char> a,
                                      std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (toAsciiLower(a[i]) != toAsciiLower(b[i])) return false;
  }
  return true;
}

inline bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return equalIgnoringAsciiCase<char>(a, b);
}

/// Whether `text` ends with `suffix` when A to Z are taken as a to z.
inline bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         equalIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

/// `text` with A to Z made a to z.
inline std::string asciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toAsciiLower(c);
  return out;
}

/// `text` with a to z made A to Z.
inline std::string asciiUppered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toAsciiUpper(c);
  return out;
}

/// The system takes a forward slash wherever it takes a backslash.
constexpr bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace tovra
