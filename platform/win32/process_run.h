// Starting a program with the launcher's standard output and error, and waiting for its end.
#pragma once

#include <cstdint>
#include <string>

#include "base/error.h"
#include "launcher/launch_system.h"

namespace tovra::win32 {

/// Starts the program with NUL as standard input and inheritable copies of the launcher's
/// standard output and error (those it has), no other handle inherited, in the launcher's
/// current directory; waits without a time limit and gives the exit code, all 32 bits.
/// A failed step gives "<call> [<path>]: <system message>".
Result<uint32_t> runAndWait(const ProcessStart& start);

}  // namespace tovra::win32
