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

/// How a run ended, for what a launcher does after it.
struct RunEnd {
  uint32_t status = 0;
  /// The launcher ended the run with a failure of its own, and printed it; false when the
  /// status is the Java process's.
  bool failed = false;
  /// The configuration's failureDialog; true when no configuration was read.
  bool failureDialog = true;
};

/// Runs the launcher on the command line `seams.system` gives and tells how it ended.
RunEnd runToEnd(const RunSeams& seams);

/// Runs the launcher on the command line `seams.system` gives and returns the exit status.
uint32_t runLauncher(const RunSeams& seams);

}  // namespace tovra
