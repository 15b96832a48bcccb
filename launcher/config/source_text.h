// The parser's input read back by the parser's own character marks, for the escapes of
// double-quoted scalars that only their source shows.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovra::config {

/// One escape of a double-quoted scalar as written in the source.
struct SourceEscape {
  /// The backslash's place: character index and line, both counted from 0 as libyaml does.
  std::size_t index = 0;
  std::size_t line = 0;
  /// The character after the backslash.
  char32_t letter = 0;
  /// The character the escape stands for; kNoCharacter for an escaped line break, and for
  /// an escape that is not one of YAML 1.1's.
  char32_t value = 0;
};

inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;

/// The input as libyaml decodes it (UTF-8, or UTF-8 or UTF-16 after a byte order mark),
/// walked by character index: libyaml's marks count characters, not bytes, from the first
/// one after the mark. Moving forward is cheap; a mark behind the last one starts over.
class SourceText {
 public:
  explicit SourceText(std::string_view input);

  /// Calls `found(const SourceEscape&)` for each escape of the double-quoted scalar whose
  /// node begins at character `index` on line `line` (its anchor or tag first, if any), in
  /// order, until `found` gives false or the closing quote or the end of the input is met.
  template <typename Found>
  void forEachEscape(std::size_t index, std::size_t line, Found&& found) {
    Walk walk = startScalar(index, line);
    SourceEscape escape;
    while (nextEscape(walk, escape)) {
      if (!found(static_cast<const SourceEscape&>(escape))) return;
    }
  }

  /// False when no backslash stands between characters `from` and `to`; cheap for UTF-8,
  /// and true for UTF-16, where the escapes are looked for one by one.
  bool mayHoldEscape(std::size_t from, std::size_t to);

  /// True when the character at `index` is a double quote: the start of a double-quoted
  /// scalar when `index` is where a token begins.
  bool isDoubleQuoteAt(std::size_t index);

 private:
  enum class Encoding { kUtf8, kUtf16Le, kUtf16Be };

  struct Position {
    std::size_t index = 0;
    std::size_t byte = 0;
  };

  /// A scan inside one scalar: where it stands and on which line.
  struct Walk {
    Position at;
    std::size_t line = 0;
    bool inside = false;
  };

  Position seek(std::size_t index);
  /// The character at `at` and the position after it; false at the end of the input.
  bool decode(Position at, char32_t& c, Position& after) const;
  Walk startScalar(std::size_t index, std::size_t line);
  bool nextEscape(Walk& walk, SourceEscape& escape);
  /// Steps over one character; counts a line break as libyaml does (CR LF once).
  bool step(Walk& walk, char32_t& c);
  char32_t hexValue(Walk& walk, int digits);

  std::string_view bytes_;
  Encoding encoding_ = Encoding::kUtf8;
  /// The first character after the byte order mark, and where the last seek ended.
  Position start_;
  Position cursor_;
};

}  // namespace tovra::config
