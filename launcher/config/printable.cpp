// The printable test behind error-text quoting.
#include "launcher/config/printable.h"

#include <algorithm>

namespace tovra::config {

namespace {

/// Whether `codePoint` lies outside every range of the sorted, disjoint `ranges`.
template <typename Range>
bool outside(const Range* ranges, std::size_t count, char32_t codePoint) {
  const Range* end = ranges + count;
  // The first range that ends at or after the code point is the only one that may hold it.
  const Range* range = std::lower_bound(ranges, end, codePoint,
                                        [](const Range& r, char32_t cp) { return r.last < cp; });
  return range == end || codePoint < range->first;
}

}  // namespace

bool isPrintable(char32_t codePoint) {
  if (codePoint < 0x80) return codePoint >= 0x20 && codePoint < 0x7F;
  if (codePoint < 0x10000) return outside(kNotPrintableBmp, kNotPrintableBmpCount, codePoint);
  if (codePoint < 0x20000) {
    return outside(kNotPrintablePlane1, kNotPrintablePlane1Count, codePoint - 0x10000);
  }
  return outside(kNotPrintableAbove, kNotPrintableAboveCount, codePoint);
}

}  // namespace tovra::config
