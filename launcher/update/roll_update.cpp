// The staged update rolled over the base directory before the launch.
#include "launcher/update/roll_update.h"

#include <string>

#include "launcher/launch_errors.h"
#include "launcher/update/copy_dir.h"
#include "launcher/update/remove_tree.h"
#include "launcher/update/update_dir.h"

namespace tovra {

// The lines, in the order a run can print them:
//   "update directory <updateDir> doesn't exist. skip update\n"  nothing there: launch
//   "update dir at path <updateDir>\n"                           before the copy
//   "update roll error <error>\n"                                copy failed: stop
//   "update clean error <error>"      (no line end)              removal failed: stop
//   "update directory deleted <updateDir>\n"                     removed: launch
// Memory running out ends the run with the line of the step under way, as "update roll
// error out of memory\n" and "update clean error out of memory".
bool rollUpdate(const AppConf& conf, FileSystem& fs, Output& out) {
  out.setOutOfMemoryText("update roll error " + std::string(kOutOfMemory) + "\n");
  const std::string updateDir = updateDirFor(conf.BaseDir);

  // Only "not there" skips the update. Any other failure of the query is left to the
  // copy, whose own query of its source reports it.
  const StatusQuery query = fs.status(updateDir);
  if (!query.status && isAbsentError(query.errorCode)) {
    out.write("update directory " + updateDir + " doesn't exist. skip update\n");
    return true;
  }

  out.write("update dir at path " + updateDir + "\n");
  if (const Error copied = CopyDir(fs, updateDir, conf.BaseDir)) {
    out.write("update roll error " + copied.text() + "\n");
    return false;
  }
  if (!conf.Update.CleanAfterUpdate) return true;

  out.setOutOfMemoryText("update clean error " + std::string(kOutOfMemory));
  if (const Error removed = removeTree(fs, updateDir)) {
    out.write("update clean error " + removed.text());
    return false;
  }
  out.write("update directory deleted " + updateDir + "\n");
  return true;
}

}  // namespace tovra
