// The base directory's lock with the real launcher: a second start beside a running
// instance, and an update that holds the launcher's own new build. The running instance is
// the java stand-in holding the application's jar as a JVM does, and saying when it is up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/win32/windows_api.h"
#include "tests/launcher/update/staged_application.h"
#include "tests/launcher/update/tree_inspection.h"

namespace tovra::testing {
namespace {

// A premise of a test, not a measured time: the minute only bounds a broken child.
bool awaitFile(const std::string& path) {
  for (int i = 0; i < 6000 && !exists(path); ++i) Sleep(10);
  return exists(path);
}

class Instances : public ::testing::Test, public Application {
 protected:
  std::string ready = temp / "instance-ready";
  std::string go = temp / "instance-go";
  std::string jar = base + "\\app.jar";

  // A first instance whose Java holds the jar and runs until `go` exists.
  std::unique_ptr<RunningChild> startInstance(bool cleanAfterUpdate) {
    extraJvmOpts = {"-Dstandin.hold=" + jar, "-Dstandin.ready=" + ready, "-Dstandin.until=" + go};
    auto child = start(true, cleanAfterUpdate);
    extraJvmOpts.clear();
    return child;
  }

  std::string deferred() const {
    return "update directory " + printed() + " deferred: another instance is running\n";
  }
};

TEST_F(Instances, ASecondStartLeavesTheUpdateToTheNextLoneStart) {
  ASSERT_TRUE(writeFile(jar, "v1"));
  auto first = startInstance(true);
  ASSERT_TRUE(awaitFile(ready)) << "the first instance's Java runs, holding its jar";
  ASSERT_TRUE(makeDirectory(update));
  ASSERT_TRUE(writeFile(update + "\\app.jar", "v2"));

  const LauncherRun second = run(true, true);
  EXPECT_EQ(second.out, readConfLine() + deferred() + launched());
  EXPECT_EQ(second.exitCode, kJavaStatus);
  EXPECT_EQ(readFile(jar), "v1") << "the running instance's jar is untouched";
  EXPECT_EQ(readFile(update + "\\app.jar"), "v2") << "and the update stays";

  ASSERT_TRUE(writeFile(go, ""));
  EXPECT_EQ(first->finish().exitCode, kJavaStatus);
  const LauncherRun third = run(true, true);
  EXPECT_EQ(third.out, readConfLine() + "update dir at path " + printed() +
                           "\nupdate directory deleted " + printed() + "\n" + launched());
  EXPECT_EQ(readFile(jar), "v2");
  EXPECT_EQ(readFile(base + "\\update.tovra-lock"), "") << "the lock's file stays, empty";
}

TEST_F(Instances, AnUpdateHoldingTheLaunchersOwnNewBuildIsRolledByTheRunningLauncher) {
  const std::string launcher = base + "\\tovra-launcher.exe";
  const std::optional<std::string> build = readFile(utf8(binPath(L"tovra-launcher.exe")));
  ASSERT_TRUE(build);
  // The new build: the same program with bytes after its image, which the loader ignores.
  const std::string newBuild = *build + "new build";
  ASSERT_TRUE(writeFile(launcher, *build));
  ASSERT_TRUE(makeDirectory(update));
  ASSERT_TRUE(writeFile(update + "\\tovra-launcher.exe", newBuild));

  ChildSpec check;
  check.program = binPath(L"tovra-stage.exe");
  check.commandLine = L"tovra-stage check \"" + wide(base) + L"\"";
  const ChildResult predicted = runChild(check);
  EXPECT_EQ(predicted.exitCode, 0u) << predicted.out << predicted.err;

  // As a shortcut starts it: the installed launcher, the configuration's quoted path, and
  // the installation folder as the current directory.
  ChildSpec shortcut = launcherFor(true, true, base);
  shortcut.program = wide(launcher);
  shortcut.commandLine = L"\"" + wide(launcher) + L"\" \"" + wide(conf) + L"\"";
  shortcut.workingDirectory = wide(base);
  const ChildResult rolled = runChild(shortcut);
  EXPECT_EQ(rolled.exitCode, kJavaStatus) << rolled.out;
  EXPECT_EQ(rolled.out, readConfLine() + "update dir at path " + printed() +
                            "\nupdate directory deleted " + printed() + "\n" + launched());
  EXPECT_EQ(readFile(launcher), newBuild);
  const std::string aside = base + "\\update.tovra-replaced\\tovra-launcher.exe";
  EXPECT_EQ(readFile(aside), *build) << "the running image, moved aside";

  // The next start runs the new build and removes what was moved aside.
  const ChildResult next = runChild(shortcut);
  EXPECT_EQ(next.exitCode, kJavaStatus) << next.out;
  EXPECT_FALSE(exists(base + "\\update.tovra-replaced"));
}

}  // namespace
}  // namespace tovra::testing
