// tovra-stage end to end: the real executable beside the real launcher, on real trees, as
// the test user (Wine honours read-only attributes only for an ordinary user).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"
#include "tests/launcher/update/staged_application.h"
#include "tests/launcher/update/tree_inspection.h"

namespace tovra::testing {
namespace {

struct ToolRun {
  uint32_t status = 0;
  std::string out;
  std::string err;
};

ChildSpec toolFor(const std::vector<std::string>& args) {
  ChildSpec spec;
  spec.program = binPath(L"tovra-stage.exe");
  spec.commandLine = L"tovra-stage";
  for (const std::string& arg : args) spec.commandLine += L" \"" + wide(arg) + L"\"";
  return spec;
}

ToolRun runTool(const std::vector<std::string>& args) {
  const ChildResult result = runChild(toolFor(args));
  EXPECT_TRUE(result.started) << result.startError;
  return {result.exitCode, result.out, result.err};
}

// A tree from (relative path, content) pairs; no content makes a directory.
struct Item {
  std::string path;
  const char* content;
};

void makeTree(const std::string& root, const std::vector<Item>& items) {
  ASSERT_TRUE(exists(root) || makeDirectory(root));
  for (const Item& item : items) {
    const std::string path = root + "\\" + item.path;
    ASSERT_TRUE(item.content ? writeFile(path, item.content) : makeDirectory(path)) << path;
  }
}

std::string message(uint32_t code) { return win32::systemMessage(code); }

class Stage : public ::testing::Test, public Application {
 protected:
  std::string source = temp / "source";

  ToolRun stage(const std::string& from) const { return runTool({"stage", base, from}); }
  ToolRun check() const { return runTool({"check", base}); }
  ToolRun discard() const { return runTool({"discard", base}); }

  std::string staged() const { return "update staged at path " + printed() + "\n"; }

  // Only the application's files and "update": none of the tool's own stays beside it.
  void expectNoLeftovers() const {
    for (const char* sibling :
         {".tovra-stage-building", ".tovra-stage-ready", ".tovra-stage-retired"}) {
      EXPECT_FALSE(exists(update + sibling)) << sibling;
    }
  }
};

TEST_F(Stage, TwoStagingsInARowGiveTheUnionAndTheNextStartRollsIt) {
  makeTree(base, {{"app.jar", "v1"}, {"user.prefs", "mine"}});
  makeTree(source, {{"app.jar", "v2"}, {"lib", nullptr}, {"lib\\a.jar", "a1"}});
  ASSERT_TRUE(setReadOnly(source + "\\lib\\a.jar", true));
  const ToolRun first = stage(source);
  EXPECT_EQ(first.status, 0u) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, staged());
  EXPECT_EQ(describeTree(update), "app.jar = v2\nlib\\\nlib\\a.jar (ro) = a1\n");

  const std::string second = temp / "second";
  makeTree(second, {{"lib", nullptr}, {"lib\\a.jar", "a1"}, {"lib\\b.jar", "b"}});
  ASSERT_TRUE(setReadOnly(second + "\\lib\\a.jar", true));
  const std::string secondBefore = describeTree(second);
  const ToolRun again = stage(second);
  EXPECT_EQ(again.status, 0u) << again.err;
  EXPECT_EQ(again.err, staged());
  EXPECT_EQ(describeTree(update), "app.jar = v2\nlib\\\nlib\\a.jar (ro) = a1\nlib\\b.jar = b\n");
  EXPECT_EQ(describeTree(second), secondBefore);
  expectNoLeftovers();

  const LauncherRun rolled = run(true, true);
  EXPECT_EQ(rolled.out, readConfLine() + "update dir at path " + printed() +
                            "\nupdate directory deleted " + printed() + "\n" + launched());
  EXPECT_EQ(describeTree(base),
            "app.jar = v2\nlib\\\nlib\\a.jar (ro) = a1\nlib\\b.jar = b\nuser.prefs = mine\n");
}

// Each tree below would stop the next start; staged over an update that rolls, it is
// refused with the launcher's own line for every problem, and the update stays as it was.
TEST_F(Stage, ATreeTheRollWouldRefuseLeavesTheStagedUpdateAsItWas) {
  makeTree(base, {{"lib", nullptr},
                  {"lib\\locked.jar", "old"},
                  {"lib\\same.jar", "same"},
                  {"data", nullptr},
                  {"conf", "a file"}});
  ASSERT_TRUE(setReadOnly(base + "\\lib\\locked.jar", true));
  ASSERT_TRUE(setReadOnly(base + "\\lib\\same.jar", true));
  const std::string good = temp / "good";
  makeTree(good, {{"app.jar", "good"}});
  ASSERT_EQ(stage(good).status, 0u);
  const std::string before = describeTree(update);

  const std::string rolled = base + "\\update";  // the copy names its source cleaned
  struct Case {
    const char* what;
    std::vector<Item> tree;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"a name Windows would take for a device",
       {{"lib", nullptr}, {"lib\\nul.jar", "x"}},
       {"readdir " + rolled + "\\lib: name \"nul.jar\" is a reserved device name"}},
      {"a read-only destination with other bytes",
       {{"lib", nullptr}, {"lib\\locked.jar", "new"}},
       {"open " + base + "\\lib\\locked.jar: " + message(ERROR_ACCESS_DENIED)}},
      {"a file where the base has a directory",
       {{"data", "a file"}},
       {"open " + base + "\\data: is a directory"}},
      {"a directory where the base has a file",
       {{"conf", nullptr}, {"conf\\a.ini", "a"}},
       {"mkdir " + base + "\\conf: " + message(ERROR_PATH_NOT_FOUND)}},
      {"an update directory of its own",
       {{"update", nullptr}, {"update\\x.jar", "x"}},
       {"destination is inside the source"}},
      {"all of them, each listed",
       {{"conf", nullptr},
        {"conf\\a.ini", "a"},
        {"data", "a file"},
        {"lib", nullptr},
        {"lib\\locked.jar", "new"},
        {"lib\\nul.jar", "x"},
        {"lib\\z.jar", "z"},
        {"update", nullptr},
        {"update\\x.jar", "x"}},
       {"mkdir " + base + "\\conf: " + message(ERROR_PATH_NOT_FOUND),
        "open " + base + "\\data: is a directory",
        "open " + base + "\\lib\\locked.jar: " + message(ERROR_ACCESS_DENIED),
        "readdir " + rolled + "\\lib: name \"nul.jar\" is a reserved device name",
        "destination is inside the source"}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bad = temp / ("bad" + std::to_string(index++));
    makeTree(bad, c.tree);
    const ToolRun refused = stage(bad);
    std::string lines;
    for (const std::string& problem : c.problems) lines += "update roll error " + problem + "\n";
    EXPECT_EQ(refused.status, 1u);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, lines);
    EXPECT_EQ(describeTree(update), before);
    expectNoLeftovers();
  }
  // A read-only destination that already holds the bytes is no problem.
  makeTree(source, {{"lib", nullptr}, {"lib\\same.jar", "same"}});
  ASSERT_TRUE(setReadOnly(source + "\\lib\\same.jar", true));
  EXPECT_EQ(stage(source).status, 0u);
}

// Staged by hand, as before the tool: check prints what the next start's roll prints, and
// its status says whether the start goes on to Java.
TEST_F(Stage, CheckPredictsTheLaunchersRollByteForByte) {
  struct Case {
    const char* what;
    std::vector<Item> base;
    std::vector<Item> update;  // none: nothing staged
    bool rolls;
  };
  const Case cases[] = {
      {"nothing staged", {{"app.jar", "v1"}}, {}, true},
      {"a tree that rolls",
       {{"app.jar", "v1"}},
       {{"app.jar", "v2"}, {"lib", nullptr}, {"lib\\a.jar", "a"}},
       true},
      {"a refused name", {}, {{"lib", nullptr}, {"lib\\COM1.log", "x"}}, false},
      {"a file where the base has a directory", {{"data", nullptr}}, {{"data", "x"}}, false},
      {"a directory where the base has a file",
       {{"conf", "x"}},
       {{"conf", nullptr}, {"conf\\a", "a"}},
       false},
      {"a nested update", {}, {{"a", "a"}, {"update", nullptr}, {"update\\b", "b"}}, false},
      {"two problems",
       {{"data", nullptr}, {"conf", "x"}},
       {{"conf", nullptr}, {"conf\\a", "a"}, {"data", "x"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    removeTree(base);
    makeTree(base, c.base);
    if (!c.update.empty()) makeTree(update, c.update);
    const ToolRun predicted = check();
    const LauncherRun launcher = run(true, false);
    EXPECT_EQ(launcher.out, readConfLine() + predicted.out + (c.rolls ? launched() : ""));
    EXPECT_EQ(predicted.status, c.rolls ? 0u : 1u) << predicted.err;
    EXPECT_EQ(launcher.javaRan, c.rolls);
  }
}

TEST_F(Stage, CheckListsTheProblemsAfterTheFirstOnStandardError) {
  makeTree(base, {{"data", nullptr}, {"conf", "x"}});
  makeTree(update, {{"conf", nullptr}, {"conf\\a", "a"}, {"data", "x"}});
  const ToolRun checked = check();
  EXPECT_EQ(checked.status, 1u);
  EXPECT_EQ(checked.out, "update dir at path " + printed() + "\nupdate roll error mkdir " + base +
                             "\\conf: " + message(ERROR_PATH_NOT_FOUND) + "\n");
  EXPECT_EQ(checked.err, "update roll error open " + base + "\\data: is a directory\n");
}

TEST_F(Stage, DiscardRemovesAStagedTreeWithReadOnlyEntries) {
  makeTree(update, {{"a.jar", "a"}, {"lib", nullptr}, {"lib\\b.jar", "b"}});
  ASSERT_TRUE(setReadOnly(update + "\\a.jar", true));
  ASSERT_TRUE(setReadOnly(update + "\\lib\\b.jar", true));
  ASSERT_TRUE(setReadOnly(update + "\\lib", true));
  const ToolRun discarded = discard();
  EXPECT_EQ(discarded.status, 0u);
  EXPECT_EQ(discarded.out, "");
  EXPECT_EQ(discarded.err, "update directory deleted " + printed() + "\n");
  EXPECT_FALSE(exists(update));

  const ToolRun nothing = discard();
  EXPECT_EQ(nothing.status, 0u);
  EXPECT_EQ(nothing.err, "update directory " + printed() + " doesn't exist. skip update\n");
}

TEST_F(Stage, AFileHeldOpenStopsDiscardWithTheRemovalsLine) {
  makeTree(update, {{"a.jar", "a"}, {"b.jar", "b"}});
  {
    const win32::KernelHandle held =
        holdOpen(update + "\\b.jar", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    const ToolRun refused = discard();
    EXPECT_EQ(refused.status, 1u);
    EXPECT_EQ(refused.err, "update clean error remove " + printed() +
                               "\\b.jar: " + message(ERROR_SHARING_VIOLATION) + "\n");
  }
  EXPECT_EQ(describeTree(update), "b.jar = b\n");
  EXPECT_EQ(discard().status, 0u);
}

TEST_F(Stage, ADirectoryThatIsNotValidUnicodeIsRefusedAndNoOtherIsTouched) {
  // What a replacement character would make of the name, staged as a decoy.
  const std::string replaced = temp / "base-\xEF\xBF\xBD";
  makeTree(replaced, {{"update", nullptr}, {"update\\old.jar", "old"}});
  const std::string decoy = describeTree(replaced);
  makeTree(source, {{"a.jar", "a"}});
  const std::wstring lone = wide(temp.path()) + L"\\base-" + std::wstring(1, wchar_t{0xD800});
  for (const std::wstring& words : {L"stage \"" + lone + L"\" \"" + wide(source) + L"\"",
                                    L"check \"" + lone + L"\"", L"discard \"" + lone + L"\""}) {
    SCOPED_TRACE(utf8(words.substr(0, 7)));
    ChildSpec spec = toolFor({});
    spec.commandLine += L" " + words;
    const ChildResult result = runChild(spec);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 1u) << result.out << result.err;
    EXPECT_NE((result.out + result.err).find(": invalid argument\n"), std::string::npos)
        << result.out << result.err;
    EXPECT_EQ(describeTree(replaced), decoy);
  }
}

TEST_F(Stage, ACommandLineItCannotUseGivesTwo) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"roll", base}, {"stage", base}, {"check", base, source}}) {
    const ToolRun wrong = runTool(args);
    EXPECT_EQ(wrong.status, 2u);
    EXPECT_EQ(wrong.out, "");
    EXPECT_NE(wrong.err.find("usage: tovra-stage stage BASEDIR SOURCE\n"), std::string::npos);
  }
  const ToolRun version = runTool({"--version"});
  EXPECT_EQ(version.status, 0u);
  EXPECT_EQ(version.out, "tovra-stage " TOVRA_VERSION "\n");
}

// --- Killed, as a crash or a power cut ends it -------------------------------------------

constexpr int kDirectories = 6;
constexpr int kFilesPerDirectory = 50;

std::string fileName(int index) {
  const std::string digits = std::to_string(index);
  return "f" + std::string(3 - digits.size(), '0') + digits;
}

// A few hundred files, each flushed by the copy: slow enough to be cut off in its midst.
void makeLargeTree(const std::string& root, const std::string& version) {
  ASSERT_TRUE(makeDirectory(root));
  for (int d = 0; d < kDirectories; ++d) {
    const std::string dir = root + "\\d" + std::to_string(d);
    ASSERT_TRUE(makeDirectory(dir));
    for (int i = 0; i < kFilesPerDirectory; ++i) {
      ASSERT_TRUE(writeFile(dir + "\\" + fileName(i),
                            version + " " + std::string(static_cast<size_t>(100 + 37 * i), 'x')));
    }
  }
}

bool waitUntil(const RunningChild& child, const std::function<bool()>& ready) {
  for (;;) {
    if (ready()) return true;
    if (child.waitFor(1)) return ready();
  }
}

class StageKilled : public Stage {
 protected:
  StageKilled() {
    const std::string old = temp / "old";
    makeLargeTree(old, "old");
    makeLargeTree(source, "new");
    EXPECT_EQ(stage(old).status, 0u);
    oldTree = describeTree(update);
    newTree = describeTree(source);
  }

  // The next command settles what the kill left: the new tree when it had been switched
  // in or was ready to be, else the old one; nothing of the tool's own stays.
  void expectNextCommandSettles(const std::string& expected) {
    const ToolRun next = check();
    EXPECT_EQ(next.status, 0u) << next.err;
    EXPECT_EQ(describeTree(update), expected);
    expectNoLeftovers();
  }

  std::string building() const { return update + ".tovra-stage-building"; }
  std::string ready() const { return update + ".tovra-stage-ready"; }
  std::string retired() const { return update + ".tovra-stage-retired"; }

  std::string oldTree;
  std::string newTree;
};

TEST_F(StageKilled, WhileCopyingLeavesTheOldUpdateAndTheNextCommandUndoesTheCopy) {
  for (const char* last : {"d0\\f010", "d1\\f025", "d2\\f040"}) {
    SCOPED_TRACE(last);
    auto tool = std::make_unique<RunningChild>(toolFor({"stage", base, source}));
    ASSERT_TRUE(tool->started());
    const bool reached = waitUntil(*tool, [&] { return exists(building() + "\\" + last); });
    const bool killed = tool->terminate();
    // The premise: cut off while copying, with the old update in place for the launcher.
    ASSERT_TRUE(reached && killed);
    ASSERT_TRUE(exists(building()) && !exists(ready()));
    EXPECT_EQ(describeTree(update), oldTree);
    expectNextCommandSettles(oldTree);
  }
}

bool renamed(const std::string& from, const std::string& to) {
  return MoveFileExW(wide(from).c_str(), wide(to).c_str(), 0) != 0;
}

// The renames take an instant and cannot be timed by polling. The tool is stopped at the
// first by a handle on the staged update that lets nobody rename it; the later moments
// are made from there with the tool's own next renames, as a kill would leave them.
TEST_F(StageKilled, AtEachStepOfTheSwitchTheNextCommandFinishesIt) {
  struct Case {
    const char* moment;
    int renamesDone;  // of update -> retired, ready -> update
  };
  const Case cases[] = {{"before the staged update is moved aside", 0},
                        {"between the two renames", 1},
                        {"before the old tree is removed", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    removeTree(update);
    ASSERT_EQ(stage(temp / "old").status, 0u);
    {
      const win32::KernelHandle held =
          holdOpen(update, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
      const ToolRun stopped = stage(source);
      EXPECT_EQ(stopped.status, 1u);
      EXPECT_EQ(stopped.err, "tovra-stage: rename " + printed() + ": " +
                                 message(ERROR_SHARING_VIOLATION) + "\n");
    }
    ASSERT_TRUE(exists(ready()) && !exists(retired()));
    ASSERT_EQ(describeTree(update), oldTree);
    if (c.renamesDone >= 1) {
      ASSERT_TRUE(renamed(update, retired()));
    }
    if (c.renamesDone >= 2) {
      ASSERT_TRUE(renamed(ready(), update));
    }
    if (c.renamesDone == 1) {
      // The one moment without an update: the launcher starts the current version.
      const LauncherRun launcher = run(true, false);
      EXPECT_EQ(launcher.out, readConfLine() + "update directory " + printed() +
                                  " doesn't exist. skip update\n" + launched());
    }
    expectNextCommandSettles(newTree);
  }
}

// Leftovers under the tool's names that it did not make, planted as a user's mistake or an
// attack would plant them: nothing is renamed or removed, nothing outside BASEDIR changes,
// and the line says what to remove.
TEST_F(Stage, LeftoversItDidNotMakeAreRefusedAndNothingOutsideChanges) {
  const std::string outside = temp / "outside";
  makeTree(outside, {{"keep.txt", "keep"}});
  makeTree(base, {{"app.jar", "v1"}});
  makeTree(source, {{"app.jar", "v2"}});
  const std::string byHand = "; remove it by hand, then run the command again\n";
  struct Case {
    const char* what;
    std::string entry;
    bool asLink;  // else a file
    std::vector<std::string> args;
    std::string line;
  };
  const std::string readyName = printed() + ".tovra-stage-ready";
  const std::string buildingName = printed() + ".tovra-stage-building";
  const Case cases[] = {
      {"ready as a link to outside, check",
       update + ".tovra-stage-ready",
       true,
       {"check", base},
       readyName + " is a link, not a directory"},
      {"ready as a link to outside, discard",
       update + ".tovra-stage-ready",
       true,
       {"discard", base},
       readyName + " is a link, not a directory"},
      {"building as a link to outside, stage",
       update + ".tovra-stage-building",
       true,
       {"stage", base, source},
       buildingName + " is a link, not a directory"},
      {"ready as a file, check",
       update + ".tovra-stage-ready",
       false,
       {"check", base},
       readyName + " is not a directory"},
      {"update as a link, discard",
       update,
       true,
       {"discard", base},
       printed() + " is a link, not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnixLinks links;
    if (c.asLink) {
      if (!UnixLinks::available()) GTEST_SKIP() << "Unix links exist only under Wine";
      ASSERT_TRUE(links.make(c.entry, "../outside"));
    } else {
      ASSERT_TRUE(writeFile(c.entry, "stray"));
    }
    const std::string before = describeTree(base);
    const ToolRun refused = runTool(c.args);
    EXPECT_EQ(refused.status, 1u);
    EXPECT_EQ(refused.err, "tovra-stage: " + c.line + byHand);
    EXPECT_EQ(describeTree(outside), "keep.txt = keep\n");
    EXPECT_EQ(describeTree(base), before);
    if (!c.asLink) DeleteFileW(wide(c.entry).c_str());
  }
}

// A read-only directory of the tool's own is no refusal: the removal clears the attribute.
TEST_F(Stage, AReadOnlyTreeOfItsOwnIsRemovedAsTheRollsRemovalWould) {
  makeTree(base, {{"app.jar", "v1"}});
  const std::string retiredTree = update + ".tovra-stage-retired";
  makeTree(retiredTree, {{"old.jar", "old"}});
  ASSERT_TRUE(setReadOnly(retiredTree + "\\old.jar", true));
  ASSERT_TRUE(setReadOnly(retiredTree, true));
  const ToolRun settled = check();
  EXPECT_EQ(settled.status, 0u) << settled.err;
  EXPECT_FALSE(exists(retiredTree));
}

// The extended-length form of BASEDIR is a base directory like any other, as for the launcher.
TEST_F(Stage, AnExtendedLengthBaseDirectoryIsStagedCheckedAndRolled) {
  makeTree(base, {{"app.jar", "v1"}});
  makeTree(source, {{"app.jar", "v2"}});
  const std::string extended = "\\\\?\\" + base;
  const ToolRun staged = runTool({"stage", extended, source});
  EXPECT_EQ(staged.status, 0u) << staged.err;
  EXPECT_EQ(staged.err, "update staged at path " + extended + "/update\n");
  const ToolRun checked = runTool({"check", extended});
  EXPECT_EQ(checked.out, "update dir at path " + extended + "/update\n");
  EXPECT_EQ(checked.status, 0u);
  const LauncherRun rolled = run(true, true, extended);
  EXPECT_EQ(rolled.out, readConfLine() + "update dir at path " + extended +
                            "/update\nupdate directory deleted " + extended + "/update\n" +
                            launched(extended));
  EXPECT_EQ(readFile(base + "\\app.jar"), "v2");
  // Nothing staged: the launcher skips, as for any other base directory.
  const LauncherRun skipped = run(true, true, extended);
  EXPECT_EQ(skipped.out, readConfLine() + "update directory " + extended +
                             "/update doesn't exist. skip update\n" + launched(extended));
}

}  // namespace
}  // namespace tovra::testing
