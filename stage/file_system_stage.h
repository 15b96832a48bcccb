// tovra-stage's commands carried out with the update core over a file system.
#pragma once

#include "base/file_system.h"
#include "stage/stage_commands.h"

namespace tovra::stage {

/// The roll's own status query, tree copy and removal over `fs`; the dry run is that copy
/// over CheckingFileSystem, and the union with a new tree that copy over StagedView.
class FileSystemStage final : public StageSystem {
 public:
  explicit FileSystemStage(FileSystem& fs) : fs_(fs) {}

  Result<bool> exists(const std::string& path) override;
  Error rename(const std::string& from, const std::string& to) override;
  Error removeTree(const std::string& path) override;
  bool isStaged(const std::string& updateDir) override;
  Error checkSource(const std::string& source, const StageNames& names) override;
  DryRun dryRun(const std::string& updateDir, const std::string& baseDir,
                const std::optional<std::string>& source) override;
  Error build(const std::string& updateDir, const std::string& source,
              const std::string& target) override;

 private:
  FileSystem& fs_;
};

}  // namespace tovra::stage
