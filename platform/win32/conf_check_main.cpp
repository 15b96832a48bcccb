// tovra-conf-check.exe: files read by the launcher's own readConf, words split by its rules.
#include <string>
#include <vector>

#include "conf_check/conf_check.h"
#include "launcher/config/read_conf.h"
#include "platform/win32/process_command_line.h"
#include "platform/win32/standard_output.h"
#include "platform/win32/win32_file_system.h"

int wmain(int, wchar_t**) {
  const std::vector<std::string> args = tovra::win32::toolArguments();
  const auto out = tovra::win32::StandardOutput::take();
  const auto err = tovra::win32::StandardOutput::takeError();
  tovra::win32::Win32FileSystem fs;
  return tovra::conf_check::runConfCheck(
      args,
      [&fs](std::string_view path, tovra::config::DecodeObserver& observer) {
        return tovra::readConf(path, fs, &observer);
      },
      [&](std::string_view text) { out.write(text); },
      [&](std::string_view text) { err.write(text); });
}
