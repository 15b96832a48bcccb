// An application in a temporary folder for running the real launcher on a staged update.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_tree.h"

namespace tovra::testing {

inline constexpr uint32_t kFailed = 0xFFFFFFFFu;
inline constexpr uint32_t kJavaStatus = 7;

struct LauncherRun {
  uint32_t exitCode = 0;
  std::string out;
  bool javaRan = false;
};

/// The base directory "app", with "app\update" as the staged update, and beside it the
/// configuration and the java stand-in's report. The stand-in prints "java ran" and ends
/// with kJavaStatus.
struct Application {
  TempDir temp;
  std::string base = temp / "app";
  std::string update = base + "\\update";
  std::string conf = temp / "app.yaml";
  std::string report = temp / "java-report.txt";
  std::string java;
  /// JVM options put before the stand-in's own: -Dstandin.hold and the like.
  std::vector<std::string> extraJvmOpts;

  Application();

  /// Runs the launcher to its end on a configuration with these settings.
  LauncherRun run(bool rollUpdate, bool cleanAfterUpdate, const std::string& baseDir) const;
  LauncherRun run(bool rollUpdate, bool cleanAfterUpdate) const;

  /// Starts the launcher with these settings and returns while it runs.
  std::unique_ptr<RunningChild> start(bool rollUpdate, bool cleanAfterUpdate) const;

  std::string readConfLine() const { return "read conf " + conf + "\n"; }

  /// The run line with what the stand-in prints after it.
  std::string launched(const std::string& baseDir) const;
  std::string launched() const { return launched(base); }

  /// The update directory's path as the update lines print it.
  std::string printed() const { return base + "/update"; }

  /// Writes the configuration and gives the launcher's start for it.
  ChildSpec launcherFor(bool rollUpdate, bool cleanAfterUpdate, const std::string& baseDir) const;
};

}  // namespace tovra::testing
