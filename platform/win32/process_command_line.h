// The command line the process was started with, as the system keeps it.
#pragma once

#include <string>

namespace tovra::win32 {

/// GetCommandLineW's text, unsplit.
std::u16string processCommandLine();

}  // namespace tovra::win32
