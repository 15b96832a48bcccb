// The order of one run: configuration, update roll, Java launch.
#pragma once

#include <cstdint>

namespace tovra {

/// Runs the launcher on the process's own command line and returns the exit status.
uint32_t runLauncher();

}  // namespace tovra
