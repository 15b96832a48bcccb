// tovra-conf-check's portable part: the command line, the reports and the exit status.
#include "conf_check/conf_check.h"

#include <algorithm>
#include <vector>

#include "base/quote.h"
#include "base/tool_arguments.h"
#include "conf_check/conf_warnings.h"
#include "launcher/java_command.h"
#include "launcher/launch_errors.h"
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
    out += quoted(items[i]);
  }
  return out + "]";
}

enum class Outcome { kClean, kWarned, kFails };

/// Checks one file and tells how it went.
Outcome checkFile(const std::string& path, const ConfReader& read, const Writer& out,
                  const Writer& err) {
  ConfWarnings warnings;
  const Result<AppConf> conf = read(path, warnings);
  std::string report = readConfLine(path);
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
  report += "baseDir " + quoted(conf.BaseDir) + "\n";
  report += "update.rollUpdate " + flag(conf.Update.RollUpdate) + "\n";
  report += "update.cleanAfterUpdate " + flag(conf.Update.CleanAfterUpdate) + "\n";
  report += "tovraApplication.javaExecutable " + quoted(app.JavaExecutable) + "\n";
  report += "tovraApplication.jvmOpts " + quotedList(app.JvmOpts) + "\n";
  report += "tovraApplication.platformBootstrap " + quoted(app.PlatformBootstrap) + "\n";
  report += "tovraApplication.platformUpdateUrl " + quoted(app.PlatformUpdateUrl) + "\n";
  report += "tovraApplication.applicationUpdateUrl " + quoted(app.ApplicationUpdateUrl) + "\n";
  report += "tovraApplication.applicationArguments " + quotedList(app.ApplicationArguments) + "\n";
  if (shown.passArguments)
    report += "tovraApplication.passArguments " + flag(app.PassArguments) + "\n";
  if (shown.failureDialog) report += "failureDialog " + flag(conf.FailureDialog) + "\n";
  report += shownUnquoted(runLine(app.JavaExecutable, cmdParams(conf))) + "\n";
  report += "update dir " + shownUnquoted(updateDirFor(conf.BaseDir));
  report += conf.Update.RollUpdate ? "\n" : " (rollUpdate is false)\n";
  return report;
}

// Every line goes out with its control characters escaped (shownLines): a file name or a word
// of the command line may hold them, and a terminal would act on them.
int runConfCheck(std::span<const std::string> args, const ConfReader& read, const Writer& rawOut,
                 const Writer& rawErr) {
  const Writer out = [&rawOut](std::string_view text) { rawOut(shownLines(text)); };
  const Writer err = [&rawErr](std::string_view text) { rawErr(shownLines(text)); };
  constexpr std::string_view kFlags[] = {"--strict"};
  const ToolArguments words = readToolArguments(args, kFlags);
  switch (words.ask) {
    case ToolArguments::Ask::kHelp:
      out(kUsage);
      return kAllOk;
    case ToolArguments::Ask::kVersion:
      out("tovra-conf-check " + std::string(kVersion) + "\n");
      return kAllOk;
    case ToolArguments::Ask::kUnknownOption:
      err("tovra-conf-check: unknown option " + words.unknown + "\n" + std::string(kUsage));
      return kUsageError;
    case ToolArguments::Ask::kRun:
      break;
  }
  const std::vector<std::string>& paths = words.operands;
  const bool strict = !words.flags.empty();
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
