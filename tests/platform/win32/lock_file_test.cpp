// The base directory's lock on the system: what one process's locks do to another's, and
// that the system gives them back. The other process is the lock holder, which says where it
// is on its standard output, so that no case depends on timing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win32_lock_file.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_tree.h"

namespace tovra::testing {
namespace {

constexpr LockWait kNow = std::chrono::milliseconds(0);

class LockFileTest : public ::testing::Test {
 protected:
  TempDir temp;
  std::string path = temp / "update.tovra-lock";
  win32::Win32LockFiles files;

  std::unique_ptr<RunningChild> holder(const std::vector<std::string>& actions) const {
    ChildSpec spec;
    spec.program = binPath(L"lock-holder.exe");
    spec.commandLine = L"lock-holder \"" + wide(path) + L"\"";
    for (const std::string& action : actions) spec.commandLine += L" \"" + wide(action) + L"\"";
    auto child = std::make_unique<RunningChild>(spec);
    EXPECT_TRUE(child->started());
    return child;
  }

  // What the holder says of a take it does once it has done everything before it.
  std::string takeByHolder(const std::string& take) const {
    const ChildResult result = holder({take})->finish();
    EXPECT_EQ(result.exitCode, 0u) << result.out;
    return result.out;
  }
};

TEST_F(LockFileTest, ALockStandsInAnotherProcesssWayAsWindowsSays) {
  const std::unique_ptr<LockFile> lock = files.open(path, true);
  ASSERT_TRUE(lock);
  ASSERT_EQ(lock->take(LockRange::kWriter, LockMode::kExclusive, kNow), LockTake::kTaken);
  EXPECT_EQ(takeByHolder("take:writer:exclusive"), "take:writer:exclusive held\n");
  EXPECT_EQ(takeByHolder("take:writer:shared"), "take:writer:shared held\n");
  // The ranges are independent.
  EXPECT_EQ(takeByHolder("take:instance:exclusive"), "take:instance:exclusive taken\n");

  ASSERT_EQ(lock->take(LockRange::kInstance, LockMode::kShared, kNow), LockTake::kTaken);
  EXPECT_EQ(takeByHolder("take:instance:shared"), "take:instance:shared taken\n");
  EXPECT_EQ(takeByHolder("take:instance:exclusive"), "take:instance:exclusive held\n");
  lock->give(LockRange::kWriter);
  EXPECT_EQ(takeByHolder("take:writer:exclusive"), "take:writer:exclusive taken\n");
}

TEST_F(LockFileTest, AShareOverItsOwnExclusiveLockStaysWhenTheExclusiveOneIsGivenBack) {
  const std::unique_ptr<LockFile> lock = files.open(path, true);
  ASSERT_TRUE(lock);
  ASSERT_EQ(lock->take(LockRange::kInstance, LockMode::kExclusive, kNow), LockTake::kTaken);
  EXPECT_EQ(lock->take(LockRange::kInstance, LockMode::kShared, kNow), LockTake::kTaken);
  EXPECT_EQ(takeByHolder("take:instance:shared"), "take:instance:shared held\n");

  lock->give(LockRange::kInstance);  // the exclusive lock goes first
  EXPECT_EQ(takeByHolder("take:instance:shared"), "take:instance:shared taken\n");
  EXPECT_EQ(takeByHolder("take:instance:exclusive"), "take:instance:exclusive held\n");
  lock->give(LockRange::kInstance);
  EXPECT_EQ(takeByHolder("take:instance:exclusive"), "take:instance:exclusive taken\n");
}

TEST_F(LockFileTest, AnExclusiveTakeOverTheProcesssOwnLockIsRefused) {
  const std::unique_ptr<LockFile> lock = files.open(path, true);
  ASSERT_TRUE(lock);
  ASSERT_EQ(lock->take(LockRange::kInstance, LockMode::kShared, kNow), LockTake::kTaken);
  EXPECT_EQ(lock->take(LockRange::kInstance, LockMode::kExclusive, kNow), LockTake::kHeldElsewhere);
  const std::unique_ptr<LockFile> second = files.open(path, true);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->take(LockRange::kInstance, LockMode::kExclusive, kNow),
            LockTake::kHeldElsewhere);
}

TEST_F(LockFileTest, TheSystemGivesBackTheLocksOfAProcessThatEnds) {
  const std::string never = temp / "never";
  auto killed = holder({"take:writer:exclusive", "take:instance:shared", "wait:" + never});
  ASSERT_TRUE(killed->awaitOutput("take:instance:shared taken"));
  std::unique_ptr<LockFile> lock = files.open(path, true);
  ASSERT_TRUE(lock);
  ASSERT_EQ(lock->take(LockRange::kWriter, LockMode::kExclusive, kNow), LockTake::kHeldElsewhere);
  ASSERT_EQ(lock->take(LockRange::kInstance, LockMode::kExclusive, kNow), LockTake::kHeldElsewhere);
  ASSERT_TRUE(killed->terminate());
  EXPECT_EQ(lock->take(LockRange::kWriter, LockMode::kExclusive, kNow), LockTake::kTaken);
  EXPECT_EQ(lock->take(LockRange::kInstance, LockMode::kExclusive, kNow), LockTake::kTaken);

  // Closing the file gives its locks back as well.
  lock.reset();
  const std::unique_ptr<LockFile> other = files.open(path, true);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->take(LockRange::kWriter, LockMode::kExclusive, kNow), LockTake::kTaken);
  EXPECT_EQ(other->take(LockRange::kInstance, LockMode::kExclusive, kNow), LockTake::kTaken);
}

TEST_F(LockFileTest, AWaitingTakeGetsTheLockOnceTheOtherGivesItBack) {
  for (const LockWait wait : {LockWait(std::chrono::milliseconds(60000)), LockWait()}) {
    SCOPED_TRACE(wait ? "bounded" : "unbounded");
    const std::string go = temp / (wait ? "go-bounded" : "go-unbounded");
    auto other = holder({"take:writer:exclusive", "wait:" + go, "give:writer", "wait:" + go});
    ASSERT_TRUE(other->awaitOutput("take:writer:exclusive taken"));
    const std::unique_ptr<LockFile> lock = files.open(path, true);
    ASSERT_TRUE(lock);
    ASSERT_EQ(lock->take(LockRange::kWriter, LockMode::kExclusive, kNow), LockTake::kHeldElsewhere);
    ASSERT_TRUE(writeFile(go, ""));
    EXPECT_EQ(lock->take(LockRange::kWriter, LockMode::kExclusive, wait), LockTake::kTaken);
    EXPECT_EQ(other->finish().exitCode, 0u);
  }
}

TEST_F(LockFileTest, ABoundedTakeGivesUpWhileTheOtherHoldsOn) {
  const std::string never = temp / "never";
  auto other = holder({"take:writer:exclusive", "wait:" + never});
  ASSERT_TRUE(other->awaitOutput("take:writer:exclusive taken"));
  const std::unique_ptr<LockFile> lock = files.open(path, true);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->take(LockRange::kWriter, LockMode::kExclusive, std::chrono::milliseconds(200)),
            LockTake::kHeldElsewhere);
}

TEST_F(LockFileTest, TheFileIsMadeOnlyWhenAskedAndStaysEmpty) {
  EXPECT_FALSE(files.open(path, false));
  EXPECT_FALSE(exists(path));
  EXPECT_FALSE(files.open(temp / "missing\\update.tovra-lock", true));
  ASSERT_TRUE(makeDirectory(temp / "dir"));
  EXPECT_FALSE(files.open(temp / "dir", true)) << "a directory in its place";
  {
    const std::unique_ptr<LockFile> lock = files.open(path, true);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->take(LockRange::kWriter, LockMode::kExclusive, kNow), LockTake::kTaken);
    EXPECT_EQ(lock->take(LockRange::kInstance, LockMode::kShared, kNow), LockTake::kTaken);
  }
  EXPECT_EQ(readFile(path), std::optional<std::string>(""));
  // A read-only lock file serves as well: a lock needs only read access.
  ASSERT_TRUE(setReadOnly(path, true));
  const std::unique_ptr<LockFile> lock = files.open(path, false);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->take(LockRange::kWriter, LockMode::kExclusive, kNow), LockTake::kTaken);
  EXPECT_TRUE(setReadOnly(path, false));
}

}  // namespace
}  // namespace tovra::testing
