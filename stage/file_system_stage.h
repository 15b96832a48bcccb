// tovra-stage's commands carried out with the update core over a file system.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "stage/switch_plan.h"

namespace tovra::stage {

/// What a roll with its writes replaced by checks met.
struct DryRun {
  /// Every failure the roll would meet, in the order of its walk, each the text that the
  /// launcher prints after "update roll error ". The launcher stops at the first.
  std::vector<std::string> problems;
  /// The links the roll would skip, by the path it would skip them at.
  std::vector<std::string> skippedLinks;
};

/// The update core as the commands use it: the launcher's own status query, walk, copy and
/// removal over `fs`, and the renames of the switch. The dry run is that copy over
/// CheckingFileSystem, and the union with a new tree that copy over StagedView.
class FileSystemStage final : public SwitchSteps {
 public:
  explicit FileSystemStage(FileSystem& fs) : fs_(fs) {}

  /// Whether something is at `path`; for one of the tool's own names, a refusal when it is
  /// anything but a plain directory where its name puts it (untrusted).
  Result<bool> exists(const std::string& path) override;
  /// Renames or removes a plain directory where its name puts it, and refuses anything else.
  Error rename(const std::string& from, const std::string& to) override;
  Error removeTree(const std::string& path) override;
  /// Success when `path` is nothing or a plain directory where its name puts it; else
  /// "<path> is a link, not a directory", "<path> resolves to another place, not to a
  /// directory of its own" or "<path> is not a directory", each followed by "; remove it by
  /// hand, then run the command again".
  Error untrusted(const std::string& path);
  /// Success unless `baseDir` is not there ("base directory <baseDir> does not exist") or
  /// is no directory ("base directory <baseDir> is not a directory").
  Error checkBase(const std::string& baseDir);
  /// False when the launcher's status query of `updateDir` finds nothing there, which is
  /// the only outcome with which the launcher skips the update.
  bool isStaged(const std::string& updateDir);
  /// Success when `source` is a directory (or a link to one) outside the directories in
  /// `names`, which the switch replaces; else the status query's failure, "source <source>
  /// is not a directory" or "source <source> is inside <directory>".
  Error checkSource(const std::string& source, const StageNames& names);
  /// The launcher's roll of `updateDir` over `baseDir`, with every write replaced by a check
  /// and going on after each problem. With `source`, `updateDir` is seen as it would be with
  /// `source` staged: the union of both trees, `source`'s entries winning.
  DryRun dryRun(const std::string& updateDir, const std::string& baseDir,
                const std::optional<std::string>& source);
  /// Copies `updateDir` as dryRun with `source` sees it into `target`, with the roll's copy:
  /// every file flushed; the first failure ends it.
  Error build(const std::string& updateDir, const std::string& source, const std::string& target);

 private:
  FileSystem& fs_;
};

}  // namespace tovra::stage
