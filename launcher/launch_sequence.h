// The order of one run: configuration, update roll, Java launch.
#pragma once

#include <cstdint>

#include "base/file_system.h"
#include "base/lock_file.h"
#include "base/output.h"
#include "launcher/launch_system.h"

namespace tovra {

/// Everything a run works through.
struct RunSeams {
  Output& out;
  LaunchSystem& system;
  /// The configuration, the staged update and the base directory, and where the Java
  /// program is looked up.
  FileSystem& files;
  /// The base directory's lock, taken around the roll and held while Java runs.
  LockFiles& locks;
};

/// Runs the launcher on the command line `seams.system` gives and returns the exit status.
uint32_t runLauncher(const RunSeams& seams);

}  // namespace tovra
