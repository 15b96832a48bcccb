// The known key a mistyped configuration key most likely meant.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tovra::conf_check {

/// The key of `known` closest to `key`, letter case aside, by edits of one character (an
/// insertion, a removal, a change, or two neighbours swapped); nothing when even the closest
/// needs more than a third of its length in edits, or as many edits as `key` is long. A
/// tie goes to the earlier key.
std::optional<std::string_view> closestKey(std::string_view key,
                                           std::span<const std::string_view> known);

}  // namespace tovra::conf_check
