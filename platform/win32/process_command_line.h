// The command line the process was started with, as the system keeps it.
#pragma once

#include <string>
#include <vector>

namespace tovra::win32 {

/// GetCommandLineW's text, unsplit.
std::u16string processCommandLine();

/// The words after the program's name, split by the launcher's rules: what a console tool
/// beside the launcher takes as its arguments.
std::vector<std::string> toolArguments();

}  // namespace tovra::win32
