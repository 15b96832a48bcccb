// The start's lock plan, row by row, and the roads through it that a start can take.
#include "launcher/update/start_lock.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"
#include "tests/support/memory_locks.h"
#include "tests/support/recording_output.h"

namespace tovra {
namespace {

using S = StartState;
using Step = StartStep;

S state(S::Lock lock, S::Instance instance, bool others, S::Writer writer, S::Staged staged,
        bool cleared, bool reported) {
  S s;
  s.lock = lock;
  s.instance = instance;
  s.othersRunning = others;
  s.writer = writer;
  s.staged = staged;
  s.cleared = cleared;
  s.reported = reported;
  return s;
}

TEST(LockPath, StandsBesideTheUpdateDirectory) {
  EXPECT_EQ(lockPathFor("C:\\app/update"), "C:\\app/update.tovra-lock");
  EXPECT_EQ(lockPathFor("update"), "update.tovra-lock");
}

TEST(StartStepFor, EachRowOfTheTable) {
  constexpr auto kOpen = S::Lock::kOpen;
  constexpr auto kNone = S::Lock::kNone;
  constexpr auto kNo = S::Instance::kNone;
  constexpr auto kEx = S::Instance::kExclusive;
  constexpr auto kSh = S::Instance::kShared;
  constexpr auto kBoth = S::Instance::kBoth;
  constexpr auto kAsk = S::Writer::kNotAsked;
  constexpr auto kHeld = S::Writer::kHeld;
  constexpr auto kMissed = S::Writer::kMissed;
  constexpr auto kGiven = S::Writer::kGiven;
  constexpr auto kUnknown = S::Staged::kUnknown;
  constexpr auto kAbsent = S::Staged::kAbsent;
  constexpr auto kPresent = S::Staged::kPresent;
  struct Case {
    const char* row;
    S state;
    std::optional<Step> step;
  };
  const Case cases[] = {
      {"a fresh start opens the lock", S{}, Step::kOpenLock},
      {"rolling again gives back the share", S::rollingAgain(), Step::kGiveShare},
      {"then tries the instance range", state(kOpen, kNo, false, kAsk, kUnknown, false, false),
       Step::kTryInstance},
      {"another instance: the share, waiting while a roll runs",
       state(kOpen, kNo, true, kAsk, kUnknown, false, false), Step::kAwaitShare},
      {"alone: the writer range", state(kOpen, kEx, false, kAsk, kUnknown, false, false),
       Step::kTakeWriter},
      {"the writer held: clear the moved-aside",
       state(kOpen, kEx, false, kHeld, kUnknown, false, false), Step::kClearReplaced},
      {"unguarded: clear the moved-aside", state(kNone, kNo, false, kAsk, kUnknown, false, false),
       Step::kClearReplaced},
      {"cleared: look at update/", state(kOpen, kEx, false, kHeld, kUnknown, true, false),
       Step::kLookAtUpdate},
      {"writer missed: no clearing, look at update/",
       state(kOpen, kEx, false, kMissed, kUnknown, false, false), Step::kLookAtUpdate},
      {"beside an instance: no writer, no clearing, look",
       state(kOpen, kSh, true, kAsk, kUnknown, false, false), Step::kLookAtUpdate},
      {"nothing staged, alone", state(kOpen, kEx, false, kHeld, kAbsent, true, false),
       Step::kSaySkipped},
      {"nothing staged, beside an instance", state(kOpen, kSh, true, kAsk, kAbsent, false, false),
       Step::kSaySkipped},
      {"nothing staged, unguarded", state(kNone, kNo, false, kAsk, kAbsent, true, false),
       Step::kSaySkipped},
      {"staged, beside an instance", state(kOpen, kSh, true, kAsk, kPresent, false, false),
       Step::kSayInstanceRunning},
      {"staged, writer missed", state(kOpen, kEx, false, kMissed, kPresent, false, false),
       Step::kSayWriterBusy},
      {"staged, alone with the writer", state(kOpen, kEx, false, kHeld, kPresent, true, false),
       Step::kRoll},
      {"staged, unguarded", state(kNone, kNo, false, kAsk, kPresent, true, false), Step::kRoll},
      {"rolled: the share over the exclusive lock",
       state(kOpen, kEx, false, kHeld, kPresent, true, true), Step::kShareOverExclusive},
      {"deferred with the exclusive lock: the share too",
       state(kOpen, kEx, false, kMissed, kPresent, false, true), Step::kShareOverExclusive},
      {"both: the exclusive lock given back",
       state(kOpen, kBoth, false, kHeld, kPresent, true, true), Step::kGiveExclusive},
      {"shared, writer held: given back", state(kOpen, kSh, false, kHeld, kPresent, true, true),
       Step::kGiveWriter},
      {"done alone", state(kOpen, kSh, false, kGiven, kPresent, true, true), std::nullopt},
      {"done after a missed writer", state(kOpen, kSh, false, kMissed, kAbsent, false, true),
       std::nullopt},
      {"done beside an instance", state(kOpen, kSh, true, kAsk, kPresent, false, true),
       std::nullopt},
      {"done unguarded", state(kNone, kNo, false, kAsk, kPresent, true, true), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(startStepFor(c.state), c.step);
  }
}

// What the lock and the file system answer, for a walk through the plan.
struct World {
  bool lockOpens = true;
  bool instanceFree = true;
  bool writerFree = true;
  bool staged = true;
};

// Walks the plan from `start`, answering each step from `world` as the system would, and
// records the steps taken; the state at the end is checked for what the start still holds.
std::vector<Step> walk(S s, const World& world, S* end = nullptr) {
  std::vector<Step> steps;
  while (const std::optional<Step> step = startStepFor(s)) {
    steps.push_back(*step);
    EXPECT_LT(steps.size(), 20u) << "the plan does not end";
    if (steps.size() >= 20) break;
    switch (*step) {
      case Step::kOpenLock:
        s.lock = world.lockOpens ? S::Lock::kOpen : S::Lock::kNone;
        break;
      case Step::kGiveShare:
      case Step::kGiveExclusive:
        s.instance = *step == Step::kGiveShare ? S::Instance::kNone : S::Instance::kShared;
        break;
      case Step::kTryInstance:
        if (world.instanceFree) {
          s.instance = S::Instance::kExclusive;
        } else {
          s.othersRunning = true;
        }
        break;
      case Step::kAwaitShare:
        s.instance = S::Instance::kShared;
        break;
      case Step::kTakeWriter:
        s.writer = world.writerFree ? S::Writer::kHeld : S::Writer::kMissed;
        break;
      case Step::kClearReplaced:
        s.cleared = true;
        break;
      case Step::kLookAtUpdate:
        s.staged = world.staged ? S::Staged::kPresent : S::Staged::kAbsent;
        break;
      case Step::kSaySkipped:
      case Step::kSayInstanceRunning:
      case Step::kSayWriterBusy:
      case Step::kRoll:
        s.reported = true;
        break;
      case Step::kShareOverExclusive:
        s.instance = S::Instance::kBoth;
        break;
      case Step::kGiveWriter:
        s.writer = S::Writer::kGiven;
        break;
    }
  }
  if (end != nullptr) *end = s;
  return steps;
}

TEST(StartStepFor, EveryRoadEndsWithTheShareAloneAndOneReport) {
  struct Case {
    const char* road;
    World world;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"alone, staged: the roll under both ranges",
       {},
       {Step::kOpenLock, Step::kTryInstance, Step::kTakeWriter, Step::kClearReplaced,
        Step::kLookAtUpdate, Step::kRoll, Step::kShareOverExclusive, Step::kGiveExclusive,
        Step::kGiveWriter}},
      {"alone, nothing staged",
       {.staged = false},
       {Step::kOpenLock, Step::kTryInstance, Step::kTakeWriter, Step::kClearReplaced,
        Step::kLookAtUpdate, Step::kSaySkipped, Step::kShareOverExclusive, Step::kGiveExclusive,
        Step::kGiveWriter}},
      {"beside an instance: no wait for a writer",
       {.instanceFree = false, .writerFree = false},
       {Step::kOpenLock, Step::kTryInstance, Step::kAwaitShare, Step::kLookAtUpdate,
        Step::kSayInstanceRunning}},
      {"a writer that does not finish in time",
       {.writerFree = false},
       {Step::kOpenLock, Step::kTryInstance, Step::kTakeWriter, Step::kLookAtUpdate,
        Step::kSayWriterBusy, Step::kShareOverExclusive, Step::kGiveExclusive}},
      {"no lock file: the roll as ever",
       {.lockOpens = false},
       {Step::kOpenLock, Step::kClearReplaced, Step::kLookAtUpdate, Step::kRoll}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    S end;
    EXPECT_EQ(walk(S{}, c.world, &end), c.steps);
    EXPECT_TRUE(end.reported);
    EXPECT_NE(end.writer, S::Writer::kHeld);
    const S::Instance held = c.world.lockOpens ? S::Instance::kShared : S::Instance::kNone;
    EXPECT_EQ(end.instance, held);
  }
}

TEST(StartStepFor, ALauncherRollingAgainGivesItsShareBackFirst) {
  S end;
  EXPECT_EQ(
      walk(S::rollingAgain(), {}, &end),
      (std::vector<Step>{Step::kGiveShare, Step::kTryInstance, Step::kTakeWriter,
                         Step::kClearReplaced, Step::kLookAtUpdate, Step::kRoll,
                         Step::kShareOverExclusive, Step::kGiveExclusive, Step::kGiveWriter}));
  EXPECT_EQ(end.instance, S::Instance::kShared);
  // Another instance started meanwhile: the roll is deferred and the share taken again.
  EXPECT_EQ(walk(S::rollingAgain(), {.instanceFree = false}, &end),
            (std::vector<Step>{Step::kGiveShare, Step::kTryInstance, Step::kAwaitShare,
                               Step::kLookAtUpdate, Step::kSayInstanceRunning}));
  EXPECT_EQ(end.instance, S::Instance::kShared);
}

}  // namespace
}  // namespace tovra

namespace tovra {
namespace {

using testing::MemoryFileSystem;
using testing::MemoryLocks;
using FsStep = testing::Step;

constexpr int kSelf = 1;
constexpr int kOther = 2;
const std::string kLockFile = "C:\\app/update.tovra-lock";

AppConf confFor(bool clean) {
  AppConf conf;
  conf.BaseDir = "C:\\app";
  conf.Update.RollUpdate = true;
  conf.Update.CleanAfterUpdate = clean;
  return conf;
}

class StartLockTest : public ::testing::Test {
 protected:
  StartLockTest() {
    fs.addFile("C:\\app\\app.jar", "v1");
    fs.addFile("C:\\app\\update\\app.jar", "v2");
  }

  // One start of process `process`; its lock lives as long as the returned object.
  std::unique_ptr<StartLock> start(int process, bool clean, bool* goesOn = nullptr) {
    files.push_back(std::make_unique<testing::MemoryLockFiles>(locks, process));
    auto lock = std::make_unique<StartLock>(*files.back());
    out.events.clear();
    const bool rolled = lock->roll(confFor(clean), fs, out);
    if (goesOn != nullptr) *goesOn = rolled;
    return lock;
  }

  MemoryFileSystem fs;
  MemoryLocks locks;
  std::vector<std::unique_ptr<testing::MemoryLockFiles>> files;
  testing::RecordingOutput out;
};

TEST_F(StartLockTest, ALoneStartRollsAsEverAndKeepsOnlyItsShare) {
  bool goesOn = false;
  const auto lock = start(kSelf, true, &goesOn);
  EXPECT_TRUE(goesOn);
  EXPECT_EQ(out.written(),
            "update dir at path C:\\app/update\n"
            "update directory deleted C:\\app/update\n");
  EXPECT_EQ(fs.bytesOf("C:\\app\\app.jar"), "v2");
  EXPECT_EQ(locks.holds,
            (std::vector<MemoryLocks::Hold>{{kSelf, LockRange::kInstance, LockMode::kShared}}));
  EXPECT_EQ(locks.files.count(kLockFile), 1u);
}

TEST_F(StartLockTest, BesideARunningInstanceTheRollWaitsForALoneStart) {
  fs.addFile("C:\\app\\update\\app.jar", "v2");
  const auto first = start(kSelf, false);  // rolls v2, then runs
  fs.addFile("C:\\app\\update\\app.jar", "v3");
  const auto second = start(kOther, false);
  EXPECT_EQ(out.written(),
            "update directory C:\\app/update deferred: another instance is running\n");
  EXPECT_EQ(fs.bytesOf("C:\\app\\app.jar"), "v2") << "the running instance's files untouched";
  EXPECT_EQ(files.back()->calls,
            (std::vector<std::string>{"open " + kLockFile, "take instance exclusive no wait",
                                      "take instance shared unbounded"}))
      << "no wait for a writer, nothing cleared";
  EXPECT_TRUE(locks.isHeld(kOther, LockRange::kInstance, LockMode::kShared));

  // With nothing staged, the line is the roll's own.
  fs.erase("C:\\app\\update");
  const auto third = start(3, false);
  EXPECT_EQ(out.written(), "update directory C:\\app/update doesn't exist. skip update\n");
}

TEST_F(StartLockTest, TheNextLoneStartRollsWhatWasDeferred) {
  auto first = start(kSelf, false);
  fs.addFile("C:\\app\\update\\app.jar", "v3");
  auto second = start(kOther, false);
  ASSERT_EQ(fs.bytesOf("C:\\app\\app.jar"), "v2");
  first.reset();  // each ends, and the system gives its share back
  locks.end(kSelf);
  second.reset();
  locks.end(kOther);
  const auto third = start(3, true);
  EXPECT_EQ(out.written(),
            "update dir at path C:\\app/update\n"
            "update directory deleted C:\\app/update\n");
  EXPECT_EQ(fs.bytesOf("C:\\app\\app.jar"), "v3");
}

TEST_F(StartLockTest, AWriterThatKeepsTheLockDefersTheRoll) {
  ASSERT_TRUE(locks.take(kOther, LockRange::kWriter, LockMode::kExclusive));
  const auto lock = start(kSelf, true);
  EXPECT_EQ(out.written(),
            "update directory C:\\app/update deferred: another update is under way\n");
  EXPECT_EQ(fs.bytesOf("C:\\app\\app.jar"), "v1");
  EXPECT_EQ(files.back()->calls[2], "take writer exclusive 10000ms");
  EXPECT_EQ(locks.holds.back(),
            (MemoryLocks::Hold{kSelf, LockRange::kInstance, LockMode::kShared}));
  EXPECT_FALSE(locks.isHeld(kSelf, LockRange::kInstance, LockMode::kExclusive));
}

TEST_F(StartLockTest, AWriterThatFinishesInTimeIsWaitedFor) {
  ASSERT_TRUE(locks.take(kOther, LockRange::kWriter, LockMode::kExclusive));
  locks.whileWaiting = [&] {
    fs.addFile("C:\\app\\update\\app.jar", "v3");  // the staging it waited for
    locks.end(kOther);
  };
  const auto lock = start(kSelf, false);
  EXPECT_EQ(out.written(), "update dir at path C:\\app/update\n");
  EXPECT_EQ(fs.bytesOf("C:\\app\\app.jar"), "v3");
}

TEST_F(StartLockTest, WithoutALockFileTheRollIsAsItAlwaysWas) {
  locks.unopenable.insert(kLockFile);
  bool goesOn = false;
  const auto lock = start(kSelf, true, &goesOn);
  EXPECT_TRUE(goesOn);
  EXPECT_EQ(out.written(),
            "update dir at path C:\\app/update\n"
            "update directory deleted C:\\app/update\n");
  EXPECT_TRUE(locks.holds.empty());
}

TEST_F(StartLockTest, ALauncherRollingAgainTakesPartWithItsShare) {
  auto lock = start(kSelf, false);
  fs.addFile("C:\\app\\update\\app.jar", "v3");
  out.events.clear();
  EXPECT_TRUE(lock->roll(confFor(false), fs, out));
  EXPECT_EQ(fs.bytesOf("C:\\app\\app.jar"), "v3");
  EXPECT_EQ(locks.holds,
            (std::vector<MemoryLocks::Hold>{{kSelf, LockRange::kInstance, LockMode::kShared}}));
  const auto other = start(kOther, false);  // another instance now runs beside it
  fs.addFile("C:\\app\\update\\app.jar", "v4");
  out.events.clear();
  EXPECT_TRUE(lock->roll(confFor(false), fs, out));
  EXPECT_EQ(out.written(),
            "update directory C:\\app/update deferred: another instance is running\n");
  EXPECT_TRUE(locks.isHeld(kSelf, LockRange::kInstance, LockMode::kShared));
}

TEST_F(StartLockTest, AStartThatDoesNotRollJoinsOnlyAnExistingLock) {
  testing::MemoryLockFiles process(locks, kSelf);
  AppConf conf = confFor(false);
  conf.Update.RollUpdate = false;
  {
    StartLock lock(process);
    lock.join(conf);
    EXPECT_TRUE(locks.files.empty()) << "nothing is made for it";
  }
  locks.files.insert(kLockFile);
  StartLock lock(process);
  lock.join(conf);
  EXPECT_TRUE(locks.isHeld(kSelf, LockRange::kInstance, LockMode::kShared));
}

// A file that a running program's image holds: Windows refuses to write it (32) but lets
// it be renamed, and refuses to delete it while it runs (5).
TEST_F(StartLockTest, ARunningImageIsMovedAsideAndALaterStartRemovesIt) {
  fs.addFile("C:\\app\\launcher.exe", "old build");
  fs.addFile("C:\\app\\update\\launcher.exe", "new build");
  fs.failOnce("C:\\app\\launcher.exe", FsStep::kCreateForWriting, kErrorSharingViolation);
  const std::string aside = "C:\\app/update.tovra-replaced\\launcher.exe";
  fs.fail(aside, FsStep::kDeleteFile, kErrorAccessDenied);
  bool goesOn = false;
  auto first = start(kSelf, true, &goesOn);
  EXPECT_TRUE(goesOn) << out.written();
  EXPECT_EQ(fs.bytesOf("C:\\app\\launcher.exe"), "new build");
  EXPECT_EQ(fs.bytesOf(aside), "old build");
  first.reset();
  locks.end(kSelf);

  // Still running: it stays, and the start goes on all the same.
  fs.addFile("C:\\app\\update\\a.txt", "a");
  auto second = start(kOther, true, &goesOn);
  EXPECT_TRUE(goesOn);
  EXPECT_EQ(fs.bytesOf(aside), "old build");
  second.reset();
  locks.end(kOther);

  // It has ended: gone, with the directory, and nothing said about it.
  fs = MemoryFileSystem();
  fs.addFile("C:\\app\\update.tovra-replaced\\launcher.exe", "old build");
  const auto third = start(3, true);
  EXPECT_FALSE(fs.exists("C:\\app\\update.tovra-replaced"));
  EXPECT_EQ(out.written(), "update directory C:\\app/update doesn't exist. skip update\n");
}

TEST_F(StartLockTest, AFileHeldWithoutDeleteSharingFailsAsEverAndLeavesNothingBehind) {
  fs.failOnce("C:\\app\\app.jar", FsStep::kCreateForWriting, kErrorSharingViolation);
  fs.fail("C:\\app\\app.jar", FsStep::kRename, kErrorSharingViolation);
  bool goesOn = true;
  const auto lock = start(kSelf, true, &goesOn);
  EXPECT_FALSE(goesOn);
  EXPECT_EQ(out.written(),
            "update dir at path C:\\app/update\n"
            "update roll error open C:\\app\\app.jar: system message #32\n");
  EXPECT_FALSE(fs.exists("C:\\app\\update.tovra-replaced"));
  EXPECT_EQ(fs.bytesOf("C:\\app\\app.jar"), "v1");
}

}  // namespace
}  // namespace tovra
