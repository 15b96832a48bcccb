// What a path's elements name, read without cleaning anything: the model that the path
// targets hold a cleaned path against.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tovra::fuzz {

/// The elements of `path` between its separators, empty ones included, in order.
template <typename IsSeparator>
std::vector<std::string_view> elementsOf(std::string_view path, IsSeparator isSeparator) {
  std::vector<std::string_view> elements;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || isSeparator(path[i])) {
      elements.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return elements;
}

/// Where a path leads from where it starts: rooted or not, the levels it climbs first, then
/// the elements it goes down. "." and empty elements lead nowhere; ".." goes back up one
/// element, or climbs when there is none (in a relative path) or stays at the root.
struct Walk {
  bool rooted = false;
  std::size_t climbs = 0;
  std::vector<std::string_view> elements;
  bool operator==(const Walk&) const = default;
};

template <typename IsSeparator>
Walk walkOf(std::string_view path, IsSeparator isSeparator) {
  Walk walk;
  walk.rooted = !path.empty() && isSeparator(path[0]);
  for (const std::string_view element : elementsOf(path, isSeparator)) {
    if (element.empty() || element == ".") continue;
    if (element != "..") {
      walk.elements.push_back(element);
    } else if (!walk.elements.empty()) {
      walk.elements.pop_back();
    } else if (!walk.rooted) {
      ++walk.climbs;
    }
  }
  return walk;
}

}  // namespace tovra::fuzz
