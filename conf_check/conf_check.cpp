// tovra-conf-check's portable part: the command line, the reports and the exit status.
#include "conf_check/conf_check.h"

#include <algorithm>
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

// The version the build was configured with (cmake/branding.cmake).
constexpr std::string_view kVersion = TOVRA_CONF_CHECK_VERSION;

std::string flag(bool value) { return value ? "true" : "false"; }

std::string quotedList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += config::quoted(items[i]);
  }
  return out + "]";
}

/// `text` with what a value's escapes can put in it shown escaped, line by line: the line
/// breaks of a multi-line error text stay.
std::string shownLines(std::string_view text) {
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    out += config::shownUnquoted(text.substr(start, end - start));
    if (end == std::string_view::npos) return out;
    out += '\n';
    start = end + 1;
  }
}

enum class Outcome { kClean, kWarned, kFails };

/// Checks one file and tells how it went.
Outcome checkFile(const std::string& path, const ConfReader& read, const Writer& out,
                  const Writer& err) {
  ConfWarnings warnings;
  const Result<AppConf> conf = read(path, warnings);
  std::string report = "read conf " + path + "\n";
  if (!conf.ok()) {
    out(report + shownLines(conf.error().text()) + "\n");
    if (const std::optional<Warning>& cause = warnings.syntaxCause()) {
      err("error: " + path + ":" + std::to_string(cause->line) + ": " + cause->text + "\n");
    }
    return Outcome::kFails;
  }
  const std::vector<Warning> found = warnings.finish(conf.value());
  const bool fails =
      std::any_of(found.begin(), found.end(), [](const Warning& warning) { return warning.error; });
  const AddedKeys shown{warnings.setsKey("passArguments"), warnings.setsKey("failureDialog")};
  out(report + recordReport(conf.value(), !fails, shown));
  std::string lines;
  for (const Warning& warning : found) {
    lines += (warning.error ? "error: " : "warning: ") + path + ":" + std::to_string(warning.line) +
             ": " + shownLines(warning.text) + "\n";
  }
  if (!lines.empty()) err(lines);
  if (fails) return Outcome::kFails;
  return found.empty() ? Outcome::kClean : Outcome::kWarned;
}

}  // namespace

std::string recordReport(const AppConf& conf, bool starts, AddedKeys shown) {
  const TovraApplicationConf& app = conf.TovraApplication;
  std::string report = starts ? "ok\n" : "will not start\n";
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
  if (shown.passArguments)
    report += "tovraApplication.passArguments " + flag(app.PassArguments) + "\n";
  if (shown.failureDialog) report += "failureDialog " + flag(conf.FailureDialog) + "\n";
  report += config::shownUnquoted(runLine(app.JavaExecutable, cmdParams(conf))) + "\n";
  report += "update dir " + config::shownUnquoted(updateDirFor(conf.BaseDir));
  report += conf.Update.RollUpdate ? "\n" : " (rollUpdate is false)\n";
  return report;
}

int runConfCheck(std::span<const std::string> args, const ConfReader& read, const Writer& out,
                 const Writer& err) {
  std::vector<std::string> paths;
  bool options = true;
  bool strict = false;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      out(kUsage);
      return kAllOk;
    } else if (options && arg == "--version") {
      out("tovra-conf-check " + std::string(kVersion) + "\n");
      return kAllOk;
    } else if (options && arg == "--strict") {
      strict = true;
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
  for (const std::string& path : paths) {
    const Outcome outcome = checkFile(path, read, out, err);
    if (outcome == Outcome::kFails || (strict && outcome == Outcome::kWarned)) allOk = false;
  }
  return allOk ? kAllOk : kSomeFailed;
}

}  // namespace tovra::conf_check
