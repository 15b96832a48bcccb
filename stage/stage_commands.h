// tovra-stage's three commands: their order of steps, their lines and their statuses.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/lock_file.h"
#include "launcher/update/start_lock.h"
#include "stage/file_system_stage.h"
#include "stage/stage_tool.h"
#include "stage/switch_plan.h"

namespace tovra::stage {

/// The commands over `system`, each holding the writer range of the base directory's lock
/// from `locks` (waiting up to `wait` for another writer), writing to standard output
/// (`out`) only the launcher-like lines of check, and everything else to standard error
/// (`err`).
class SystemCommands final : public StageCommands {
 public:
  SystemCommands(FileSystemStage& system, LockFiles& locks, Writer out, Writer err,
                 LockWait wait = kToolWriterWait)
      : system_(system),
        locks_(locks),
        out_(escaping(std::move(out))),
        err_(escaping(std::move(err))),
        wait_(wait) {}

  int stage(const std::string& baseDir, const std::string& source) override;
  int check(const std::string& baseDir) override;
  int discard(const std::string& baseDir) override;

 private:
  /// `to` with every line's control characters escaped (shownLines): names may hold them.
  static Writer escaping(Writer to);
  /// Settles the switch; then, when nothing is staged, writes the launcher's line for that
  /// to `to`. The status to end with, or nothing when there is an update to work on.
  std::optional<int> settledWithNothingStaged(const StageNames& names, const Writer& to);
  /// The writer range for this command, or the status to end with when it cannot be had.
  std::optional<int> lock(const StageNames& names);
  int failed(const Error& error);
  void reportLinks(const DryRun& run);

  FileSystemStage& system_;
  LockFiles& locks_;
  Writer out_;
  Writer err_;
  LockWait wait_;
  std::unique_ptr<LockFile> held_;
};

}  // namespace tovra::stage
