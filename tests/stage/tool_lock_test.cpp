// The staging tool's lock, row by row over the fake lock seam.
#include "stage/tool_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/memory_locks.h"

namespace tovra::stage {
namespace {

using testing::MemoryLockFiles;
using testing::MemoryLocks;

constexpr int kTool = 1;
constexpr int kOther = 2;
const std::string kUpdate = "C:\\app/update";
const std::string kLock = "C:\\app/update.tovra-lock";
constexpr LockWait kWait = std::chrono::milliseconds(60000);

struct Taken {
  bool held = false;     // the command runs holding the writer range
  bool guarded = false;  // a lock file came back
  std::string refusal;
  std::string err;
};

Taken takeWith(MemoryLocks& locks, MemoryLockFiles& files) {
  Taken taken;
  const Writer err = [&](std::string_view text) { taken.err += text; };
  Result<std::unique_ptr<LockFile>> lock = takeToolLock(files, kUpdate, kWait, err);
  if (!lock.ok()) {
    taken.refusal = lock.error().text();
    return taken;
  }
  taken.guarded = static_cast<bool>(lock.value());
  taken.held = locks.isHeld(kTool, LockRange::kWriter, LockMode::kExclusive);
  return taken;
}

TEST(ToolLock, TakesTheWriterRangeAtOnceWhenItIsFree) {
  MemoryLocks locks;
  MemoryLockFiles files(locks, kTool);
  const Taken taken = takeWith(locks, files);
  EXPECT_TRUE(taken.guarded);
  EXPECT_TRUE(taken.held);
  EXPECT_EQ(taken.err, "");
  EXPECT_EQ(files.calls,
            (std::vector<std::string>{"open " + kLock, "take writer exclusive no wait", "close"}));
  EXPECT_EQ(locks.files.count(kLock), 1u) << "made when missing";
  EXPECT_FALSE(locks.isHeld(kTool, LockRange::kWriter, LockMode::kExclusive))
      << "given back when the command's hold ends";
}

TEST(ToolLock, WaitsForAnotherWriterAndSaysSo) {
  MemoryLocks locks;
  MemoryLockFiles files(locks, kTool);
  ASSERT_TRUE(locks.take(kOther, LockRange::kWriter, LockMode::kExclusive));
  locks.whileWaiting = [&] { locks.end(kOther); };
  const Taken taken = takeWith(locks, files);
  EXPECT_TRUE(taken.held);
  EXPECT_EQ(taken.err, "tovra-stage: waiting for another program to give up " + kLock + "\n");
  EXPECT_EQ(files.calls[2], "take writer exclusive 60000ms");
}

TEST(ToolLock, AWriterThatHoldsOnRefusesTheCommand) {
  MemoryLocks locks;
  MemoryLockFiles files(locks, kTool);
  ASSERT_TRUE(locks.take(kOther, LockRange::kWriter, LockMode::kExclusive));
  const Taken taken = takeWith(locks, files);
  EXPECT_EQ(taken.refusal, kLock + " is still held by another program; nothing was changed");
  EXPECT_EQ(taken.err, "tovra-stage: waiting for another program to give up " + kLock + "\n");
}

TEST(ToolLock, RunningInstancesDoNotStandInTheWay) {
  MemoryLocks locks;
  MemoryLockFiles files(locks, kTool);
  ASSERT_TRUE(locks.take(kOther, LockRange::kInstance, LockMode::kShared));
  EXPECT_TRUE(takeWith(locks, files).held);
}

TEST(ToolLock, WithoutALockTheCommandRunsAsItAlwaysDid) {
  for (const bool unopenable : {true, false}) {
    SCOPED_TRACE(unopenable ? "the file cannot be opened" : "the file system takes no locks");
    MemoryLocks locks;
    if (unopenable) {
      locks.unopenable.insert(kLock);
    } else {
      locks.unsupported = true;
    }
    MemoryLockFiles files(locks, kTool);
    const Taken taken = takeWith(locks, files);
    EXPECT_FALSE(taken.guarded);
    EXPECT_EQ(taken.refusal, "");
    EXPECT_EQ(taken.err, "");
  }
}

}  // namespace
}  // namespace tovra::stage
