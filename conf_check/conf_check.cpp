// tovra-conf-check's portable part: the command line, the reports and the exit status.
#include "conf_check/conf_check.h"

#include <vector>

#include "conf_check/conf_warnings.h"
#include "launcher/config/quote.h"
#include "launcher/java_command.h"
#include "launcher/update/update_dir.h"

namespace tovra::conf_check {
namespace {

constexpr int kAllOk = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

std::string flag(bool value) { return value ? "true" : "false"; }

std::string quotedList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += config::quoted(items[i]);
  }
  return out + "]";
}

/// Checks one file; true when it decodes.
bool checkFile(const std::string& path, const ConfReader& read, const Writer& out,
               const Writer& err) {
  ConfWarnings warnings;
  const Result<AppConf> conf = read(path, warnings);
  std::string report = "read conf " + path + "\n";
  report += conf.ok() ? recordReport(conf.value()) : conf.error().text() + "\n";
  out(report);
  if (!conf.ok()) return false;
  std::string lines;
  for (const Warning& warning : warnings.finish(conf.value())) {
    lines += "warning: " + path + ":" + std::to_string(warning.line) + ": " + warning.text + "\n";
  }
  if (!lines.empty()) err(lines);
  return true;
}

}  // namespace

std::string recordReport(const AppConf& conf) {
  const TovraApplicationConf& app = conf.TovraApplication;
  std::string report = "ok\n";
  report += "baseDir " + config::quoted(conf.BaseDir) + "\n";
  report += "update.rollUpdate " + flag(conf.Update.RollUpdate) + "\n";
  report += "update.cleanAfterUpdate " + flag(conf.Update.CleanAfterUpdate) + "\n";
  report += "tovraApplication.javaExecutable " + config::quoted(app.JavaExecutable) + "\n";
  report += "tovraApplication.jvmOpts " + quotedList(app.JvmOpts) + "\n";
  report += "tovraApplication.platformBootstrap " + config::quoted(app.PlatformBootstrap) + "\n";
  report += "tovraApplication.platformUpdateUrl " + config::quoted(app.PlatformUpdateUrl) + "\n";
  report +=
      "tovraApplication.applicationUpdateUrl " + config::quoted(app.ApplicationUpdateUrl) + "\n";
  report += "tovraApplication.applicationArguments " + quotedList(app.ApplicationArguments) + "\n";
  report += runLine(app.JavaExecutable, cmdParams(conf)) + "\n";
  report += "update dir " + updateDirFor(conf.BaseDir);
  report += conf.Update.RollUpdate ? "\n" : " (rollUpdate is false)\n";
  return report;
}

int runConfCheck(std::span<const std::string> args, const ConfReader& read, const Writer& out,
                 const Writer& err) {
  std::vector<std::string> paths;
  bool options = true;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      out(kUsage);
      return kAllOk;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      err("tovra-conf-check: unknown option " + arg + "\n" + std::string(kUsage));
      return kUsageError;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) {
    err(kUsage);
    return kUsageError;
  }
  bool allOk = true;
  for (const std::string& path : paths) allOk = checkFile(path, read, out, err) && allOk;
  return allOk ? kAllOk : kSomeFailed;
}

}  // namespace tovra::conf_check
