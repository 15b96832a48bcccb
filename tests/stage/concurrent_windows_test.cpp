// Writers of one base directory at the same time, with the real executables: two stagings,
// and a start during a staging. The test itself holds the writer range first, so that in
// every trial both writers are under way before either may go on; which of them goes first
// is left to the system, and every outcome that may follow is checked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win32_lock_file.h"
#include "platform/win32/windows_api.h"
#include "tests/launcher/update/staged_application.h"
#include "tests/launcher/update/tree_inspection.h"

namespace tovra::testing {
namespace {

constexpr int kTrials = 20;
constexpr int kFiles = 24;
constexpr LockWait kNow = std::chrono::milliseconds(0);

const std::string kWaiting = "tovra-stage: waiting for another program to give up";

// `count` small files named f<i>.txt under `root`, each holding `version`.
void fill(const std::string& root, const std::string& version) {
  ASSERT_TRUE(exists(root) || makeDirectory(root));
  for (int i = 0; i < kFiles; ++i) {
    ASSERT_TRUE(writeFile(root + "\\f" + std::to_string(i) + ".txt", version));
  }
}

// The version every file of `root` holds, or "mixed".
std::string versionOf(const std::string& root) {
  if (!exists(root)) return "none";
  std::optional<std::string> seen;
  for (int i = 0; i < kFiles; ++i) {
    const std::optional<std::string> bytes = readFile(root + "\\f" + std::to_string(i) + ".txt");
    if (!bytes || (seen && *seen != *bytes)) return "mixed";
    seen = bytes;
  }
  return seen.value_or("none");
}

std::unique_ptr<RunningChild> startTool(const std::vector<std::string>& args) {
  ChildSpec spec;
  spec.program = binPath(L"tovra-stage.exe");
  spec.commandLine = L"tovra-stage";
  for (const std::string& arg : args) spec.commandLine += L" \"" + wide(arg) + L"\"";
  auto child = std::make_unique<RunningChild>(spec);
  EXPECT_TRUE(child->started());
  return child;
}

class Concurrent : public ::testing::Test, public Application {
 protected:
  win32::Win32LockFiles files;
  std::string lockPath = base + "/update.tovra-lock";
};

TEST_F(Concurrent, TwoStagingsAtOnceGiveTheUnionWhole) {
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const std::string one = temp / ("one-" + std::to_string(trial));
    const std::string two = temp / ("two-" + std::to_string(trial));
    fill(one, "one");
    fill(two, "two");
    ASSERT_TRUE(writeFile(one + "\\only-one.txt", "1"));
    ASSERT_TRUE(writeFile(two + "\\only-two.txt", "2"));

    const std::unique_ptr<LockFile> holder = files.open(lockPath, true);
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->take(LockRange::kWriter, LockMode::kExclusive, kNow), LockTake::kTaken);
    auto first = startTool({"stage", base, one});
    auto second = startTool({"stage", base, two});
    ASSERT_TRUE(first->awaitOutput(kWaiting, true)) << "the first staging waits";
    ASSERT_TRUE(second->awaitOutput(kWaiting, true)) << "the second staging waits";
    holder->give(LockRange::kWriter);
    const ChildResult a = first->finish();
    const ChildResult b = second->finish();
    EXPECT_EQ(a.exitCode, 0u) << a.err;
    EXPECT_EQ(b.exitCode, 0u) << b.err;

    // Whichever went last wins the shared names; both trees are there whole.
    const std::string shared = versionOf(update);
    EXPECT_TRUE(shared == "one" || shared == "two") << shared;
    EXPECT_EQ(readFile(update + "\\only-one.txt"), "1");
    EXPECT_EQ(readFile(update + "\\only-two.txt"), "2");
    for (const char* sibling :
         {".tovra-stage-building", ".tovra-stage-ready", ".tovra-stage-retired"}) {
      EXPECT_FALSE(exists(update + sibling)) << sibling;
    }
  }
}

TEST_F(Concurrent, AStartDuringAStagingRollsOneVersionWhole) {
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const bool clean = trial % 2 == 0;
    fill(base, "v1");
    removeTree(update);
    fill(update, "v2");
    const std::string source = temp / ("v3-" + std::to_string(trial));
    fill(source, "v3");

    const std::unique_ptr<LockFile> holder = files.open(lockPath, true);
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->take(LockRange::kWriter, LockMode::kExclusive, kNow), LockTake::kTaken);
    auto staging = startTool({"stage", base, source});
    ASSERT_TRUE(staging->awaitOutput(kWaiting, true)) << "the staging waits";
    auto launcher = start(true, clean);
    // The start has read its configuration and goes for the lock: it finds the writer
    // range held, as the staging does. (Looking at the instance range to see it wait there
    // would itself be a lock in its way.)
    ASSERT_TRUE(launcher->awaitOutput(readConfLine())) << "the start is under way";
    ASSERT_FALSE(launcher->waitFor(0)) << "and has not ended";
    holder->give(LockRange::kWriter);
    const ChildResult staged = staging->finish();
    const ChildResult started = launcher->finish();
    EXPECT_EQ(staged.exitCode, 0u) << staged.err;
    EXPECT_EQ(started.exitCode, kJavaStatus) << started.out;

    // The start rolled the earlier update (it went first) or the new one (it came second).
    const std::string rolled = versionOf(base);
    EXPECT_TRUE(rolled == "v2" || rolled == "v3") << rolled << "\n" << started.out;
    EXPECT_EQ(versionOf(update), clean && rolled == "v3" ? "none" : "v3") << started.out;
  }
}

}  // namespace
}  // namespace tovra::testing
