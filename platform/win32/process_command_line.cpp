// The command line the process was started with, as the system keeps it.
#include "platform/win32/process_command_line.h"

#include "launcher/command_line.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {

std::u16string processCommandLine() {
  const std::wstring_view line(GetCommandLineW());
  return std::u16string(line.begin(), line.end());
}

std::vector<std::string> toolArguments() {
  std::vector<std::string> words = splitCommandLine(processCommandLine());
  if (!words.empty()) words.erase(words.begin());
  return words;
}

}  // namespace tovra::win32
