// The version of what is installed, as the header of its update manifest names it.
#include "packaging/msi/manifest_version.h"

#include <algorithm>
#include <vector>

namespace tovra::msi {
namespace {

// The next line of `text` from `start`, without its LF or CR LF, and where the one after
// begins; nothing when no LF ends it.
bool nextLine(std::string_view text, size_t& start, std::string_view& line) {
  const size_t end = text.find('\n', start);
  if (end == std::string_view::npos) return false;
  line = text.substr(start, end - start);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  start = end + 1;
  return true;
}

std::vector<std::string_view> numbersOf(std::string_view version) {
  std::vector<std::string_view> numbers;
  size_t start = 0;
  for (;;) {
    const size_t dot = version.find('.', start);
    numbers.push_back(version.substr(start, dot - start));
    if (dot == std::string_view::npos) return numbers;
    start = dot + 1;
  }
}

// Decimal digits compared by value: leading zeros dropped, then the longer is larger.
int compareNumbers(std::string_view a, std::string_view b) {
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

bool isVersion(std::string_view text) {
  const std::vector<std::string_view> numbers = numbersOf(text);
  return numbers.size() <= 4 && std::all_of(numbers.begin(), numbers.end(), [](auto number) {
           return !number.empty() && std::all_of(number.begin(), number.end(),
                                                 [](char c) { return c >= '0' && c <= '9'; });
         });
}

int compareVersions(std::string_view a, std::string_view b) {
  const std::vector<std::string_view> left = numbersOf(a);
  const std::vector<std::string_view> right = numbersOf(b);
  for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const int order =
        compareNumbers(i < left.size() ? left[i] : "0", i < right.size() ? right[i] : "0");
    if (order != 0) return order;
  }
  return 0;
}

Result<std::string> manifestVersion(std::string_view text, std::string_view path) {
  const auto refused = [path](std::string_view what) {
    return Error::failure(std::string(path) + ": " + std::string(what));
  };
  size_t start = 0;
  std::string_view line;
  if (!nextLine(text, start, line) || line != "tovra-update-manifest 1") {
    return refused("line 1 is not \"tovra-update-manifest 1\"");
  }
  constexpr std::string_view kProduct = "product ";
  if (!nextLine(text, start, line) || !line.starts_with(kProduct) ||
      line.size() == kProduct.size()) {
    return refused("line 2 is not \"product <name>\"");
  }
  constexpr std::string_view kVersion = "version ";
  if (!nextLine(text, start, line) || !line.starts_with(kVersion) ||
      !isVersion(line.substr(kVersion.size()))) {
    return refused("line 3 is not \"version <1 to 4 numbers separated by dots>\"");
  }
  return std::string(line.substr(kVersion.size()));
}

}  // namespace tovra::msi
