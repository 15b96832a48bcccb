// The base directory's lock as a command of the staging tool takes it.
#pragma once

#include <memory>
#include <string_view>

#include "base/error.h"
#include "base/lock_file.h"
#include "stage/stage_tool.h"

namespace tovra::stage {

/// Takes the writer range of the lock beside `updateDir` for one command, waiting up to
/// `wait` for another writer, and saying on `err` that it waits (rules above the code).
/// The lock file to hold until the command ends, or nothing when the command runs without
/// one; or the refusal, when the writer range stayed held: "<lock> is still held by another
/// program; nothing was changed".
Result<std::unique_ptr<LockFile>> takeToolLock(LockFiles& files, std::string_view updateDir,
                                               LockWait wait, const Writer& err);

}  // namespace tovra::stage
