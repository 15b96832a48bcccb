// tovra-stage's commands carried out with the update core over a file system.
#include "stage/file_system_stage.h"

#include "base/windows_path.h"
#include "launcher/update/roll_update.h"
#include "launcher/update/tree_copy.h"
#include "launcher/update/tree_removal.h"
#include "stage/checking_file_system.h"
#include "stage/staged_view.h"

namespace tovra::stage {
namespace {

// Every problem and every skipped link, the walk going on past each problem.
class Collector final : public CopyObserver {
 public:
  explicit Collector(DryRun& run) : run_(run) {}
  void skippedLink(std::string_view path) override { run_.skippedLinks.emplace_back(path); }
  bool goOn(const Error& failure) override {
    run_.problems.push_back(failure.text());
    return true;
  }

 private:
  DryRun& run_;
};

Error byHand(const std::string& path, std::string_view what) {
  return Error::failure(path + " " + std::string(what) +
                        "; remove it by hand, then run the command again");
}

}  // namespace

// The tool renames and removes only plain directories where their names put them: what it
// made itself, or an update/ an application wrote. Anything else under those names (a link,
// a junction, a file, a reparse point leading elsewhere) may reach outside the base
// directory, and is left for a person to look at.
Error FileSystemStage::untrusted(const std::string& path) {
  switch (findItem(fs_, path)) {
    case FoundItem::kAbsent:
    case FoundItem::kDirectory:
      return {};
    case FoundItem::kLink:
      return byHand(path, "is a link, not a directory");
    case FoundItem::kElsewhere:
      return byHand(path, "resolves to another place, not to a directory of its own");
    case FoundItem::kOther:
      break;
  }
  return byHand(path, "is not a directory");
}

Result<bool> FileSystemStage::exists(const std::string& path) {
  const SystemResult<ItemAttributes> item = fs_.itemAttributes(path);
  if (!item.ok()) {
    if (isAbsentError(item.error.code)) return false;
    return systemFailure(fs_, "stat", path, item.error);
  }
  // Only update/ itself may be something the tool did not make: the launcher rolls it as
  // it is, and the tool refuses it only where it would rename or remove it.
  if (isOwnName(path)) {
    if (Error error = untrusted(path)) return error;
  }
  return true;
}

Error FileSystemStage::rename(const std::string& from, const std::string& to) {
  if (Error error = untrusted(from)) return error;
  if (const SystemError renamed = fs_.rename(from, to)) {
    return systemFailure(fs_, "rename", from, renamed);
  }
  return {};
}

Error FileSystemStage::removeTree(const std::string& path) {
  if (Error error = untrusted(path)) return error;
  return tovra::removeTree(fs_, path);
}

// A base directory that is not there has no application to update: most likely a mistyped
// path, which staging would otherwise turn into a tree of its own.
Error FileSystemStage::checkBase(const std::string& baseDir) {
  const StatusQuery query = fs_.status(baseDir);
  if (!query.ok() && isAbsentError(query.error.code)) {
    return Error::failure("base directory " + baseDir + " does not exist");
  }
  if (query.ok() && !query.value.isDirectory) {
    return Error::failure("base directory " + baseDir + " is not a directory");
  }
  return {};
}

bool FileSystemStage::isStaged(const std::string& updateDir) {
  return tovra::isStaged(fs_, updateDir);
}

// A source inside what the switch replaces would be taken away with it.
Error FileSystemStage::checkSource(const std::string& source, const StageNames& names) {
  const StatusQuery query = fs_.status(source);
  if (!query.ok()) return systemFailure(fs_, source, query.error);
  if (!query.value.isDirectory) {
    return Error::failure("source " + source + " is not a directory");
  }
  const std::string where = fs_.location(source).value_or(source);
  for (const std::string* dir : {&names.update, &names.building, &names.ready, &names.retired}) {
    if (isSameOrInside(where, fs_.location(*dir).value_or(*dir))) {
      return Error::failure("source " + source + " is inside " + *dir);
    }
  }
  return {};
}

DryRun FileSystemStage::dryRun(const std::string& updateDir, const std::string& baseDir,
                               const std::optional<std::string>& source) {
  DryRun run;
  Collector collector(run);
  if (source) {
    StagedView view(fs_, updateDir, *source);
    CheckingFileSystem checking(view);
    if (Error error = CopyDir(checking, updateDir, baseDir, collector)) (void)error;
  } else {
    CheckingFileSystem checking(fs_);
    if (Error error = CopyDir(checking, updateDir, baseDir, collector)) (void)error;
  }
  return run;
}

Error FileSystemStage::build(const std::string& updateDir, const std::string& source,
                             const std::string& target) {
  StagedView view(fs_, updateDir, source);
  return CopyDir(view, updateDir, target);
}

}  // namespace tovra::stage
