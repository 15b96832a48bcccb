// The order of one run: configuration, update roll, Java launch.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "base/output.h"
#include "launcher/config/app_conf.h"
#include "launcher/launch_system.h"
#include "launcher/program_lookup.h"

namespace tovra {

/// The run's work on the application's own files: reading its configuration and rolling its
/// staged update over its base directory.
class ApplicationFiles {
 public:
  virtual ~ApplicationFiles() = default;
  /// The configuration at `path`, or the error text the launcher prints.
  virtual Result<AppConf> readConf(std::string_view path) = 0;
  /// Rolls the staged update, printing its lines on `out`. True when the launch goes on;
  /// false when the update failed, its failure line already printed.
  virtual bool rollUpdate(const AppConf& conf, Output& out) = 0;
};

/// Everything a run works through.
struct RunSeams {
  Output& out;
  LaunchSystem& system;
  const FileProbe& programFiles;  ///< where the Java program is looked up
  ApplicationFiles& applicationFiles;
};

/// Runs the launcher on the command line `seams.system` gives and returns the exit status.
uint32_t runLauncher(const RunSeams& seams);

}  // namespace tovra
