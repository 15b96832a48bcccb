// The order of one run: configuration, update roll, Java launch.
#include "launcher/launch_sequence.h"

#include "launcher/command_line.h"
#include "launcher/config/quote.h"
#include "launcher/config/read_conf.h"
#include "launcher/java_launch.h"
#include "launcher/launch_errors.h"
#include "launcher/update/roll_update.h"
#include "platform/win32/process_command_line.h"
#include "platform/win32/system_output.h"
#include "platform/win32/win32_file_system.h"

namespace tovra {

// Memory running out ends the run as the failure of the step under way, with -1:
//   before the configuration path is known   "out of memory\n"
//   reading the configuration                "in file <%q path>: yaml: out of memory\n"
//   the update roll, the Java launch         their own lines (roll_update.cpp, java_launch.cpp)
uint32_t runLauncher() {
  win32::SystemOutput out(win32::StandardOutput::take());
  out.setOutOfMemoryText(std::string(kOutOfMemory) + "\n");
  const std::vector<std::string> args = splitCommandLine(win32::processCommandLine());
  // Word 0 is our own name; without a configuration path nothing of the run may happen.
  if (args.size() < 2) {
    out.write(kUsageLine);
    return kFailureStatus;
  }
  const std::string& confPath = args[1];
  out.write("read conf " + confPath + "\n");
  out.setOutOfMemoryText("in file " + config::quoted(confPath) +
                         ": yaml: " + std::string(kOutOfMemory) + "\n");

  win32::Win32FileSystem fs;
  const Result<AppConf> conf = readConf(confPath, fs);
  if (!conf.ok()) {
    out.write(conf.error().text() + "\n");
    return kFailureStatus;
  }
  if (conf.value().Update.RollUpdate && !rollUpdate(conf.value(), fs, out)) return kFailureStatus;
  return launchJava(conf.value(), out);
}

}  // namespace tovra
