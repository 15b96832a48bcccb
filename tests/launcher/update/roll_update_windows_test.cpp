// The update roll end to end: the real launcher with the java stand-in, one case per kind
// of run, checking the whole output, the exit status, whether Java ran and the trees left.
#include <gtest/gtest.h>

#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"
#include "tests/launcher/update/staged_application.h"
#include "tests/launcher/update/tree_inspection.h"

namespace tovra::testing {
namespace {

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

TEST_F(UpdateRoll, AStagedTreeHoldingItsOwnUpdateDirectoryIsRefusedAlikeEveryRun) {
  // Copied as it stands, update\update would be written into update itself, and every run
  // would roll a different tree.
  ASSERT_TRUE(makeDirectory(update));
  ASSERT_TRUE(writeFile(update + "\\a.txt", "a"));
  ASSERT_TRUE(makeDirectory(update + "\\update"));
  ASSERT_TRUE(writeFile(update + "\\update\\b.txt", "b"));
  ASSERT_TRUE(makeDirectory(update + "\\update\\update"));
  ASSERT_TRUE(writeFile(update + "\\update\\update\\c.txt", "c"));
  const std::string staged = describeTree(update);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    const LauncherRun result = run(true, true);
    EXPECT_EQ(result.out, readConfLine() + "update dir at path " + printed() +
                              "\nupdate roll error destination is inside the source\n");
    EXPECT_EQ(result.exitCode, kFailed);
    EXPECT_FALSE(result.javaRan);
    EXPECT_EQ(describeTree(update), staged);
    EXPECT_EQ(describeTree(base),
              "a.txt = a\nupdate\\\nupdate\\a.txt = a\nupdate\\update\\\n"
              "update\\update\\b.txt = b\nupdate\\update\\update\\\n"
              "update\\update\\update\\c.txt = c\n");
  }
}

// Real Unix links made on the Linux side, as Wine shows them: one to a directory is a
// reparse point with tag 0 and counts as a link, one to a file looks like the file itself.
// Whatever they lead to outside the base directory stays as it was, with and without the
// removal; where the removal cannot delete such a link as itself, it says so and fails.
TEST(UpdateRollWithUnixLinks, NothingOutsideTheBaseDirectoryIsChanged) {
  if (!UnixLinks::available()) GTEST_SKIP() << "Unix links are made under Wine only";
  struct Case {
    const char* what;
    const char* link;     // relative to the base directory
    const char* target;   // from the link's directory
    const char* failing;  // the entry the removal reports, relative to the update directory
    const char* copied;   // what the copy leaves in the base directory
  };
  const Case cases[] = {
      {"a link to an outside directory", "update\\ext", "../../outside", "\\ext",
       "new.txt = new\n"},
      {"a link to an outside file", "update\\keep.txt", "../../outside/keep.txt", "\\keep.txt",
       "keep.txt (ro) = keep\nnew.txt = new\n"},
      {"the update directory itself a link", "update", "../outside", "",
       "keep.txt (ro) = keep\nsub\\\nsub\\f = f\n"},
  };
  for (const Case& c : cases) {
    for (const bool clean : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (clean ? ", removed" : ", kept"));
      const Application app;
      const std::string outside = app.temp / "outside";
      ASSERT_TRUE(makeDirectory(outside));
      ASSERT_TRUE(writeFile(outside + "\\keep.txt", "keep"));
      ASSERT_TRUE(setReadOnly(outside + "\\keep.txt", true));
      ASSERT_TRUE(makeDirectory(outside + "\\sub"));
      ASSERT_TRUE(writeFile(outside + "\\sub\\f", "f"));
      if (std::string_view(c.link) != "update") {
        ASSERT_TRUE(makeDirectory(app.update));
        ASSERT_TRUE(writeFile(app.update + "\\new.txt", "new"));
      }
      UnixLinks links;  // after the tree, so that the links go before it
      ASSERT_TRUE(links.make(app.base + "\\" + c.link, c.target));
      const std::string before = describeTree(outside);
      ASSERT_EQ(before, "keep.txt (ro) = keep\nsub\\\nsub\\f = f\n");

      const LauncherRun result = app.run(true, clean);
      const std::string rolled = app.readConfLine() + "update dir at path " + app.printed() + "\n";
      if (clean) {
        EXPECT_EQ(result.out, rolled + "update clean error remove " + app.printed() + c.failing +
                                  ": " + win32::systemMessage(ERROR_NOT_SUPPORTED));
        EXPECT_EQ(result.exitCode, kFailed);
      } else {
        EXPECT_EQ(result.out, rolled + app.launched());
        EXPECT_EQ(result.exitCode, kJavaStatus);
      }
      EXPECT_EQ(describeTree(outside), before);
      EXPECT_TRUE(isReadOnly(outside + "\\keep.txt"));
      for (const char* name : {"keep.txt", "new.txt", "sub"}) {
        SCOPED_TRACE(name);
        const std::string copy = app.base + "\\" + name;
        EXPECT_EQ(exists(copy), std::string_view(c.copied).find(name) != std::string_view::npos);
      }
      EXPECT_EQ(readFile(app.base + "\\new.txt").value_or(""),
                std::string_view(c.link) == "update" ? "" : "new");
      // The staged file beside a link is removed all the same.
      if (clean && std::string_view(c.link) != "update") {
        EXPECT_FALSE(exists(app.update + "\\new.txt"));
      }
    }
  }
}

}  // namespace
}  // namespace tovra::testing
