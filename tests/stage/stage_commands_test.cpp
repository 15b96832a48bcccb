// tovra-stage's commands over the in-memory file system: the union, the refusals with the
// launcher's lines, check against the launcher's own roll, and a stage cut off at every
// single call.
#include "stage/stage_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/update/roll_update.h"
#include "stage/file_system_stage.h"
#include "stage/stage_tool.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_locks.h"
#include "tests/support/recording_output.h"

namespace tovra::stage {
namespace {

using testing::MemoryFileSystem;

constexpr std::string_view kBase = "C:\\app";
const std::string kUpdate = "C:\\app\\update";
const std::string kPrinted = "C:\\app/update";  // as updateDirFor forms it

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome runOn(FileSystem& fs, const std::vector<std::string>& args) {
  Outcome outcome{};
  const Writer out = [&](std::string_view text) { outcome.out += text; };
  const Writer err = [&](std::string_view text) { outcome.err += text; };
  FileSystemStage system(fs);
  testing::MemoryLocks locks;
  testing::MemoryLockFiles lockFiles(locks, 1);
  SystemCommands commands(system, lockFiles, out, err);
  outcome.status = runStageTool(args, "1.0", commands, out, err);
  return outcome;
}

// What the launcher's roll prints, cleanAfterUpdate false, and whether the launch goes on.
std::pair<std::string, bool> launcherRoll(FileSystem& fs) {
  AppConf conf;
  conf.BaseDir = std::string(kBase);
  conf.Update.RollUpdate = true;
  conf.Update.CleanAfterUpdate = false;
  testing::RecordingOutput out;
  const bool goesOn = rollUpdate(conf, fs, out);
  return {out.written(), goesOn};
}

// (relative path, content) pairs; no content makes a directory.
struct Item {
  std::string path;
  const char* content;
  uint32_t attributes = 0;
};

void addTree(MemoryFileSystem& fs, std::string_view root, const std::vector<Item>& items) {
  fs.addDirectory(root);
  for (const Item& item : items) {
    const std::string path = std::string(root) + "\\" + item.path;
    if (item.content) {
      fs.addFile(path, item.content, item.attributes);
    } else {
      fs.addDirectory(path, item.attributes);
    }
  }
}

// The base directory's own entries: the tool's siblings of update/ never stay.
std::string topLevel(const MemoryFileSystem& fs) {
  std::string names;
  const std::string tree = fs.tree(kBase);
  for (size_t pos = 0; pos < tree.size();) {
    const size_t end = tree.find('\n', pos);
    if (tree[pos] != ' ') names += tree.substr(pos, tree.find_first_of(" /\n", pos) - pos) + " ";
    pos = end + 1;
  }
  return names;
}

TEST(StageCommands, TwoStagingsInARowGiveTheUnionTheLatestWinning) {
  MemoryFileSystem fs;
  addTree(fs, kBase, {{"app.jar", "v1"}, {"user.prefs", "mine"}});
  addTree(fs, "C:\\one",
          {{"app.jar", "v2"}, {"lib", nullptr}, {"lib\\a.jar", "a1", kAttributeReadOnly}});
  addTree(fs, "C:\\two", {{"LIB", nullptr}, {"LIB\\a.jar", "a2"}, {"LIB\\b.jar", "b"}});
  const std::string two = fs.tree("C:\\two");

  const Outcome first = runOn(fs, {"stage", std::string(kBase), "C:\\one"});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "update staged at path " + kPrinted + "\n");
  const Outcome second = runOn(fs, {"stage", std::string(kBase), "C:\\two"});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(fs.tree(kUpdate), "LIB/\n  a.jar = a2\n  b.jar = b\napp.jar = v2\n");
  EXPECT_EQ(fs.tree("C:\\two"), two);
  EXPECT_EQ(topLevel(fs), "app.jar update user.prefs ");

  EXPECT_EQ(launcherRoll(fs).first, "update dir at path " + kPrinted + "\n");
  EXPECT_EQ(fs.tree(kBase),
            "LIB/\n  a.jar = a2\n  b.jar = b\napp.jar = v2\nupdate/\n  LIB/\n    a.jar = a2\n"
            "    b.jar = b\n  app.jar = v2\nuser.prefs = mine\n");
}

TEST(StageCommands, EveryProblemOfTheRollIsListedAndNothingChanges) {
  MemoryFileSystem fs;
  addTree(fs, kBase,
          {{"lib", nullptr},
           {"lib\\locked.jar", "old", kAttributeReadOnly},
           {"lib\\same.jar", "same", kAttributeReadOnly},
           {"lib\\hidden.ini", "h", kAttributeHidden},
           {"data", nullptr},
           {"conf", "a file"}});
  addTree(fs, "C:\\good", {{"app.jar", "good"}});
  ASSERT_EQ(runOn(fs, {"stage", std::string(kBase), "C:\\good"}).status, 0);
  const std::string before = fs.tree(kBase);

  const std::string denied = ": system message #5";
  struct Case {
    const char* what;
    std::vector<Item> tree;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"a device name",
       {{"lib", nullptr}, {"lib\\aux.jar", "x"}},
       {"readdir C:\\app\\update\\lib: name \"aux.jar\" is a reserved device name"}},
      {"a read-only destination with other bytes",
       {{"lib", nullptr}, {"lib\\locked.jar", "new"}},
       {"open C:\\app\\lib\\locked.jar" + denied}},
      {"a hidden destination",
       {{"lib", nullptr}, {"lib\\hidden.ini", "h"}},
       {"open C:\\app\\lib\\hidden.ini" + denied}},
      {"a file where the base has a directory",
       {{"data", "x"}},
       {"open C:\\app\\data: is a directory"}},
      {"a directory where the base has a file",
       {{"conf", nullptr}, {"conf\\a.ini", "a"}},
       {"mkdir C:\\app\\conf: system message #3"}},
      {"an update directory of its own",
       {{"update", nullptr}, {"update\\x", "x"}},
       {"destination is inside the source"}},
      {"all at once",
       {{"conf", nullptr},
        {"conf\\a.ini", "a"},
        {"data", "x"},
        {"lib", nullptr},
        {"lib\\aux.jar", "x"},
        {"lib\\locked.jar", "new"},
        {"lib\\same.jar", "same"},
        {"lib\\z.jar", "z"},
        {"update", nullptr},
        {"update\\x", "x"}},
       {"mkdir C:\\app\\conf: system message #3", "open C:\\app\\data: is a directory",
        "readdir C:\\app\\update\\lib: name \"aux.jar\" is a reserved device name",
        "open C:\\app\\lib\\locked.jar" + denied, "destination is inside the source"}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string source = "C:\\bad" + std::to_string(index++);
    addTree(fs, source, c.tree);
    fs.calls.clear();
    const Outcome refused = runOn(fs, {"stage", std::string(kBase), source});
    std::string lines;
    for (const std::string& problem : c.problems) lines += "update roll error " + problem + "\n";
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, lines);
    EXPECT_EQ(fs.tree(kBase), before);
    for (const std::string& call : fs.calls) {
      EXPECT_TRUE(call.rfind("mkdir", 0) != 0 && call.rfind("create", 0) != 0 &&
                  call.rfind("setattr", 0) != 0 && call.rfind("rename", 0) != 0)
          << call;
    }
  }
}

TEST(StageCommands, LinksInTheNewTreeAreReportedAsSkipped) {
  MemoryFileSystem fs;
  addTree(fs, kBase, {});
  addTree(fs, "C:\\new", {{"a.jar", "a"}});
  fs.addLink("C:\\new\\current", "C:\\elsewhere", true, kReparseTagMountPoint);
  const Outcome staged = runOn(fs, {"stage", std::string(kBase), "C:\\new"});
  EXPECT_EQ(staged.status, 0);
  EXPECT_EQ(staged.err,
            "skipped link C:\\app\\update\\current\nupdate staged at path " + kPrinted + "\n");
  EXPECT_EQ(fs.tree(kUpdate), "a.jar = a\n");
}

TEST(StageCommands, ASourceThatIsNoDirectoryOrLiesInTheUpdateStagesNothing) {
  MemoryFileSystem fs;
  addTree(fs, kBase, {{"a.txt", "a"}});
  addTree(fs, kUpdate, {{"new\\b.txt", "b"}});
  for (const char* source : {"C:\\app\\a.txt", "C:\\nowhere", "C:\\app\\update\\new"}) {
    SCOPED_TRACE(source);
    const Outcome refused = runOn(fs, {"stage", std::string(kBase), source});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(source), std::string::npos) << refused.err;
    EXPECT_EQ(fs.tree(kUpdate), "new/\n  b.txt = b\n");
  }
}

// Staged by hand: check prints what the launcher's roll prints, byte for byte, and its status
// says whether the launch goes on.
TEST(StageCommands, CheckPredictsTheLaunchersRoll) {
  struct Case {
    const char* what;
    std::vector<Item> base;
    std::vector<Item> update;  // none: nothing staged
  };
  const Case cases[] = {
      {"nothing staged", {{"app.jar", "v1"}}, {}},
      {"a tree that rolls", {{"app.jar", "v1"}}, {{"app.jar", "v2"}, {"lib\\a.jar", "a"}}},
      {"a read-only copy that changes nothing",
       {{"a.jar", "a", kAttributeReadOnly}},
       {{"a.jar", "a", kAttributeReadOnly}}},
      {"a refused name", {}, {{"lib", nullptr}, {"lib\\COM1.log", "x"}}},
      {"a read-only destination", {{"a.jar", "old", kAttributeReadOnly}}, {{"a.jar", "new"}}},
      {"a system file", {{"a.dll", "old", kAttributeSystem}}, {{"a.dll", "new"}}},
      {"a file where the base has a directory", {{"data", nullptr}}, {{"data", "x"}}},
      {"a directory where the base has a file", {{"conf", "x"}}, {{"conf\\a", "a"}}},
      {"a nested update", {}, {{"a", "a"}, {"update\\b", "b"}}},
      {"the update directory is a file", {{"update", "x"}}, {}},
      {"two problems", {{"conf", "x"}, {"data", nullptr}}, {{"conf\\a", "a"}, {"data", "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    addTree(fs, kBase, c.base);
    if (!c.update.empty()) addTree(fs, kUpdate, c.update);
    const Outcome predicted = runOn(fs, {"check", std::string(kBase)});
    const auto [printed, goesOn] = launcherRoll(fs);
    EXPECT_EQ(predicted.out, printed);
    EXPECT_EQ(predicted.status, goesOn ? 0 : 1) << predicted.err;
  }
}

TEST(StageCommands, DiscardRemovesReadOnlyEntriesAndIsDoneWhenNothingIsStaged) {
  MemoryFileSystem fs;
  addTree(fs, kUpdate,
          {{"a.jar", "a", kAttributeReadOnly},
           {"lib", nullptr, kAttributeReadOnly},
           {"lib\\b.jar", "b", kAttributeReadOnly}});
  const Outcome discarded = runOn(fs, {"discard", std::string(kBase)});
  EXPECT_EQ(discarded.status, 0);
  EXPECT_EQ(discarded.err, "update directory deleted " + kPrinted + "\n");
  EXPECT_FALSE(fs.exists(kUpdate));
  const Outcome nothing = runOn(fs, {"discard", std::string(kBase)});
  EXPECT_EQ(nothing.status, 0);
  EXPECT_EQ(nothing.err, "update directory " + kPrinted + " doesn't exist. skip update\n");
}

TEST(StageCommands, AStageCutOffAtAnyCallLeavesAWholeTreeAndTheNextCommandSettlesIt) {
  const auto prepare = [](MemoryFileSystem& fs) {
    addTree(fs, kBase, {{"app.jar", "v1"}});
    addTree(fs, kUpdate, {{"app.jar", "v2"}, {"lib\\a.jar", "a", kAttributeReadOnly}});
    addTree(fs, "C:\\new", {{"app.jar", "v3"}, {"lib\\b.jar", "b"}, {"doc\\c.txt", "c"}});
  };
  MemoryFileSystem reference;
  prepare(reference);
  const std::string oldTree = reference.tree(kUpdate);
  ASSERT_EQ(runOn(reference, {"stage", std::string(kBase), "C:\\new"}).status, 0);
  const std::string newTree = reference.tree(kUpdate);
  ASSERT_NE(oldTree, newTree);

  for (size_t alive = 0;; ++alive) {
    SCOPED_TRACE(::testing::Message() << "cut off after " << alive << " calls");
    MemoryFileSystem fs;
    prepare(fs);
    // What the launcher would find, at every call the tool makes.
    bool switched = false;
    fs.meanwhile = [&](const std::string& call) {
      if (call.rfind("rename C:\\app/update.tovra-stage-building", 0) == 0) switched = true;
      if (!fs.exists(kUpdate)) {
        EXPECT_TRUE(fs.exists(kUpdate + ".tovra-stage-ready")) << call;
        return;
      }
      const std::string seen = fs.tree(kUpdate);
      EXPECT_TRUE(seen == oldTree || seen == newTree) << call << "\n" << seen;
    };
    fs.cutOffAfter(alive);
    const Outcome cut = runOn(fs, {"stage", std::string(kBase), "C:\\new"});
    fs.meanwhile = nullptr;
    fs.restore();
    const bool finished = cut.status == 0;

    const Outcome next = runOn(fs, {"check", std::string(kBase)});
    EXPECT_EQ(next.status, 0) << next.err;
    // Renamed to ready means complete and checked: finished by the next command.
    EXPECT_EQ(fs.tree(kUpdate), switched ? newTree : oldTree);
    EXPECT_EQ(topLevel(fs), "app.jar update ");
    if (finished) break;
  }
}

}  // namespace
}  // namespace tovra::stage
