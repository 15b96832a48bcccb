// The base directory's lock as a command of the staging tool takes it.
#include "stage/tool_lock.h"

#include <string>

#include "launcher/update/start_lock.h"

namespace tovra::stage {

// Every command takes the writer range, as a roll does, and holds it to its end; it never
// touches the instance range, so staging while the application runs goes on as before:
//
//   lock file    W now         W within the wait   the command
//   cannot open  -             -                   runs as it always did, holding nothing
//   open         unsupported   -                   runs as it always did, holding nothing
//   open         taken         -                   runs
//   open         held          taken               says that it waits, then runs
//   open         held          not taken           says that it waits, then fails: status 1,
//                                                  nothing changed
//
// The lock file is made when missing, by every command: a command that went on without the
// lock because the file was not there yet could settle away a staging that had just made it.
Result<std::unique_ptr<LockFile>> takeToolLock(LockFiles& files, std::string_view updateDir,
                                               LockWait wait, const Writer& err) {
  const std::string lockPath = lockPathFor(updateDir);
  std::unique_ptr<LockFile> lock = files.open(lockPath, true);
  if (!lock) return std::unique_ptr<LockFile>();
  LockTake taken = lock->take(LockRange::kWriter, LockMode::kExclusive, LockWait::value_type{0});
  if (taken == LockTake::kHeldElsewhere) {
    err("tovra-stage: waiting for another program to give up " + lockPath + "\n");
    taken = lock->take(LockRange::kWriter, LockMode::kExclusive, wait);
  }
  if (taken == LockTake::kTaken) return lock;
  if (taken == LockTake::kUnsupported) return std::unique_ptr<LockFile>();
  return Error::failure(lockPath + " is still held by another program; nothing was changed");
}

}  // namespace tovra::stage
