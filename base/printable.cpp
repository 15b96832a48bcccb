// The printable test behind error-text quoting.
#include "base/printable.h"

#include <algorithm>

namespace tovra {

bool isPrintable(char32_t codePoint) {
  if (codePoint < 0x80) return codePoint >= 0x20 && codePoint < 0x7F;
  const CodeRange* end = kNotPrintable + kNotPrintableCount;
  // The first range that ends at or after the code point is the only one that may hold it.
  const CodeRange* range = std::lower_bound(
      kNotPrintable, end, codePoint, [](const CodeRange& r, char32_t cp) { return r.last < cp; });
  return range == end || codePoint < range->first;
}

}  // namespace tovra
