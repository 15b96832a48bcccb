// The update roll end to end: the real launcher with the java stand-in, one case per kind
// of run, checking the whole output, the exit status, whether Java ran and the trees left.
#include <gtest/gtest.h>

#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"
#include "tests/launcher/update/tree_inspection.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_tree.h"

namespace tovra::testing {
namespace {

constexpr uint32_t kFailed = 0xFFFFFFFFu;
constexpr uint32_t kJavaStatus = 7;

// Single quotes keep a Windows path's backslashes as they are; a quote inside is doubled.
std::string yamlQuoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

struct LauncherRun {
  uint32_t exitCode = 0;
  std::string out;
  bool javaRan = false;
};

// One application in a temporary folder: its base directory "app", with "app\update" as
// the staged update, and beside it a configuration and the java stand-in's report.
struct Application {
  TempDir temp;
  std::string base = temp / "app";
  std::string update = base + "\\update";
  std::string conf = temp / "app.yaml";
  std::string report = temp / "java-report.txt";
  std::string java = utf8(binPath(L"java-stand-in.exe"));

  Application() { EXPECT_TRUE(makeDirectory(base)); }

  /// Runs the launcher on a configuration with these settings.
  LauncherRun run(bool rollUpdate, bool cleanAfterUpdate, const std::string& baseDir) const {
    const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    std::string yaml;
    yaml += "baseDir: " + yamlQuoted(baseDir) + "\n";
    yaml += "update:\n";
    yaml += "  rollUpdate: " + flag(rollUpdate) + "\n";
    yaml += "  cleanAfterUpdate: " + flag(cleanAfterUpdate) + "\n";
    yaml += "tovraApplication:\n";
    yaml += "  javaExecutable: " + yamlQuoted(java) + "\n";
    yaml += "  jvmOpts:\n";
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
    const ChildResult result = runChild(spec);
    EXPECT_TRUE(result.started) << result.startError;
    return {result.exitCode, result.out, exists(report)};
  }
  LauncherRun run(bool rollUpdate, bool cleanAfterUpdate) const {
    return run(rollUpdate, cleanAfterUpdate, base);
  }

  std::string readConfLine() const { return "read conf " + conf + "\n"; }

  /// The run line with what the stand-in prints after it.
  std::string launched(const std::string& baseDir) const {
    return "run " + java + " [-Dstandin.report=" + report +
           " -Dstandin.stdout=java ran -Dstandin.exit=" + std::to_string(kJavaStatus) +
           " -jar boot.jar " + baseDir + "  ]java ran";
  }
  std::string launched() const { return launched(base); }

  /// The update directory's path as the update lines print it.
  std::string printed() const { return base + "/update"; }
};

class UpdateRoll : public ::testing::Test, public Application {};

TEST_F(UpdateRoll, NotAskedForTouchesNothingEvenWithCleanAfterUpdate) {
  ASSERT_TRUE(makeDirectory(update));
  ASSERT_TRUE(writeFile(update + "\\new.txt", "new"));
  const LauncherRun result = run(false, true);
  EXPECT_EQ(result.out, readConfLine() + launched());
  EXPECT_EQ(result.exitCode, kJavaStatus);
  EXPECT_TRUE(result.javaRan);
  EXPECT_EQ(describeTree(base), "update\\\nupdate\\new.txt = new\n");
}

TEST_F(UpdateRoll, NoUpdateDirectorySkipsToTheLaunch) {
  struct Case {
    std::string baseDir;
    std::string printed;
  };
  // A trailing backslash is kept in the printed path, before the joining slash.
  const Case cases[] = {{base, base + "/update"}, {base + "\\", base + "\\/update"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baseDir);
    const LauncherRun result = run(true, true, c.baseDir);
    EXPECT_EQ(result.out, readConfLine() + "update directory " + c.printed +
                              " doesn't exist. skip update\n" + launched(c.baseDir));
    EXPECT_EQ(result.exitCode, kJavaStatus);
    EXPECT_TRUE(result.javaRan);
    EXPECT_EQ(describeTree(base), "");
  }
}

TEST_F(UpdateRoll, AnUpdateDirectoryThatIsAFileFailsTheRun) {
  ASSERT_TRUE(writeFile(update, "not a directory"));
  const LauncherRun result = run(true, true);
  EXPECT_EQ(result.out, readConfLine() + "update dir at path " + printed() +
                            "\nupdate roll error source is not a directory\n");
  EXPECT_EQ(result.exitCode, kFailed);
  EXPECT_FALSE(result.javaRan);
  EXPECT_EQ(describeTree(base), "update = not a directory\n");
}

// The update as staged, and the base directory as it was before any roll.
void stageUpdate(const std::string& base, const std::string& update) {
  ASSERT_TRUE(writeFile(base + "\\a.txt", "old a"));
  ASSERT_TRUE(writeFile(base + "\\kept.txt", "kept"));
  ASSERT_TRUE(makeDirectory(update));
  ASSERT_TRUE(writeFile(update + "\\a.txt", "new a"));
  ASSERT_TRUE(writeFile(update + "\\b.txt", "new b"));
  ASSERT_TRUE(writeFile(update + "\\c.txt", "new c"));
  ASSERT_TRUE(makeDirectory(update + "\\lib"));
  ASSERT_TRUE(writeFile(update + "\\lib\\d.jar", "new d"));
}

TEST_F(UpdateRoll, ACopyThatFailsMidwayStopsThereAndTheNextRunFinishesIt) {
  stageUpdate(base, update);
  // A directory where the update has a file: the copy of b.txt cannot open its destination.
  ASSERT_TRUE(makeDirectory(base + "\\b.txt"));
  const LauncherRun failed = run(true, true);
  EXPECT_EQ(failed.out, readConfLine() + "update dir at path " + printed() +
                            "\nupdate roll error open " + base + "\\b.txt: is a directory\n");
  EXPECT_EQ(failed.exitCode, kFailed);
  EXPECT_FALSE(failed.javaRan);
  // a.txt before it is copied; c.txt and lib after it are not; the update stays whole.
  EXPECT_EQ(readFile(base + "\\a.txt"), "new a");
  EXPECT_FALSE(exists(base + "\\c.txt"));
  EXPECT_FALSE(exists(base + "\\lib"));
  EXPECT_EQ(describeTree(update),
            "a.txt = new a\nb.txt = new b\nc.txt = new c\nlib\\\nlib\\d.jar = new d\n");

  // With the cause gone, the next run rolls the whole update.
  ASSERT_TRUE(RemoveDirectoryW(wide(base + "\\b.txt").c_str()));
  const LauncherRun again = run(true, true);
  EXPECT_EQ(again.out, readConfLine() + "update dir at path " + printed() +
                           "\nupdate directory deleted " + printed() + "\n" + launched());
  EXPECT_EQ(again.exitCode, kJavaStatus);

  // The same as one successful roll from the start.
  const Application once;
  stageUpdate(once.base, once.update);
  ASSERT_EQ(once.run(true, true).exitCode, kJavaStatus);
  EXPECT_EQ(describeTree(base), describeTree(once.base));
  EXPECT_EQ(describeTree(base),
            "a.txt = new a\nb.txt = new b\nc.txt = new c\nkept.txt = kept\nlib\\\n"
            "lib\\d.jar = new d\n");
}

TEST_F(UpdateRoll, CopiedWithoutRemovalIsCopiedAgainNextRun) {
  stageUpdate(base, update);
  const LauncherRun first = run(true, false);
  EXPECT_EQ(first.out, readConfLine() + "update dir at path " + printed() + "\n" + launched());
  EXPECT_EQ(first.exitCode, kJavaStatus);
  EXPECT_EQ(readFile(base + "\\lib\\d.jar"), "new d");
  EXPECT_TRUE(exists(update + "\\lib\\d.jar"));

  // Whatever changed in the base meanwhile is overwritten by the same update again.
  ASSERT_TRUE(writeFile(base + "\\a.txt", "changed by the application"));
  const LauncherRun second = run(true, false);
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(second.exitCode, kJavaStatus);
  EXPECT_EQ(readFile(base + "\\a.txt"), "new a");
  EXPECT_TRUE(exists(update + "\\a.txt"));
}

TEST_F(UpdateRoll, CopiedAndRemovedWithReadOnlyFilesAndDirectories) {
  stageUpdate(base, update);
  ASSERT_TRUE(makeDirectory(update + "\\conf"));
  ASSERT_TRUE(writeFile(update + "\\conf\\locked.ini", "locked"));
  ASSERT_TRUE(setReadOnly(update + "\\conf\\locked.ini", true));
  ASSERT_TRUE(setReadOnly(update + "\\conf", true));
  ASSERT_TRUE(setReadOnly(update + "\\c.txt", true));
  ASSERT_TRUE(setReadOnly(update, true));
  const LauncherRun result = run(true, true);
  EXPECT_EQ(result.out, readConfLine() + "update dir at path " + printed() +
                            "\nupdate directory deleted " + printed() + "\n" + launched());
  EXPECT_EQ(result.exitCode, kJavaStatus);
  EXPECT_TRUE(result.javaRan);
  EXPECT_FALSE(exists(update));
  // Read-only files arrive read-only; the directories made for them are ordinary.
  EXPECT_EQ(describeTree(base),
            "a.txt = new a\nb.txt = new b\nc.txt (ro) = new c\nconf\\\n"
            "conf\\locked.ini (ro) = locked\nkept.txt = kept\nlib\\\nlib\\d.jar = new d\n");
  EXPECT_FALSE(isReadOnly(base + "\\conf"));
}

TEST_F(UpdateRoll, ARemovalThatFailsOnAHeldFileEndsTheRunWithoutALineEnd) {
  stageUpdate(base, update);
  // Held as another program would: readable and writable by others, but not deletable.
  const win32::KernelHandle held =
      holdOpen(update + "\\b.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  const LauncherRun result = run(true, true);
  // The removal joins its entries with a backslash onto the printed path.
  EXPECT_EQ(result.out, readConfLine() + "update dir at path " + printed() +
                            "\nupdate clean error remove " + printed() +
                            "\\b.txt: " + win32::systemMessage(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(result.exitCode, kFailed);
  EXPECT_FALSE(result.javaRan);
  EXPECT_EQ(describeTree(update), "b.txt = new b\n");
  EXPECT_EQ(readFile(base + "\\lib\\d.jar"), "new d");
}

}  // namespace
}  // namespace tovra::testing
