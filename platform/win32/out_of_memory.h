// How a run ends when memory runs out: as the failure of the step under way.
#pragma once

#include <string_view>

#include "platform/win32/standard_output.h"

namespace tovra::win32 {

/// From now on, a failed allocation writes `line` on `out` and ends the process with -1, as
/// every failed run ends. The line is prepared here, so that writing it then needs no
/// memory; each call replaces the line of the call before. Nothing ever goes to standard
/// error.
void setOutOfMemoryLine(const StandardOutput& out, std::string_view line);

/// Writes the line set last, if any, and ends the process with -1.
[[noreturn]] void endRunOutOfMemory() noexcept;

/// Ends the process with -1 and writes nothing: for the C++ runtime's reports of a fault in
/// the program itself, which has no line of its own.
[[noreturn]] void endRunAtFault() noexcept;

}  // namespace tovra::win32
