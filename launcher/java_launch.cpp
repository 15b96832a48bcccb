// The Java launch: the run line, then the Java process started, awaited and its status given.
#include "launcher/java_launch.h"

#include "base/exit_status.h"
#include "base/unicode.h"
#include "launcher/java_command.h"
#include "launcher/java_environment.h"
#include "launcher/launch_errors.h"
#include "launcher/launch_plan.h"
#include "launcher/run_phase.h"

namespace tovra {
namespace {

std::optional<std::string> utf8Variable(const LaunchSystem& system, std::u16string_view name) {
  const std::optional<std::u16string> value = system.environmentVariable(name);
  if (!value) return std::nullopt;
  return toUtf8(*value);
}

LookupEnvironment lookupEnvironment(const LaunchSystem& system, std::string_view javaPath) {
  LookupEnvironment env;
  env.pathExt = utf8Variable(system, u"PATHEXT");
  // A path is probed where it points: the search variables matter to bare names alone.
  if (isBareName(javaPath)) {
    env.path = utf8Variable(system, u"PATH");
    env.noDefaultCurrentDirectory =
        system.environmentVariable(u"NoDefaultCurrentDirectoryInExePath").has_value();
  }
  return env;
}

Result<uint32_t> startJava(const std::string& javaPath, const std::vector<std::string>& params,
                           LaunchSystem& system, const FileProbe& files) {
  Result<LaunchPlan> plan =
      planJavaLaunch(javaPath, params, lookupEnvironment(system, javaPath), files, system.texts());
  if (!plan.ok()) return plan.error();

  const std::optional<std::u16string> block = environmentBlock(
      composeEnvironment(system.environmentEntries(), system.environmentVariable(u"SYSTEMROOT"),
                         system.environmentNamesEqual()));
  if (!block) {
    return Error::failure(stepText("CreateProcess", plan.value().programPath, kInvalidArgument));
  }

  ProcessStart start;
  start.programPath = std::move(plan.value().programPath);
  start.commandLine = std::move(plan.value().commandLine);
  start.environmentBlock = *block;
  return system.runAndWait(start);
}

}  // namespace

LaunchEnd launchJava(const AppConf& conf, Output& out, LaunchSystem& system, const FileProbe& files,
                     std::span<const std::string> passed) {
  beginPhase(out, RunPhase::kLaunch);
  const std::string& javaPath = conf.TovraApplication.JavaExecutable;
  const std::vector<std::string> params = cmdParams(conf, passed);
  out.write(runLine(javaPath, params));
  beginPhase(out, RunPhase::kAfterRunLine);
  const Result<uint32_t> status = startJava(javaPath, params, system, files);
  if (status.ok()) return {status.value(), false};
  // The run line has no line end of its own: the failure goes on a line of its own.
  out.write("\n");
  out.write(launchErrorLine(status.error().text()));
  return {kFailureStatus, true};
}

}  // namespace tovra
