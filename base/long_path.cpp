// The extended-length path form for long absolute paths.
#include "base/long_path.h"

#include <vector>

#include "base/ascii.h"

namespace tovra {
namespace {

bool isDriveAbsolute(std::string_view path) {
  return path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == ':' && isPathSeparator(path[2]);
}

}  // namespace

std::string systemPathForm(std::string_view path) {
  if (path.substr(0, 4) == "\\\\?\\") {
    std::string out(path);
    for (char& c : out) {
      if (c == '/') c = '\\';
    }
    return out;
  }
  if (path.size() < kLongPathThreshold) return std::string(path);
  return extendedLengthForm(path);
}

std::string extendedLengthForm(std::string_view path) {
  if (!isDriveAbsolute(path)) return std::string(path);
  std::vector<std::string_view> elements;
  for (size_t pos = 0; pos < path.size();) {
    size_t end = pos;
    while (end < path.size() && !isPathSeparator(path[end])) ++end;
    const std::string_view element = path.substr(pos, end - pos);
    if (element == "..") return std::string(path);
    if (!element.empty() && element != ".") elements.push_back(element);
    pos = end + 1;
  }
  std::string out = "\\\\?";
  for (const std::string_view element : elements) out.append("\\").append(element);
  // A drive's root needs its backslash: "\\?\C:" would name the volume, not its root.
  if (elements.size() == 1) out.push_back('\\');
  return out;
}

}  // namespace tovra
