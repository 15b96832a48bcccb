// Which characters an error text may show as they are and which it writes as escapes.
#pragma once

#include <cstddef>

namespace tovra {

/// An inclusive range of code points.
struct CodeRange {
  char32_t first;
  char32_t last;
};

// Declarations only: their definitions (printable_table.cpp) are constant-initialized.
// NOLINTBEGIN(bugprone-dynamic-static-initializers)
/// The code points above U+007F that are not printable, sorted and disjoint.
extern const CodeRange kNotPrintable[];
extern const std::size_t kNotPrintableCount;
// NOLINTEND(bugprone-dynamic-static-initializers)

/// True for letters, marks, numbers, punctuation, symbols and the ASCII blank.
bool isPrintable(char32_t codePoint);

}  // namespace tovra
