// Feeds any bytes to the Windows path cleaning: the result names what the input names, is
// clean (cleaning it again changes nothing, and no piece that cleaning removes is left in it),
// is never longer than the input but where cleaning must write a ".", and keeps the input's
// volume name and root.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/windows_path.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/path_walk.h"

namespace {

using tovra::fuzz::require;

bool isSeparator(char c) { return c == '\\' || c == '/'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isUnc(std::string_view element) {
  if (element.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if ((element[i] | 0x20) != "unc"[i]) return false;
  }
  return true;
}

// The end of the element that begins at `from`: the next separator, or the end of the path.
std::size_t elementEnd(std::string_view path, std::size_t from) {
  while (from < path.size() && !isSeparator(path[from])) ++from;
  return from;
}

// From `end`, a separator or the end of the path, the end of `count` more elements; the end
// of the path when it ends first.
std::size_t afterMore(std::string_view path, std::size_t end, int count) {
  for (; count > 0; --count) {
    if (end == path.size()) return end;
    end = elementEnd(path, end + 1);
  }
  return end;
}

// The length of the volume name that starts `path`:
//   C:                       a drive letter and a colon
//   \\host\share             two separators, then two elements
//   \\.\name  \\?\name       two separators, "." or "?", then one element
//   \\.\UNC\host\share       the same with "UNC" (any case) as that element, then two more
// A path that ends before its form is complete is a volume name as a whole.
std::size_t volumeLength(std::string_view path) {
  if (path.size() >= 2 && isLetter(path[0]) && path[1] == ':') return 2;
  if (path.size() < 2 || !isSeparator(path[0]) || !isSeparator(path[1])) return 0;
  const std::size_t firstEnd = elementEnd(path, 2);
  const std::string_view first = path.substr(2, firstEnd - 2);
  if (first != "." && first != "?") return afterMore(path, firstEnd, 1);
  const std::size_t nameEnd = afterMore(path, firstEnd, 1);
  if (firstEnd == path.size() || !isUnc(path.substr(firstEnd + 1, nameEnd - firstEnd - 1))) {
    return nameEnd;
  }
  return afterMore(path, nameEnd, 2);
}

// Whether the text after the volume name is clean:
// - "." (nothing left), "\" (a root alone), or elements joined by single backslashes, with
//   one backslash in front when rooted and none at the end;
// - no element is ".", but for a ".\" in front of an element holding a colon, in a relative
//   path without a volume name (it keeps that element from naming a drive);
// - ".." elements only as the first elements of a relative path.
bool isCleanRest(std::string_view rest, bool hasVolume) {
  if (rest == "." || rest == "\\") return true;
  const bool rooted = !rest.empty() && rest[0] == '\\';
  if (rooted) rest.remove_prefix(1);
  const std::vector<std::string_view> elements = tovra::fuzz::elementsOf(rest, isSeparator);
  bool leadingParents = !rooted;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const std::string_view element = elements[i];
    if (element.empty()) return false;
    if (element == ".") {
      const bool guard = i == 0 && !rooted && !hasVolume && elements.size() > 1 &&
                         elements[1].find(':') != std::string_view::npos;
      if (!guard) return false;
      leadingParents = false;
      continue;
    }
    if (element == "..") {
      if (!leadingParents) return false;
      continue;
    }
    leadingParents = false;
  }
  return true;
}

std::string withBackslashes(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c == '/' ? '\\' : c;
  return out;
}

// What a path names: its volume name (slashes turned into backslashes) and where the rest
// leads from there.
std::pair<std::string, tovra::fuzz::Walk> namedBy(std::string_view path) {
  const std::size_t volume = volumeLength(path);
  return {withBackslashes(path.substr(0, volume)),
          tovra::fuzz::walkOf(path.substr(volume), isSeparator)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const std::string clean = tovra::cleanPath(path);

  require(tovra::cleanPath(clean) == clean, "cleaning a clean path changes nothing", path, clean,
          tovra::cleanPath(clean));
  require(namedBy(clean) == namedBy(path), "the clean path names what the input names", path,
          clean);
  require(clean.find('/') == std::string::npos, "only backslashes separate", path, clean);

  // Cleaning only drops text, and writes a "." where nothing is left after a bare drive or
  // after nothing at all: "" -> ".", "C:" -> "C:.".
  const bool writesDot = path.empty() || (path.size() == 2 && path[1] == ':' && isLetter(path[0]));
  if (writesDot) {
    require(clean == std::string(path) + ".", "an empty path or a bare drive gets a \".\"", path,
            clean);
  } else {
    require(clean.size() <= path.size(), "never longer than the input", path, clean);
  }

  // The volume name stays what it was, slashes aside, and no other one appears: a relative
  // path never comes to name a drive, a network share or a device.
  const std::size_t volume = volumeLength(path);
  require(volumeLength(clean) == volume &&
              clean.compare(0, volume, withBackslashes(path.substr(0, volume))) == 0,
          "the volume name is kept and none is made", path, clean);
  const std::string_view rest = path.substr(volume);
  const std::string_view cleanRest = std::string_view(clean).substr(volume);
  if (!rest.empty()) {
    require(isSeparator(rest[0]) == (!cleanRest.empty() && cleanRest[0] == '\\'),
            "a rooted path stays rooted and a relative one relative", path, clean);
    require(isCleanRest(cleanRest, volume > 0), "no separator run, \".\" or inner \"..\" is left",
            path, clean);
  } else {
    require(cleanRest.empty() || cleanRest == ".", "a volume name alone gets at most a \".\"", path,
            clean);
  }
  return 0;
}
