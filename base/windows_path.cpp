// Lexical cleaning and joining of Windows paths; no file system is asked.
#include "base/windows_path.h"

#include "base/ascii.h"

namespace tovra {
namespace {

// Whether `path` starts with `prefix` (a backslash there matches either separator, letters
// match in any case) and the prefix ends at a separator or at the end of `path`.
bool hasElementPrefix(std::string_view path, std::string_view prefix) {
  if (path.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (prefix[i] == '\\' ? !isPathSeparator(path[i])
                          : toAsciiUpper(prefix[i]) != toAsciiUpper(path[i])) {
      return false;
    }
  }
  return path.size() == prefix.size() || isPathSeparator(path[prefix.size()]);
}

// The end of the element run that holds `count` more separators from `from` on: the position
// of the separator that ends the form, or the end of the path when it ends before that.
size_t afterElements(std::string_view path, size_t from, int count) {
  for (size_t i = from; i < path.size(); ++i) {
    if (isPathSeparator(path[i]) && --count == 0) return i;
  }
  return path.size();
}

}  // namespace

// Volume names, which cleaning leaves as they are (but for their slashes):
//
//   C:                         a drive letter and a colon
//   \\host\share               a network path
//   \\.\name  \\?\name         a device path: one element after the prefix
//   \\.\UNC\host\share         a device path to a network share (UNC in any case, also
//                              after \\?\)
//
// A path that ends before its form is complete is a volume name as a whole.
size_t volumeNameLength(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' && isAsciiLetter(path[0])) return 2;
  if (path.size() < 2 || !isPathSeparator(path[0]) || !isPathSeparator(path[1])) return 0;
  if (hasElementPrefix(path, "\\\\.\\UNC") || hasElementPrefix(path, "\\\\?\\UNC")) {
    return afterElements(path, 8, 2);
  }
  if (hasElementPrefix(path, "\\\\.") || hasElementPrefix(path, "\\\\?")) {
    if (path.size() <= 4) return path.size();
    return afterElements(path, 4, 1);
  }
  return afterElements(path, 2, 2);
}

namespace {

std::string withBackslashes(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c == '/' ? '\\' : c;
  return out;
}

}  // namespace

// Cleaning, after the volume name:
//   - "/" and "\" both separate elements; the result has "\" only, and runs of them become one;
//   - "." is dropped; ".." removes the element before it; ".." right after the root is dropped;
//     leading ".." elements of a relative path stay;
//   - no separator at the end, unless a lone "\" is all that follows the volume name;
//   - nothing left gives ".": "" -> ".", "C:" -> "C:."; a network or device volume name
//     alone stays as it is;
//   - an element holding ":" that would come first in a relative result without a volume
//     name, having not been first in the input, gets ".\" in front: a/../c:/b -> .\c:\b
//     (else cleaning would make a relative path name a drive).
std::string cleanPath(std::string_view path) {
  const size_t volumeLength = volumeNameLength(path);
  const std::string_view volume = path.substr(0, volumeLength);
  const std::string_view rest = path.substr(volumeLength);
  if (rest.empty()) {
    if (volumeLength > 1 && isPathSeparator(path[0]) && isPathSeparator(path[1])) {
      return withBackslashes(path);
    }
    return std::string(path) + ".";
  }

  const bool rooted = isPathSeparator(rest[0]);
  std::string out;
  out.reserve(rest.size());
  // `floor`: the part of `out` that ".." may not remove (the root, or leading ".." elements).
  size_t floor = 0;
  if (rooted) {
    out.push_back('\\');
    floor = 1;
  }
  const size_t n = rest.size();
  for (size_t r = 0; r < n;) {
    const bool dotElement = rest[r] == '.' && (r + 1 == n || isPathSeparator(rest[r + 1]));
    if (isPathSeparator(rest[r]) || dotElement) {
      ++r;
    } else if (rest[r] == '.' && rest[r + 1] == '.' &&
               (r + 2 == n || isPathSeparator(rest[r + 2]))) {
      r += 2;
      if (out.size() > floor) {
        size_t w = out.size() - 1;
        while (w > floor && out[w] != '\\') --w;
        out.resize(w);
        // The ".\" that guarded a drive-like element goes with the element.
        if (out == ".") out.clear();
      } else if (!rooted) {
        if (!out.empty()) out.push_back('\\');
        out.append("..");
        floor = out.size();
      }
    } else {
      if (out.size() != (rooted ? 1 : 0)) out.push_back('\\');
      size_t end = r;
      while (end < n && !isPathSeparator(rest[end])) ++end;
      const std::string_view element = rest.substr(r, end - r);
      if (out.empty() && volumeLength == 0 && r != 0 &&
          element.find(':') != std::string_view::npos) {
        out.append(".\\");
      }
      out.append(element);
      r = end;
    }
  }
  if (out.empty()) out.push_back('.');
  return withBackslashes(volume) + out;
}

std::string joinPath(std::string_view dir, std::string_view name) {
  if (dir.empty()) return cleanPath(name);
  std::string joined(dir);
  if (!isPathSeparator(joined.back())) joined.push_back('\\');
  joined.append(name);
  return cleanPath(joined);
}

std::string parentPath(std::string_view path) {
  size_t end = path.size();
  while (end > 0 && isPathSeparator(path[end - 1])) --end;
  size_t start = end;
  while (start > 0 && !isPathSeparator(path[start - 1])) --start;
  if (start <= 1) return {};
  std::string parent(path.substr(0, start - 1));
  const bool deviceDrive = parent.size() == 6 && hasElementPrefix(parent, "\\\\?") &&
                           isAsciiLetter(parent[4]) && parent[5] == ':';
  const bool localDeviceDrive = parent.size() == 6 && hasElementPrefix(parent, "\\\\.") &&
                                isAsciiLetter(parent[4]) && parent[5] == ':';
  if (deviceDrive || localDeviceDrive) parent.push_back('\\');
  return parent;
}

bool isSameOrInside(std::string_view path, std::string_view dir) {
  if (path.size() < dir.size()) return false;
  for (size_t i = 0; i < dir.size(); ++i) {
    const bool bothSeparators = isPathSeparator(dir[i]) && isPathSeparator(path[i]);
    if (!bothSeparators && toAsciiUpper(dir[i]) != toAsciiUpper(path[i])) return false;
  }
  if (path.size() == dir.size()) return true;
  return isPathSeparator(path[dir.size()]) || (!dir.empty() && isPathSeparator(dir.back()));
}

}  // namespace tovra
