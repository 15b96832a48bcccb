// The order of one run: configuration, update roll, Java launch.
#include "launcher/launch_sequence.h"

#include <span>

#include "base/exit_status.h"
#include "launcher/command_line.h"
#include "launcher/config/read_conf.h"
#include "launcher/java_launch.h"
#include "launcher/launch_errors.h"
#include "launcher/run_phase.h"
#include "launcher/system_file_probe.h"
#include "launcher/update/start_lock.h"

namespace tovra {

// Each phase sets its out-of-memory text where it begins (run_phase.h): the start and the
// configuration's read here, the roll's and the launch's in their own code.
RunEnd runToEnd(const RunSeams& seams) {
  Output& out = seams.out;
  beginPhase(out, RunPhase::kStart);
  const std::vector<std::string> args = splitCommandLine(seams.system.commandLine());
  // Word 0 is our own name; without a configuration path nothing of the run may happen.
  if (args.size() < 2) {
    out.write(kUsageLine);
    return {kFailureStatus, true};
  }
  const std::string& confPath = args[1];
  out.write(readConfLine(confPath));
  beginPhase(out, RunPhase::kReadingConfiguration, confPath);

  const Result<AppConf> conf = readConf(confPath, seams.files);
  if (!conf.ok()) {
    out.write(conf.error().text() + "\n");
    return {kFailureStatus, true};
  }
  const bool dialog = conf.value().FailureDialog;
  // The lock lives to the end of the run: its share of the instance range tells every other
  // start that this one's Java runs.
  StartLock lock(seams.locks);
  if (!conf.value().Update.RollUpdate) {
    lock.join(conf.value());
  } else if (!lock.roll(conf.value(), seams.files, out)) {
    return {kFailureStatus, true, dialog};
  }
  const SystemFileProbe programFiles(seams.files);
  // The words after the configuration path; the launch decides whether they are used.
  const std::span<const std::string> passed = std::span(args).subspan(2);
  const LaunchEnd launch = launchJava(conf.value(), out, seams.system, programFiles, passed);
  return {launch.status, launch.failed, dialog};
}

uint32_t runLauncher(const RunSeams& seams) { return runToEnd(seams).status; }

}  // namespace tovra
