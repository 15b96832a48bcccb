// tovra-stage's three commands: their order of steps, their lines and their statuses.
#pragma once

#include <optional>
#include <string>

#include "base/error.h"
#include "stage/file_system_stage.h"
#include "stage/stage_tool.h"
#include "stage/switch_plan.h"

namespace tovra::stage {

/// The commands over `system`, writing to standard output (`out`) only the launcher-like
/// lines of check, and everything else to standard error (`err`).
class SystemCommands final : public StageCommands {
 public:
  SystemCommands(FileSystemStage& system, Writer out, Writer err)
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

  FileSystemStage& system_;
  Writer out_;
  Writer err_;
};

}  // namespace tovra::stage
