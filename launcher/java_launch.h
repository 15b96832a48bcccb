// The Java launch: the run line, then the Java process started, awaited and its status given.
#pragma once

#include <cstdint>

#include "base/output.h"
#include "launcher/config/app_conf.h"

namespace tovra {

/// Prints the run line, starts the configured Java program with the Java command, waits
/// for it and gives its exit code bit for bit. A launch that fails before the Java process
/// ends ends the run line, prints "launch error <text>" and gives -1.
uint32_t launchJava(const AppConf& conf, Output& out);

}  // namespace tovra
