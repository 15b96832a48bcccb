// The Java launch: the run line, then the Java process started, awaited and its status given.
#pragma once

#include <cstdint>

#include "base/output.h"
#include "launcher/config/app_conf.h"
#include "launcher/launch_system.h"
#include "launcher/program_lookup.h"

namespace tovra {

/// Prints the run line, finds the configured Java program through `files`, starts it on
/// `system` with the Java command and the launcher's environment, waits for it and gives
/// its exit code bit for bit. A launch that fails before the Java process ends ends the run
/// line, prints "launch error <text>" and gives -1.
uint32_t launchJava(const AppConf& conf, Output& out, LaunchSystem& system, const FileProbe& files);

}  // namespace tovra
