// The atomic switch of a staged update: the tool's own siblings of the update directory, and
// the renames that put a new tree in place or finish one that was interrupted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tovra::stage {

/// The update directory and the tool's own directories beside it. The names say whose they
/// are, so that nobody takes them for the application's files, and none of them is
/// "update", so the launcher never rolls one.
struct StageNames {
  std::string update;    ///< what the launcher rolls: "<base>/update"
  std::string building;  ///< the new tree while it is being copied and checked
  std::string ready;     ///< the new tree, complete, flushed and checked
  std::string retired;   ///< the tree the switch took out of the way
};

/// The names beside `updateDir` (as updateDirFor forms it).
StageNames stageNamesFor(std::string_view updateDir);

/// Whether `path` is one of the tool's own names (building, ready or retired).
bool isOwnName(std::string_view path);

/// Which of the four directories are there.
struct SwitchState {
  bool building = false;
  bool ready = false;
  bool update = false;
  bool retired = false;

  bool operator==(const SwitchState&) const = default;
};

/// One step of the switch.
enum class SwitchStep {
  kRemoveBuilding,  ///< a copy that never finished: undone
  kRemoveRetired,   ///< the tree the switch took out of the way: gone
  kRetireUpdate,    ///< rename update to retired
  kPromoteReady,    ///< rename ready to update
};

/// The steps that take `state` to a settled one (only "update", or nothing), in order
/// (rules above the code).
std::vector<SwitchStep> switchPlan(SwitchState state);

/// What the tool asks of the file system to carry out a plan.
class SwitchSteps {
 public:
  virtual ~SwitchSteps() = default;
  /// Whether something is at `path`, links not followed; or why that cannot be told.
  virtual Result<bool> exists(const std::string& path) = 0;
  /// Renames `from` to `to`, which must not exist.
  virtual Error rename(const std::string& from, const std::string& to) = 0;
  /// Removes `path` and everything below it, by the update roll's own removal.
  virtual Error removeTree(const std::string& path) = 0;
};

/// Looks at the four directories and carries out their plan, stopping at the first
/// failure. Afterwards only "update" may be there, and the launcher finds either the tree
/// that was staged before or the one that was being switched in, never a part of either.
Error settleSwitch(SwitchSteps& steps, const StageNames& names);

/// Turns the complete tree in `names.building` into the staged update: renamed to
/// `names.ready`, then switched in by settleSwitch.
Error switchIn(SwitchSteps& steps, const StageNames& names);

}  // namespace tovra::stage
