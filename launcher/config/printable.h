// Which characters an error text may show as they are and which it writes as escapes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tovra::config {

/// An inclusive range of code points.
struct CodeRange {
  char32_t first;
  char32_t last;
};

/// An inclusive range of code points within one plane, less the plane's first code point.
struct CodeRange16 {
  std::uint16_t first;
  std::uint16_t last;
};

// Declarations only: their definitions (printable_table.cpp) are constant-initialized.
// NOLINTBEGIN(bugprone-dynamic-static-initializers)
/// The code points above U+007F that are not printable, sorted and disjoint: those of the
/// basic plane, those of plane 1, and those from U+20000 on.
extern const CodeRange16 kNotPrintableBmp[];
extern const std::size_t kNotPrintableBmpCount;
extern const CodeRange16 kNotPrintablePlane1[];
extern const std::size_t kNotPrintablePlane1Count;
extern const CodeRange kNotPrintableAbove[];
extern const std::size_t kNotPrintableAboveCount;
// NOLINTEND(bugprone-dynamic-static-initializers)

/// True for letters, marks, numbers, punctuation, symbols and the ASCII blank.
bool isPrintable(char32_t codePoint);

}  // namespace tovra::config
