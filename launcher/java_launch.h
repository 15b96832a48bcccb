// The Java launch: the run line, then the Java process started, awaited and its status given.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/output.h"
#include "launcher/config/app_conf.h"
#include "launcher/launch_system.h"
#include "launcher/program_lookup.h"

namespace tovra {

/// How the Java launch ended.
struct LaunchEnd {
  /// The Java process's exit code bit for bit, or -1 when the launch failed.
  uint32_t status = 0;
  /// The launch failed before the Java process ended and printed its line: the status is
  /// the launcher's, even where Java could have ended with the same value.
  bool failed = false;
};

/// Prints the run line, finds the configured Java program through `files`, starts it on
/// `system` with the Java command (`passed` joining it as cmdParams says) and the
/// launcher's environment, waits for it and gives its exit code bit for bit. A launch that
/// fails before the Java process ends ends the run line, prints "launch error <text>" and
/// gives -1.
LaunchEnd launchJava(const AppConf& conf, Output& out, LaunchSystem& system, const FileProbe& files,
                     std::span<const std::string> passed = {});

}  // namespace tovra
