// The staged update rolled over the base directory before the launch.
#include "launcher/update/roll_update.h"

#include <string>

#include "launcher/launch_errors.h"
#include "launcher/run_phase.h"
#include "launcher/update/moved_aside.h"
#include "launcher/update/tree_copy.h"
#include "launcher/update/tree_removal.h"
#include "launcher/update/update_dir.h"

namespace tovra {

bool isStaged(FileReader& fs, std::string_view updateDir) {
  const StatusQuery query = fs.status(updateDir);
  return query.ok() || !isAbsentError(query.error.code);
}

// The lines, in the order a run can print them (a start under the lock may print one of the
// deferred roll's lines instead, start_lock.cpp):
//   "update directory <updateDir> doesn't exist. skip update\n"  nothing there: launch
//   "update dir at path <updateDir>\n"                           before the copy
//   "update roll error <error>\n"                                copy failed: stop
//   "update clean error <error>"      (no line end)              removal failed: stop
//   "update directory deleted <updateDir>\n"                     removed: launch
bool rollStaged(const AppConf& conf, FileSystem& fs, Output& out) {
  beginPhase(out, RunPhase::kRollCopy);
  const std::string updateDir = updateDirFor(conf.BaseDir);
  out.write(updateDirLine(updateDir));
  const std::string asideDir = replacedDirFor(updateDir);
  if (const Error copied = CopyDir(fs, updateDir, conf.BaseDir, asideDir)) {
    out.write(rollErrorLine(copied.text()));
    return false;
  }
  if (!conf.Update.CleanAfterUpdate) return true;

  beginPhase(out, RunPhase::kRollRemoval);
  if (const Error removed = removeTree(fs, updateDir)) {
    out.write(cleanErrorText(removed.text()));
    return false;
  }
  out.write(updateDeletedLine(updateDir));
  return true;
}

bool rollUpdate(const AppConf& conf, FileSystem& fs, Output& out) {
  beginPhase(out, RunPhase::kRollCopy);
  const std::string updateDir = updateDirFor(conf.BaseDir);
  if (!isStaged(fs, updateDir)) {
    out.write(noUpdateLine(updateDir));
    return true;
  }
  return rollStaged(conf, fs, out);
}

}  // namespace tovra
