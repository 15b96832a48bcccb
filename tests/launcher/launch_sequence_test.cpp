// The order of one run over the seams in memory: the usage line, the configuration's read and
// failure, the roll that stops a run, and the status each way out gives.
#include "launcher/launch_sequence.h"

#include <gtest/gtest.h>

#include "tests/launcher/launch_fakes.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_locks.h"

namespace tovra {
namespace {

using testing::FakeSystem;
using testing::MemoryFileSystem;
using testing::RecordingOutput;
using testing::Step;
using Words = std::vector<std::string>;

constexpr std::string_view kJavaConf =
    "baseDir: C:\\App\n"
    "tovraApplication:\n"
    "  javaExecutable: C:\\jdk\\bin\\java.exe\n";

std::string runLineOfJava() {
  AppConf conf;
  conf.BaseDir = "C:\\App";
  conf.TovraApplication.JavaExecutable = "C:\\jdk\\bin\\java.exe";
  return testing::runLineOf(conf);
}

class LaunchSequenceTest : public ::testing::Test {
 protected:
  LaunchSequenceTest() {
    files.addFile("C:\\jdk\\bin\\java.exe");
    files.addDirectory("C:\\App");
    system.line = u"tovra-launcher C:\\App\\app.yaml";
  }

  uint32_t run() { return runLauncher({out, system, files, lockFiles}); }

  RecordingOutput out;
  FakeSystem system;
  MemoryFileSystem files;
  testing::MemoryLocks locks;
  testing::MemoryLockFiles lockFiles{locks, 1};
};

TEST_F(LaunchSequenceTest, WithoutAConfigurationPathPrintsTheUsageLineOnly) {
  for (const std::u16string line : {u"", u"tovra-launcher", u"\"C:\\x y\\tovra-launcher.exe\" "}) {
    SCOPED_TRACE(::testing::PrintToString(line.size()));
    out.events.clear();
    files.calls.clear();
    system.line = line;
    EXPECT_EQ(run(), 0xFFFFFFFFu);
    EXPECT_EQ(out.events, (Words{"out of memory text out of memory\n",
                                 "write usage: tovra-launcher CONFIG\n"}));
    EXPECT_TRUE(files.calls.empty());
  }
  EXPECT_TRUE(system.started.empty());
}

TEST_F(LaunchSequenceTest, ReadsTheConfigurationNamedByWordOneAndStopsWhenItFails) {
  system.line = u"tovra-launcher \"C:\\my app\\app.yaml\" extra \"more words\"";
  EXPECT_EQ(run(), 0xFFFFFFFFu);
  EXPECT_EQ(out.events,
            (Words{"out of memory text out of memory\n", "write read conf C:\\my app\\app.yaml\n",
                   "out of memory text in file \"C:\\\\my app\\\\app.yaml\": yaml: out of memory\n",
                   "write open C:\\my app\\app.yaml: " + files.message(WindowsCode(3)) + "\n"}));
  EXPECT_TRUE(system.started.empty());
}

TEST_F(LaunchSequenceTest, RollsTheUpdateOnlyWhenAskedAndStopsBeforeJavaWhenItFails) {
  struct Case {
    const char* what;
    std::string_view update;
    bool staged;
    bool refused;
    std::string lines;
  };
  const Case cases[] = {
      {"no roll asked", "", true, false, ""},
      {"nothing staged", "update: {rollUpdate: true}\n", false, false,
       "update directory C:\\App/update doesn't exist. skip update\n"},
      {"rolled", "update: {rollUpdate: true}\n", true, false,
       "update dir at path C:\\App/update\n"},
      {"roll failed", "update: {rollUpdate: true}\n", true, true,
       "update dir at path C:\\App/update\n"
       "update roll error open C:\\App\\app.jar: " +
           MemoryFileSystem().message(WindowsCode(5)) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingOutput output;
    FakeSystem java = system;
    MemoryFileSystem disk;
    disk.addFile("C:\\jdk\\bin\\java.exe");
    disk.addFile("C:\\App\\app.yaml", std::string(kJavaConf) + std::string(c.update));
    disk.addFile("C:\\App\\app.jar", "old");
    if (c.staged) disk.addFile("C:\\App\\update\\app.jar", "new");
    if (c.refused) disk.fail("C:\\App\\app.jar", Step::kCreateForWriting, WindowsCode(5));
    java.outcome = 7u;
    testing::MemoryLocks table;
    testing::MemoryLockFiles process(table, 1);
    const uint32_t status = runLauncher({output, java, disk, process});
    const bool launched = !c.refused;
    EXPECT_EQ(java.started.size(), launched ? 1u : 0u);
    EXPECT_EQ(status, launched ? 7u : 0xFFFFFFFFu);
    EXPECT_EQ(output.written(),
              "read conf C:\\App\\app.yaml\n" + c.lines + (launched ? runLineOfJava() : ""));
    const bool rolled = c.staged && !c.update.empty() && !c.refused;
    EXPECT_EQ(disk.bytesOf("C:\\App\\app.jar"), rolled ? "new" : "old");
  }
}

TEST_F(LaunchSequenceTest, EndsWithTheStatusOfTheLaunch) {
  files.addFile("C:\\App\\app.yaml", kJavaConf);
  for (const uint32_t status : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(status);
    system.outcome = status;
    EXPECT_EQ(run(), status);
  }
  system.outcome = Error::failure("CreateProcess C:\\jdk\\bin\\java.exe: message 5");
  out.events.clear();
  EXPECT_EQ(run(), 0xFFFFFFFFu);
  EXPECT_EQ(out.written(), "read conf C:\\App\\app.yaml\n" + runLineOfJava() +
                               "\nlaunch error CreateProcess C:\\jdk\\bin\\java.exe: message 5\n");
}

}  // namespace
}  // namespace tovra
