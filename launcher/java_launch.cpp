// The Java launch: the run line, then the Java process started, awaited and its status given.
#include "launcher/java_launch.h"

#include "base/unicode.h"
#include "launcher/java_command.h"
#include "launcher/java_environment.h"
#include "launcher/launch_errors.h"
#include "launcher/launch_plan.h"
#include "launcher/system_file_probe.h"
#include "platform/win32/ansi_code_page.h"
#include "platform/win32/environment.h"
#include "platform/win32/process_run.h"
#include "platform/win32/system_message.h"
#include "platform/win32/win32_file_system.h"

namespace tovra {
namespace {

std::optional<std::string> utf8Variable(std::u16string_view name) {
  const std::optional<std::u16string> value = win32::environmentVariable(name);
  if (!value) return std::nullopt;
  return toUtf8(*value);
}

LookupEnvironment lookupEnvironment(std::string_view javaPath) {
  LookupEnvironment env;
  env.pathExt = utf8Variable(u"PATHEXT");
  // A path is probed where it points: the search variables matter to bare names alone.
  if (isBareName(javaPath)) {
    env.path = utf8Variable(u"PATH");
    env.noDefaultCurrentDirectory =
        win32::environmentVariable(u"NoDefaultCurrentDirectoryInExePath").has_value();
  }
  return env;
}

Result<uint32_t> startJava(const std::string& javaPath, const std::vector<std::string>& params) {
  win32::Win32FileSystem fs;
  const SystemFileProbe files(fs);
  const SystemTexts system{win32::ansiForm, win32::systemMessage};
  Result<LaunchPlan> plan =
      planJavaLaunch(javaPath, params, lookupEnvironment(javaPath), files, system);
  if (!plan.ok()) return plan.error();

  const std::optional<std::u16string> block = environmentBlock(
      composeEnvironment(win32::environmentEntries(), win32::environmentVariable(u"SYSTEMROOT"),
                         win32::environmentNamesEqual));
  if (!block) {
    return Error::failure(stepText("CreateProcess", plan.value().programPath, kInvalidArgument));
  }

  win32::ProcessStart start;
  start.programPath = std::move(plan.value().programPath);
  start.commandLine = std::move(plan.value().commandLine);
  start.environmentBlock = *block;
  return win32::runAndWait(start);
}

}  // namespace

uint32_t launchJava(const AppConf& conf, Output& out) {
  const std::string outOfMemory = launchErrorLine(kOutOfMemory);
  out.setOutOfMemoryText(outOfMemory);
  const std::string& javaPath = conf.TovraApplication.JavaExecutable;
  const std::vector<std::string> params = cmdParams(conf);
  out.write(runLine(javaPath, params));
  // From here on the failure line follows the run line, which has no line end of its own.
  out.setOutOfMemoryText("\n" + outOfMemory);
  const Result<uint32_t> status = startJava(javaPath, params);
  if (status.ok()) return status.value();
  out.write("\n");
  out.write(launchErrorLine(status.error().text()));
  return kFailureStatus;
}

}  // namespace tovra
