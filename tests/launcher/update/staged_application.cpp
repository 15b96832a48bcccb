// An application in a temporary folder for running the real launcher on a staged update.
#include "tests/launcher/update/staged_application.h"

#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

namespace tovra::testing {
namespace {

// Single quotes keep a Windows path's backslashes as they are; a quote inside is doubled.
std::string yamlQuoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string flag(bool value) { return value ? "true" : "false"; }

}  // namespace

Application::Application() : java(utf8(binPath(L"java-stand-in.exe"))) {
  EXPECT_TRUE(makeDirectory(base));
}

ChildSpec Application::launcherFor(bool rollUpdate, bool cleanAfterUpdate,
                                   const std::string& baseDir) const {
  std::string yaml;
  yaml += "baseDir: " + yamlQuoted(baseDir) + "\n";
  yaml += "update:\n";
  yaml += "  rollUpdate: " + flag(rollUpdate) + "\n";
  yaml += "  cleanAfterUpdate: " + flag(cleanAfterUpdate) + "\n";
  yaml += "tovraApplication:\n";
  yaml += "  javaExecutable: " + yamlQuoted(java) + "\n";
  yaml += "  jvmOpts:\n";
  for (const std::string& opt : extraJvmOpts) yaml += "    - " + yamlQuoted(opt) + "\n";
  yaml += "    - " + yamlQuoted("-Dstandin.report=" + report) + "\n";
  yaml += "    - -Dstandin.stdout=java ran\n";
  yaml += "    - -Dstandin.exit=" + std::to_string(kJavaStatus) + "\n";
  yaml += "  platformBootstrap: boot.jar\n";
  EXPECT_TRUE(writeFile(conf, yaml));
  DeleteFileW(wide(report).c_str());
  ChildSpec spec;
  spec.program = binPath(L"tovra-launcher.exe");
  spec.commandLine = L"tovra-launcher \"" + wide(conf) + L"\"";
  spec.workingDirectory = wide(temp.path());
  return spec;
}

LauncherRun Application::run(bool rollUpdate, bool cleanAfterUpdate,
                             const std::string& baseDir) const {
  const ChildResult result = runChild(launcherFor(rollUpdate, cleanAfterUpdate, baseDir));
  EXPECT_TRUE(result.started) << result.startError;
  return {result.exitCode, result.out, exists(report)};
}

LauncherRun Application::run(bool rollUpdate, bool cleanAfterUpdate) const {
  return run(rollUpdate, cleanAfterUpdate, base);
}

std::unique_ptr<RunningChild> Application::start(bool rollUpdate, bool cleanAfterUpdate) const {
  auto child = std::make_unique<RunningChild>(launcherFor(rollUpdate, cleanAfterUpdate, base));
  EXPECT_TRUE(child->started());
  return child;
}

std::string Application::launched(const std::string& baseDir) const {
  return "run " + java + " [-Dstandin.report=" + report +
         " -Dstandin.stdout=java ran -Dstandin.exit=" + std::to_string(kJavaStatus) +
         " -jar boot.jar " + baseDir + "  ]java ran";
}

}  // namespace tovra::testing
