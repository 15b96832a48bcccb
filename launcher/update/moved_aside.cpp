// Files that a running program holds, moved aside for the roll's new ones.
#include "launcher/update/moved_aside.h"

#include "base/ascii.h"
#include "launcher/update/tree_removal.h"

namespace tovra {
namespace {

constexpr int kMoreNames = 9;

std::string_view lastElement(std::string_view path) {
  size_t start = path.size();
  while (start > 0 && !isPathSeparator(path[start - 1])) --start;
  return path.substr(start);
}

}  // namespace

std::string replacedDirFor(std::string_view updateDir) {
  return std::string(updateDir) + ".tovra-replaced";
}

std::optional<std::string> moveAside(FileSystem& fs, std::string_view asideDir,
                                     std::string_view path) {
  const SystemError made = fs.makeDirectory(asideDir);
  if (made && made.code != kErrorAlreadyExists) return std::nullopt;
  const std::string name = std::string(asideDir) + "\\" + std::string(lastElement(path));
  for (int n = 0; n <= kMoreNames; ++n) {
    const std::string to = n == 0 ? name : name + "." + std::to_string(n);
    const SystemError moved = fs.rename(path, to);
    if (!moved) return to;
    if (moved.code != kErrorAlreadyExists) break;
  }
  // Made for nothing: gone again, so that a refusal leaves nothing behind. Refused when an
  // earlier roll's files are in it, which is as it should be.
  if (!made) (void)fs.deleteDirectory(asideDir);
  return std::nullopt;
}

SystemResult<std::unique_ptr<OpenFile>> createInPlaceOfHeld(
    FileSystem& fs, std::string_view dst, std::string_view asideDir,
    SystemResult<std::unique_ptr<OpenFile>> refused) {
  if (refused.ok() || refused.error.code != kErrorSharingViolation || asideDir.empty()) {
    return refused;
  }
  const std::optional<std::string> aside = moveAside(fs, asideDir, dst);
  if (!aside) return refused;
  SystemResult<std::unique_ptr<OpenFile>> again = fs.createForWriting(dst);
  if (!again.ok()) (void)fs.rename(*aside, dst);
  return again;
}

void clearReplaced(FileSystem& fs, std::string_view asideDir) {
  const StatusQuery query = fs.status(asideDir);
  if (!query.ok() && isAbsentError(query.error.code)) return;
  (void)removeTree(fs, asideDir);
}

}  // namespace tovra
