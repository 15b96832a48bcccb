// The staged update rolled over the base directory before the launch.
#include "launcher/update/roll_update.h"

#include <string>

#include "launcher/launch_errors.h"
#include "launcher/run_phase.h"
#include "launcher/update/tree_copy.h"
#include "launcher/update/tree_removal.h"
#include "launcher/update/update_dir.h"

namespace tovra {

// The lines, in the order a run can print them:
//   "update directory <updateDir> doesn't exist. skip update\n"  nothing there: launch
//   "update dir at path <updateDir>\n"                           before the copy
//   "update roll error <error>\n"                                copy failed: stop
//   "update clean error <error>"      (no line end)              removal failed: stop
//   "update directory deleted <updateDir>\n"                     removed: launch
bool rollUpdate(const AppConf& conf, FileSystem& fs, Output& out) {
  beginPhase(out, RunPhase::kRollCopy);
  const std::string updateDir = updateDirFor(conf.BaseDir);

  // Only "not there" skips the update. Any other failure of the query is left to the
  // copy, whose own query of its source reports it.
  const StatusQuery query = fs.status(updateDir);
  if (!query.ok() && isAbsentError(query.error.code)) {
    out.write(noUpdateLine(updateDir));
    return true;
  }

  out.write(updateDirLine(updateDir));
  if (const Error copied = CopyDir(fs, updateDir, conf.BaseDir)) {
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

}  // namespace tovra
