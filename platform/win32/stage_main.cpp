// tovra-stage.exe: the commands over the launcher's own Win32 file system, its words split
// by the launcher's rules.
#include <span>
#include <string>
#include <vector>

#include "platform/win32/process_command_line.h"
#include "platform/win32/standard_output.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_lock_file.h"
#include "stage/stage_commands.h"
#include "stage/stage_tool.h"

int wmain(int, wchar_t**) {
  const std::vector<std::string> args = tovra::win32::toolArguments();
  const auto out = tovra::win32::StandardOutput::take();
  const auto err = tovra::win32::StandardOutput::takeError();
  const tovra::stage::Writer toOut = [&](std::string_view text) { out.write(text); };
  const tovra::stage::Writer toErr = [&](std::string_view text) { err.write(text); };
  tovra::win32::Win32FileSystem fs;
  tovra::stage::FileSystemStage system(fs);
  tovra::win32::Win32LockFiles locks;
  tovra::stage::SystemCommands commands(system, locks, toOut, toErr);
  return tovra::stage::runStageTool(args, TOVRA_VERSION, commands, toOut, toErr);
}
