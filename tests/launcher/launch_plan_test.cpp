// The decision of what to start: program path, command line, and the refusals before a start.
#include "launcher/launch_plan.h"

#include <gtest/gtest.h>

#include "tests/launcher/fake_files.h"

namespace tovra {
namespace {

using testing::FakeFiles;
using Words = std::vector<std::string>;

LookupEnvironment jdkOnPath() {
  LookupEnvironment env;
  env.path = "C:\\jdk\\bin;C:\\tools";
  return env;
}

TEST(PlanJavaLaunch, RunsTheFoundProgramWithTheConfiguredTextAsWordZero) {
  FakeFiles files;
  files.addFile("C:\\jdk\\bin\\java.exe");
  const Result<LaunchPlan> plan =
      planJavaLaunch("java", {"-jar", "boot.jar", "C:\\My App\\", "", ""}, jdkOnPath(), files);
  ASSERT_TRUE(plan.ok()) << plan.error().text();
  EXPECT_EQ(plan.value().programPath, "C:\\jdk\\bin\\java.exe");
  EXPECT_EQ(plan.value().commandLine, "java -jar boot.jar \"C:\\My App\\\\\" \"\" \"\"");
}

TEST(PlanJavaLaunch, PassesLookupRefusalsOn) {
  FakeFiles files;
  const Result<LaunchPlan> plan = planJavaLaunch("java", {"-jar"}, jdkOnPath(), files);
  ASSERT_FALSE(plan.ok());
  EXPECT_EQ(plan.error().text(), "java: executable file not found");
}

TEST(PlanJavaLaunch, RefusesArgumentsThatCmdWouldReadAsCommands) {
  FakeFiles files;
  files.addFile("C:\\tools\\java.CMD");
  files.addFile("C:\\tools\\run.bat");
  files.addFile("C:\\jdk\\bin\\java.exe");
  const std::string refused = ": arguments cannot be passed safely to a batch file";
  for (const char* unsafe : {"&", "|", "<", ">", "^", "%", "!", "(", ")", "\"", "\r", "\n"}) {
    SCOPED_TRACE(unsafe);
    const Words params = {"-jar", std::string("a") + unsafe + "b"};
    const Result<LaunchPlan> viaCmd = planJavaLaunch("C:\\tools\\java", params, jdkOnPath(), files);
    ASSERT_FALSE(viaCmd.ok());
    EXPECT_EQ(viaCmd.error().text(), "C:\\tools\\java" + refused);
    // Any other program gets the words exactly as configured.
    EXPECT_TRUE(planJavaLaunch("java", params, jdkOnPath(), files).ok());
  }
  const Result<LaunchPlan> bat = planJavaLaunch("run", {"x", "u?a=1&b=2"}, jdkOnPath(), files);
  ASSERT_FALSE(bat.ok());
  EXPECT_EQ(bat.error().text(), "run" + refused);

  // Windows drops trailing dots and blanks from a file name, so these name the batch file.
  for (const char* name : {"C:\\tools\\run.bat.", "C:\\tools\\run.bat ", "C:\\tools\\run.Bat. ."}) {
    SCOPED_TRACE(name);
    files.addFile(name);
    const Result<LaunchPlan> trailing = planJavaLaunch(name, {"a&b"}, jdkOnPath(), files);
    ASSERT_FALSE(trailing.ok());
    EXPECT_EQ(trailing.error().text(), name + refused);
  }

  const Result<LaunchPlan> safe =
      planJavaLaunch("run", {"-jar", "C:\\My App", "https://h/u?a=1", ""}, jdkOnPath(), files);
  ASSERT_TRUE(safe.ok()) << safe.error().text();
  EXPECT_EQ(safe.value().programPath, "C:\\tools\\run.bat");
  EXPECT_EQ(safe.value().commandLine, "run -jar \"C:\\My App\" https://h/u?a=1 \"\"");
}

TEST(PlanJavaLaunch, RefusesAZeroCharacterInAnyWord) {
  FakeFiles files;
  files.addFile("C:\\jdk\\bin\\java.exe");
  const Result<LaunchPlan> plan =
      planJavaLaunch("java", {"-jar", std::string("a\0b", 3)}, jdkOnPath(), files);
  ASSERT_FALSE(plan.ok());
  EXPECT_EQ(plan.error().text(), "CreateProcess C:\\jdk\\bin\\java.exe: invalid argument");
}

}  // namespace
}  // namespace tovra
