// tovra-stage's three commands: their order of steps, their lines and their statuses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "stage/stage_tool.h"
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
/// removal over the file system, and the renames of the switch.
class StageSystem : public SwitchSteps {
 public:
  /// False when the launcher's status query of `updateDir` finds nothing there, which is
  /// the only outcome with which the launcher skips the update.
  virtual bool isStaged(const std::string& updateDir) = 0;
  /// Success when `source` is a directory (or a link to one) outside the directories in
  /// `names`, which the switch replaces; else the status query's failure, "source <source>
  /// is not a directory" or "source <source> is inside <directory>".
  virtual Error checkSource(const std::string& source, const StageNames& names) = 0;
  /// The launcher's roll of `updateDir` over `baseDir`, with every write replaced by a check
  /// and going on after each problem. With `source`, `updateDir` is seen as it would be with
  /// `source` staged: the union of both trees, `source`'s entries winning.
  virtual DryRun dryRun(const std::string& updateDir, const std::string& baseDir,
                        const std::optional<std::string>& source) = 0;
  /// Copies `updateDir` as dryRun with `source` sees it into `target`, with the roll's copy:
  /// every file flushed; the first failure ends it.
  virtual Error build(const std::string& updateDir, const std::string& source,
                      const std::string& target) = 0;
};

/// The commands over `system`, writing to standard output (`out`) only the launcher-like
/// lines of check, and everything else to standard error (`err`).
class SystemCommands final : public StageCommands {
 public:
  SystemCommands(StageSystem& system, Writer out, Writer err)
      : system_(system), out_(std::move(out)), err_(std::move(err)) {}

  int stage(const std::string& baseDir, const std::string& source) override;
  int check(const std::string& baseDir) override;
  int discard(const std::string& baseDir) override;

 private:
  /// Settles the switch; then, when nothing is staged, writes the launcher's line for that
  /// to `to`. The status to end with, or nothing when there is an update to work on.
  std::optional<int> settledWithNothingStaged(const StageNames& names, const Writer& to);
  int failed(const Error& error);
  void reportLinks(const DryRun& run);

  StageSystem& system_;
  Writer out_;
  Writer err_;
};

}  // namespace tovra::stage
