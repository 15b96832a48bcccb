// Feeds any bytes to the forming of the update directory's path as the base directory: the
// result names "update" inside the base directory, always ends in that element, is clean
// under the slash cleaning, and is made of the base directory's own elements.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/path_walk.h"
#include "launcher/update/update_dir.h"

namespace {

using tovra::fuzz::require;

bool isSlash(char c) { return c == '/'; }

std::vector<std::string_view> elementsOf(std::string_view path) {
  return tovra::fuzz::elementsOf(path, isSlash);
}

// Whether `path` is clean with "/" as the only separator: "." or "/" alone, or elements
// joined by single slashes (one in front when rooted, none at the end), none of them ".",
// and ".." only as the first elements of a relative path.
bool isSlashClean(std::string_view path) {
  if (path == "." || path == "/") return true;
  const bool rooted = !path.empty() && path[0] == '/';
  if (rooted) path.remove_prefix(1);
  bool leadingParents = !rooted;
  for (const std::string_view element : elementsOf(path)) {
    if (element.empty() || element == ".") return false;
    if (element == "..") {
      if (!leadingParents) return false;
    } else {
      leadingParents = false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view baseDir(reinterpret_cast<const char*>(data), size);
  const std::string updateDir = tovra::updateDirFor(baseDir);

  require(!updateDir.empty(), "never empty", baseDir, updateDir);
  const std::string joined = baseDir.empty() ? "update" : std::string(baseDir) + "/update";
  require(tovra::fuzz::walkOf(updateDir, isSlash) == tovra::fuzz::walkOf(joined, isSlash),
          "names the directory \"update\" inside the base directory", baseDir, updateDir);
  const std::vector<std::string_view> elements = elementsOf(updateDir);
  require(elements.back() == "update", "the last element is \"update\"", baseDir, updateDir);
  require(isSlashClean(updateDir), "clean with the forward slash as the only separator", baseDir,
          updateDir);
  require(tovra::cleanSlashPath(updateDir) == updateDir, "the slash cleaning leaves it as it is",
          baseDir, updateDir, tovra::cleanSlashPath(updateDir));

  // Forming is cleaning the base directory and naming "update" inside what is left.
  const std::string base = tovra::cleanSlashPath(baseDir);
  const std::string expected = base == "." ? "update" : base == "/" ? "/update" : base + "/update";
  require(updateDir == expected, "the update directory of the cleaned base directory", baseDir,
          updateDir, expected);

  // Nothing is invented: every element before "update" is one of the base directory's
  // (a backslash being an ordinary character, "C:\app\.." is one element and stays whole).
  const std::vector<std::string_view> given = elementsOf(baseDir);
  const std::set<std::string_view> known(given.begin(), given.end());
  for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
    require(elements[i].empty() || known.count(elements[i]) == 1,
            "every element comes from the base directory", baseDir, updateDir);
  }

  // The slash cleaning itself, on any text.
  require(isSlashClean(base) && tovra::cleanSlashPath(base) == base,
          "the slash cleaning gives a clean path, which it leaves as it is", baseDir, base);
  return 0;
}
