// rollUpdate's decisions over the in-memory file system: its lines, their order, whether the
// launch goes on, and the trees it leaves, for every row of its failure table.
#include "launcher/update/roll_update.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/memory_file_system.h"
#include "tests/support/recording_output.h"

namespace tovra {
namespace {

using testing::MemoryFileSystem;
using testing::RecordingOutput;
using testing::Step;

AppConf confFor(std::string baseDir, bool clean) {
  AppConf conf;
  conf.BaseDir = std::move(baseDir);
  conf.Update.RollUpdate = true;
  conf.Update.CleanAfterUpdate = clean;
  return conf;
}

void stage(MemoryFileSystem& fs) {
  fs.addFile("C:\\app\\app.jar", "old");
  fs.addFile("C:\\app\\user.prefs", "kept");
  fs.addFile("C:\\app\\update\\app.jar", "new");
  fs.addFile("C:\\app\\update\\lib\\a.jar", "a");
}

TEST(RollLines, PrintsEachOutcomeInItsOrder) {
  struct Case {
    const char* what;
    bool clean;
    std::function<void(MemoryFileSystem&)> arrange;
    bool goesOn;
    std::vector<std::string> lines;
  };
  const std::string at = "update dir at path C:\\app/update\n";
  const Case cases[] = {
      {"no update directory",
       true,
       [](MemoryFileSystem& fs) { fs.addDirectory("C:\\app"); },
       true,
       {"update directory C:\\app/update doesn't exist. skip update\n"}},
      {"copied and kept", false, stage, true, {at}},
      {"copied and removed", true, stage, true, {at, "update directory deleted C:\\app/update\n"}},
      // Any failure of the query but "not there" is the copy's to report.
      {"the query refused",
       true,
       [](MemoryFileSystem& fs) {
         stage(fs);
         fs.fail("C:\\app\\update", Step::kStatus, kErrorAccessDenied);
       },
       false,
       {at, "update roll error CreateFile C:\\app\\update: system message #5\n"}},
      {"the copy failed",
       true,
       [](MemoryFileSystem& fs) {
         stage(fs);
         fs.fail("C:\\app\\lib\\a.jar", Step::kWrite, WindowsCode(112));
       },
       false,
       {at, "update roll error write C:\\app\\lib\\a.jar: system message #112\n"}},
      {"the update directory is a file",
       true,
       [](MemoryFileSystem& fs) { fs.addFile("C:\\app\\update", "x"); },
       false,
       {at, "update roll error source is not a directory\n"}},
      {"the removal failed",
       true,
       [](MemoryFileSystem& fs) {
         stage(fs);
         fs.fail("C:\\app\\update\\lib", Step::kDeleteDirectory, WindowsCode(32));
       },
       false,
       // The removal joins onto the update directory as printed.
       {at, "update clean error remove C:\\app/update\\lib: system message #32"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    c.arrange(fs);
    RecordingOutput out;
    EXPECT_EQ(rollUpdate(confFor("C:\\app", c.clean), fs, out), c.goesOn);
    EXPECT_EQ(out.writes(), c.lines);
  }
}

TEST(RollLines, CopiesBeforeItRemovesAndLeavesTheBaseAsOneRollDoes) {
  MemoryFileSystem fs;
  stage(fs);
  RecordingOutput out;
  ASSERT_TRUE(rollUpdate(confFor("C:\\app", true), fs, out));
  EXPECT_EQ(fs.tree("C:\\app"), "app.jar = new\nlib/\n  a.jar = a\nuser.prefs = kept\n");
  size_t lastCreate = 0;
  size_t firstDelete = fs.calls.size();
  for (size_t i = 0; i < fs.calls.size(); ++i) {
    if (fs.calls[i].starts_with("create")) lastCreate = i;
    if (fs.calls[i].starts_with("delete") && i < firstDelete) firstDelete = i;
  }
  EXPECT_LT(lastCreate, firstDelete);
  // Running out of memory reads as the failure of the step under way, the removal at last.
  EXPECT_EQ(out.outOfMemoryText(), "update clean error out of memory");
}

// What a removal killed between clearing a staged file's read-only attribute and deleting
// it leaves: the base copy read-only, the staged copy writable, the same bytes. The next
// start must roll through, and remove the update directory.
TEST(RollLines, ConvergesFromAnInterruptedRemoval) {
  MemoryFileSystem fs;
  fs.addFile("C:\\app\\d0\\!locked.ini", "locked", kAttributeReadOnly);
  fs.addFile("C:\\app\\update\\d0\\!locked.ini", "locked");
  fs.addFile("C:\\app\\update\\d0\\f000", "f");
  RecordingOutput out;
  EXPECT_TRUE(rollUpdate(confFor("C:\\app", true), fs, out));
  EXPECT_EQ(out.writes(), (std::vector<std::string>{"update dir at path C:\\app/update\n",
                                                    "update directory deleted C:\\app/update\n"}));
  EXPECT_EQ(fs.tree("C:\\app"), "d0/\n  !locked.ini = locked [R]\n  f000 = f\n");
}

}  // namespace
}  // namespace tovra
