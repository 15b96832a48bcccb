// tovra-stage's guards over the in-memory file system and the fake lock: the writer range
// it waits for, the entries it will not trust, the refusals that come before anything is
// touched, and the lines it echoes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/file_system_stage.h"
#include "stage/stage_commands.h"
#include "stage/stage_tool.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_locks.h"

namespace tovra::stage {
namespace {

using testing::MemoryFileSystem;
using testing::MemoryLocks;
using testing::Step;

const std::string kBase = "C:\\app";
const std::string kPrinted = "C:\\app/update";
const std::string kLock = "C:\\app/update.tovra-lock";
constexpr int kTool = 1;
constexpr int kOther = 2;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome runOn(FileSystem& fs, MemoryLocks& locks, const std::vector<std::string>& args) {
  Outcome outcome{};
  const Writer out = [&](std::string_view text) { outcome.out += text; };
  const Writer err = [&](std::string_view text) { outcome.err += text; };
  FileSystemStage system(fs);
  testing::MemoryLockFiles files(locks, kTool);
  SystemCommands commands(system, files, out, err);
  outcome.status = runStageTool(args, "1.0", commands, out, err);
  return outcome;
}

class StageGuard : public ::testing::Test {
 protected:
  StageGuard() {
    fs.addFile(kBase + "\\app.jar", "v1");
    fs.addFile("C:\\src\\app.jar", "v2");
  }
  Outcome run(const std::vector<std::string>& args) { return runOn(fs, locks, args); }

  MemoryFileSystem fs;
  MemoryLocks locks;
};

TEST_F(StageGuard, EveryCommandHoldsTheWriterRangeAndWaitsForAnother) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"stage", kBase, "C:\\src"}, {"check", kBase}, {"discard", kBase}}) {
    SCOPED_TRACE(args[0]);
    ASSERT_TRUE(locks.take(kOther, LockRange::kWriter, LockMode::kExclusive));
    const std::string before = fs.tree(kBase);
    locks.whileWaiting = [&] {
      EXPECT_EQ(fs.tree(kBase), before) << "nothing is changed before the lock";
      locks.end(kOther);
    };
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1),
              "tovra-stage: waiting for another program to give up " + kLock + "\n");
    EXPECT_TRUE(locks.holds.empty()) << "given back at the command's end";
  }
  EXPECT_EQ(fs.bytesOf(kBase + "\\update\\app.jar"), std::nullopt) << "discarded at the end";
}

TEST_F(StageGuard, AWriterThatHoldsOnLeavesEverythingAsItWas) {
  ASSERT_EQ(run({"stage", kBase, "C:\\src"}).status, 0);
  const std::string before = fs.tree(kBase);
  ASSERT_TRUE(locks.take(kOther, LockRange::kWriter, LockMode::kExclusive));
  const std::string refused = "tovra-stage: waiting for another program to give up " + kLock +
                              "\ntovra-stage: " + kLock +
                              " is still held by another program; nothing was changed\n";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"stage", kBase, "C:\\src"}, {"check", kBase}, {"discard", kBase}}) {
    SCOPED_TRACE(args[0]);
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, refused);
    EXPECT_EQ(fs.tree(kBase), before);
  }
}

TEST_F(StageGuard, RunningInstancesDoNotKeepAStagingWaiting) {
  ASSERT_TRUE(locks.take(kOther, LockRange::kInstance, LockMode::kShared));
  const Outcome outcome = run({"stage", kBase, "C:\\src"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "update staged at path " + kPrinted + "\n");
}

TEST_F(StageGuard, EntriesUnderItsNamesThatItDidNotMakeAreRefusedUntouched) {
  fs.addDirectory("C:\\outside");
  fs.addFile("C:\\outside\\keep.txt", "keep");
  const std::string byHand = "; remove it by hand, then run the command again\n";
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> plant;
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {"a ready tree that is a link to outside",
       [](MemoryFileSystem& m) {
         m.addLink(kBase + "\\update.tovra-stage-ready", "C:\\outside", true);
       },
       {"check", kBase},
       "tovra-stage: " + kPrinted + ".tovra-stage-ready is a link, not a directory" + byHand},
      {"a ready tree that is a Unix link, as Wine shows it",
       [](MemoryFileSystem& m) {
         m.addUnixLink(kBase + "\\update.tovra-stage-ready", "C:\\outside", true);
       },
       {"discard", kBase},
       "tovra-stage: " + kPrinted + ".tovra-stage-ready is a link, not a directory" + byHand},
      {"a ready tree that is a file",
       [](MemoryFileSystem& m) { m.addFile(kBase + "\\update.tovra-stage-ready", "stray"); },
       {"check", kBase},
       "tovra-stage: " + kPrinted + ".tovra-stage-ready is not a directory" + byHand},
      {"a building tree that is a junction",
       [](MemoryFileSystem& m) {
         m.addLink(kBase + "\\update.tovra-stage-building", "C:\\outside", true,
                   kReparseTagMountPoint);
       },
       {"stage", kBase, "C:\\src"},
       "tovra-stage: " + kPrinted + ".tovra-stage-building is a link, not a directory" + byHand},
      {"an update that is a link, for stage",
       [](MemoryFileSystem& m) { m.addLink(kBase + "\\update", "C:\\outside", true); },
       {"stage", kBase, "C:\\src"},
       "tovra-stage: " + kPrinted + " is a link, not a directory" + byHand},
      {"an update that is a link, for discard",
       [](MemoryFileSystem& m) { m.addLink(kBase + "\\update", "C:\\outside", true); },
       {"discard", kBase},
       "tovra-stage: " + kPrinted + " is a link, not a directory" + byHand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem planted;
    planted.addFile(kBase + "\\app.jar", "v1");
    planted.addFile("C:\\src\\app.jar", "v2");
    planted.addFile("C:\\outside\\keep.txt", "keep");
    c.plant(planted);
    const std::string base = planted.tree(kBase);
    MemoryLocks fresh;
    const Outcome outcome = runOn(planted, fresh, c.args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(planted.tree(kBase), base);
    EXPECT_EQ(planted.tree("C:\\outside"), "keep.txt = keep\n");
  }
}

TEST_F(StageGuard, ATreeOfItsOwnThatCannotBeRemovedSaysWhatToRemove) {
  fs.addFile(kBase + "\\update.tovra-stage-retired\\held.jar", "x");
  fs.fail(kBase + "\\update.tovra-stage-retired\\held.jar", Step::kDeleteFile, WindowsCode(5));
  const Outcome outcome = run({"check", kBase});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "tovra-stage: remove " + kPrinted +
                             ".tovra-stage-retired\\held.jar: system message #5; remove " +
                             kPrinted +
                             ".tovra-stage-retired by hand, then run the command again\n");
}

TEST_F(StageGuard, AnUpdateInPlaceWhoseEarlierTreeStaysIsStaged) {
  ASSERT_EQ(run({"stage", kBase, "C:\\src"}).status, 0);
  fs.addFile("C:\\src\\lib\\b.jar", "b");
  // The earlier update holds a file that another program keeps open, once it is retired.
  fs.failOnce(kBase + "\\update.tovra-stage-retired\\app.jar", Step::kDeleteFile, WindowsCode(32));
  const Outcome outcome = run({"stage", kBase, "C:\\src"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "update staged at path " + kPrinted + "\ntovra-stage: " + kPrinted +
                             ".tovra-stage-retired is left over (remove " + kPrinted +
                             ".tovra-stage-retired\\app.jar: system message #32); the next "
                             "command removes it\n");
  EXPECT_EQ(fs.bytesOf(kBase + "\\update\\lib\\b.jar"), "b");
  EXPECT_EQ(run({"check", kBase}).status, 0);
  EXPECT_FALSE(fs.exists(kBase + "\\update.tovra-stage-retired"));
}

TEST_F(StageGuard, RefusalsBeforeAnythingIsTouched) {
  // A SOURCE that is the tool's own half-built tree: the settling would remove it.
  fs.addFile(kBase + "\\update.tovra-stage-building\\mine.jar", "mine");
  const Outcome own = run({"stage", kBase, kBase + "\\update.tovra-stage-building"});
  EXPECT_EQ(own.status, 1);
  EXPECT_EQ(own.err, "tovra-stage: source " + kBase + "\\update.tovra-stage-building is inside " +
                         kPrinted + ".tovra-stage-building\n");
  EXPECT_EQ(fs.bytesOf(kBase + "\\update.tovra-stage-building\\mine.jar"), "mine");

  const Outcome missing = run({"stage", "C:\\nowhere", "C:\\src"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tovra-stage: base directory C:\\nowhere does not exist\n");
  EXPECT_FALSE(fs.exists("C:\\nowhere"));
  EXPECT_TRUE(locks.files.empty()) << "no lock file made";

  const Outcome empty = run({"check", ""});
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err.substr(0, empty.err.find('\n')), "tovra-stage: BASEDIR is empty");
}

TEST_F(StageGuard, ControlCharactersInEchoedNamesAndWordsAreEscaped) {
  const Outcome option = run({"--\x07loud"});
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(option.err.substr(0, option.err.find('\n')), "tovra-stage: unknown option --\\x07loud");
  const Outcome command = run({"ch\x1b[2Jeck", kBase});
  EXPECT_EQ(command.err.substr(0, command.err.find('\n')),
            "tovra-stage: unknown command ch\\x1b[2Jeck");
  const Outcome base = run({"check", "C:\\no\x1bwhere"});
  EXPECT_EQ(base.out, "update directory C:\\no\\x1bwhere/update doesn't exist. skip update\n");
}

}  // namespace
}  // namespace tovra::stage
