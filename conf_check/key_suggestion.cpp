// The known key a mistyped configuration key most likely meant, by edit distance.
#include "conf_check/key_suggestion.h"

#include <algorithm>
#include <vector>

#include "base/ascii.h"

namespace tovra::conf_check {
namespace {

/// Optimal string alignment distance, comparing ASCII letters without regard to case.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: for a's prefixes of length i - 2, i - 1 and i.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = toAsciiLower(a[i - 1]) == toAsciiLower(b[j - 1]) ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && toAsciiLower(a[i - 1]) == toAsciiLower(b[j - 2]) &&
          toAsciiLower(a[i - 2]) == toAsciiLower(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

}  // namespace

std::optional<std::string_view> closestKey(std::string_view key,
                                           std::span<const std::string_view> known) {
  std::optional<std::string_view> best;
  std::size_t bestDistance = 0;
  for (const std::string_view candidate : known) {
    const std::size_t most = (candidate.size() + 2) / 3;
    // The lengths alone can rule a candidate out, however long the key.
    const std::size_t apart = key.size() > candidate.size() ? key.size() - candidate.size()
                                                            : candidate.size() - key.size();
    if (apart > most) continue;
    const std::size_t distance = editDistance(key, candidate);
    if (distance > most || distance >= key.size()) continue;
    if (!best || distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace tovra::conf_check
