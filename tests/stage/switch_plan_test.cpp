// The atomic switch: every state settles, and a stage cut off at any step leaves the
// launcher the earlier tree or the new one.
#include "stage/switch_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tovra::stage {
namespace {

// The four directories, each holding a labelled tree ("old", "new", "partial"); renames and
// removals as the file system would carry them out, with the failures a test asks for.
class Directories final : public SwitchSteps {
 public:
  std::map<std::string, std::string> trees;
  std::vector<std::string> calls;
  std::optional<std::string> failingPath;  // the removal or rename of it fails
  std::optional<std::string> unreadablePath;

  Result<bool> exists(const std::string& path) override {
    if (unreadablePath == path) return Error::failure("CreateFile " + path + ": Access denied.");
    return trees.count(path) != 0;
  }
  Error rename(const std::string& from, const std::string& to) override {
    calls.push_back("rename " + from + " " + to);
    if (failingPath == from) return Error::failure("rename " + from + ": Access denied.");
    if (trees.count(to) != 0) return Error::failure("rename " + to + ": exists");
    trees[to] = trees.at(from);
    trees.erase(from);
    return {};
  }
  Error removeTree(const std::string& path) override {
    calls.push_back("remove " + path);
    if (failingPath == path) return Error::failure("remove " + path + ": Access denied.");
    trees.erase(path);
    return {};
  }
};

const StageNames kNames = stageNamesFor("C:\\app/update");

TEST(StageNames, AreSiblingsThatTheLauncherNeverRolls) {
  EXPECT_EQ(kNames.update, "C:\\app/update");
  EXPECT_EQ(kNames.building, "C:\\app/update.tovra-stage-building");
  EXPECT_EQ(kNames.ready, "C:\\app/update.tovra-stage-ready");
  EXPECT_EQ(kNames.retired, "C:\\app/update.tovra-stage-retired");
  EXPECT_EQ(stageNamesFor("update").ready, "update.tovra-stage-ready");
}

TEST(SwitchPlan, EveryStateSettlesWithoutEverRemovingTheUpdate) {
  using S = SwitchStep;
  struct Case {
    SwitchState state;
    std::vector<SwitchStep> plan;
  };
  const Case cases[] = {
      {{false, false, false, false}, {}},
      {{false, false, true, false}, {}},
      {{true, false, false, false}, {S::kRemoveBuilding}},
      {{true, false, true, false}, {S::kRemoveBuilding}},
      {{false, true, false, false}, {S::kPromoteReady}},
      {{false, true, true, false}, {S::kRetireUpdate, S::kPromoteReady, S::kRemoveRetired}},
      {{false, true, false, true}, {S::kPromoteReady, S::kRemoveRetired}},
      {{false, true, true, true},
       {S::kRemoveRetired, S::kRetireUpdate, S::kPromoteReady, S::kRemoveRetired}},
      {{false, false, true, true}, {S::kRemoveRetired}},
      {{false, false, false, true}, {S::kRemoveRetired}},
      {{true, true, true, true},
       {S::kRemoveBuilding, S::kRemoveRetired, S::kRetireUpdate, S::kPromoteReady,
        S::kRemoveRetired}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "building " << c.state.building << " ready " << c.state.ready << " update "
                 << c.state.update << " retired " << c.state.retired);
    EXPECT_EQ(switchPlan(c.state), c.plan);
  }
}

// A stage is: the copy into "building", its rename to "ready", then the switch. Cut off
// after each of its steps, the launcher finds the old tree or the new one (or, between the
// two renames only, none), and the next command settles on the new tree exactly when the
// copy had been completed.
TEST(SwitchPlan, AStageCutOffAtAnyStepIsFinishedOrUndoneByTheNext) {
  for (const bool stagedBefore : {false, true}) {
    for (size_t cut = 0;; ++cut) {
      SCOPED_TRACE(::testing::Message()
                   << "staged before " << stagedBefore << ", cut after " << cut << " steps");
      Directories dirs;
      if (stagedBefore) dirs.trees[kNames.update] = "old";
      std::vector<std::string> seen;  // what the launcher would find after each step
      size_t steps = 0;
      bool finished = true;
      const auto step = [&](const auto& action) {
        if (steps == cut) {
          finished = false;
          return;
        }
        ++steps;
        action();
        const auto update = dirs.trees.find(kNames.update);
        seen.push_back(update == dirs.trees.end() ? "none" : update->second);
      };
      step([&] { dirs.trees[kNames.building] = "partial"; });
      step([&] { dirs.trees[kNames.building] = "new"; });
      step([&] { ASSERT_FALSE(dirs.rename(kNames.building, kNames.ready)); });
      const StageNames& n = kNames;
      if (finished) {
        for (const SwitchStep s : switchPlan({false, true, stagedBefore, false})) {
          step([&] {
            switch (s) {
              case SwitchStep::kRetireUpdate:
                ASSERT_FALSE(dirs.rename(n.update, n.retired));
                break;
              case SwitchStep::kPromoteReady:
                ASSERT_FALSE(dirs.rename(n.ready, n.update));
                break;
              default:
                ASSERT_FALSE(
                    dirs.removeTree(s == SwitchStep::kRemoveRetired ? n.retired : n.building));
            }
          });
        }
      }
      const std::string before = stagedBefore ? "old" : "none";
      for (size_t i = 0; i < seen.size(); ++i) {
        const bool betweenRenames = stagedBefore && i == 3;
        EXPECT_TRUE(seen[i] == before || seen[i] == "new" || (betweenRenames && seen[i] == "none"))
            << "after step " << i << " the launcher finds " << seen[i];
      }

      ASSERT_FALSE(settleSwitch(dirs, kNames));
      const std::map<std::string, std::string> settledOld =
          stagedBefore ? std::map<std::string, std::string>{{kNames.update, "old"}}
                       : std::map<std::string, std::string>{};
      const std::map<std::string, std::string> settledNew{{kNames.update, "new"}};
      EXPECT_EQ(dirs.trees, cut < 3 ? settledOld : settledNew);
      if (finished) break;
    }
  }
}

TEST(SettleSwitch, StopsAtTheFirstFailureAndTheNextCommandGoesOn) {
  Directories dirs;
  dirs.trees = {{kNames.ready, "new"}, {kNames.update, "old"}};
  dirs.failingPath = kNames.update;  // say, the launcher holds a file of it open
  const Error failed = settleSwitch(dirs, kNames);
  EXPECT_EQ(failed.text(), "rename C:\\app/update: Access denied.");
  EXPECT_EQ(dirs.calls, std::vector<std::string>{"rename " + kNames.update + " " + kNames.retired});
  EXPECT_EQ(dirs.trees.at(kNames.update), "old");

  dirs.failingPath.reset();
  ASSERT_FALSE(settleSwitch(dirs, kNames));
  EXPECT_EQ(dirs.trees, (std::map<std::string, std::string>{{kNames.update, "new"}}));
}

TEST(SettleSwitch, AStateThatCannotBeReadChangesNothing) {
  Directories dirs;
  dirs.trees = {{kNames.building, "partial"}};
  dirs.unreadablePath = kNames.retired;
  EXPECT_EQ(settleSwitch(dirs, kNames).text(),
            "CreateFile C:\\app/update.tovra-stage-retired: Access denied.");
  EXPECT_TRUE(dirs.calls.empty());
}

TEST(SwitchIn, RenamesTheCompleteTreeThenSwitches) {
  Directories dirs;
  dirs.trees = {{kNames.building, "new"}, {kNames.update, "old"}};
  ASSERT_FALSE(switchIn(dirs, kNames));
  EXPECT_EQ(dirs.calls, (std::vector<std::string>{
                            "rename " + kNames.building + " " + kNames.ready,
                            "rename " + kNames.update + " " + kNames.retired,
                            "rename " + kNames.ready + " " + kNames.update,
                            "remove " + kNames.retired,
                        }));
  EXPECT_EQ(dirs.trees, (std::map<std::string, std::string>{{kNames.update, "new"}}));
}

}  // namespace
}  // namespace tovra::stage
