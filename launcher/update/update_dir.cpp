// The update directory's path, formed from the base directory.
#include "launcher/update/update_dir.h"

#include <vector>

namespace tovra {

std::string cleanSlashPath(std::string_view path) {
  const bool rooted = !path.empty() && path.front() == '/';
  std::vector<std::string_view> elements;
  // Leading ".." elements of a relative path that nothing before them could absorb.
  size_t keptParents = 0;
  for (size_t pos = 0; pos <= path.size();) {
    size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view element = path.substr(pos, end - pos);
    pos = end + 1;
    if (element.empty() || element == ".") continue;
    if (element == "..") {
      if (elements.size() > keptParents) {
        elements.pop_back();
      } else if (!rooted) {
        elements.push_back(element);
        ++keptParents;
      }
      continue;
    }
    elements.push_back(element);
  }

  std::string out = rooted ? "/" : "";
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out.push_back('/');
    out.append(elements[i]);
  }
  return out.empty() ? "." : out;
}

std::string updateDirFor(std::string_view baseDir) {
  if (baseDir.empty()) return "update";
  std::string joined(baseDir);
  joined.append("/update");
  return cleanSlashPath(joined);
}

}  // namespace tovra
