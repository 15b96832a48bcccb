// The order of one run over fakes: the usage line, the configuration's read and failure, the
// roll that stops a run, and the status each way out gives.
#include "launcher/launch_sequence.h"

#include <gtest/gtest.h>

#include "tests/launcher/fake_files.h"
#include "tests/launcher/launch_fakes.h"

namespace tovra {
namespace {

using testing::FakeFiles;
using testing::FakeSystem;
using testing::RecordingOutput;
using testing::runLineOf;
using Words = std::vector<std::string>;

class FakeApplicationFiles final : public ApplicationFiles {
 public:
  Result<AppConf> readConf(std::string_view path) override {
    readPaths.emplace_back(path);
    return conf;
  }
  bool rollUpdate(const AppConf&, Output& out) override {
    ++rolls;
    out.write(rollLines);
    return rollGoesOn;
  }

  Result<AppConf> conf = AppConf{};
  std::string rollLines;
  bool rollGoesOn = true;

  Words readPaths;
  int rolls = 0;
};

AppConf javaConf(bool rollUpdate) {
  AppConf conf;
  conf.BaseDir = "C:\\App";
  conf.Update.RollUpdate = rollUpdate;
  conf.TovraApplication.JavaExecutable = "C:\\jdk\\bin\\java.exe";
  return conf;
}

class LaunchSequenceTest : public ::testing::Test {
 protected:
  LaunchSequenceTest() {
    programFiles.addFile("C:\\jdk\\bin\\java.exe");
    system.line = u"tovra-launcher C:\\App\\app.yaml";
  }

  uint32_t run() { return runLauncher({out, system, programFiles, applicationFiles}); }

  RecordingOutput out;
  FakeSystem system;
  FakeFiles programFiles;
  FakeApplicationFiles applicationFiles;
};

TEST_F(LaunchSequenceTest, WithoutAConfigurationPathPrintsTheUsageLineOnly) {
  for (const std::u16string line : {u"", u"tovra-launcher", u"\"C:\\x y\\tovra-launcher.exe\" "}) {
    SCOPED_TRACE(::testing::PrintToString(line.size()));
    out.events.clear();
    system.line = line;
    EXPECT_EQ(run(), 0xFFFFFFFFu);
    EXPECT_EQ(out.events, (Words{"out of memory text out of memory\n",
                                 "write usage: tovra-launcher CONFIG\n"}));
  }
  EXPECT_TRUE(applicationFiles.readPaths.empty());
  EXPECT_TRUE(system.started.empty());
}

TEST_F(LaunchSequenceTest, ReadsTheConfigurationNamedByWordOneAndStopsWhenItFails) {
  system.line = u"tovra-launcher \"C:\\my app\\app.yaml\" extra \"more words\"";
  applicationFiles.conf = Error::failure("open C:\\my app\\app.yaml: message 2");
  EXPECT_EQ(run(), 0xFFFFFFFFu);
  EXPECT_EQ(applicationFiles.readPaths, Words{"C:\\my app\\app.yaml"});
  EXPECT_EQ(out.events,
            (Words{"out of memory text out of memory\n", "write read conf C:\\my app\\app.yaml\n",
                   "out of memory text in file \"C:\\\\my app\\\\app.yaml\": yaml: out of memory\n",
                   "write open C:\\my app\\app.yaml: message 2\n"}));
  EXPECT_EQ(applicationFiles.rolls, 0);
  EXPECT_TRUE(system.started.empty());
}

TEST_F(LaunchSequenceTest, RollsTheUpdateOnlyWhenAskedAndStopsBeforeJavaWhenItFails) {
  struct Case {
    const char* what;
    bool rollUpdate;
    bool rollGoesOn;
    int rolls;
    bool launched;
  };
  const Case cases[] = {
      {"no roll asked", false, true, 0, true},
      {"rolled", true, true, 1, true},
      {"roll failed", true, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingOutput output;
    FakeSystem java = system;
    FakeApplicationFiles files;
    files.conf = javaConf(c.rollUpdate);
    files.rollGoesOn = c.rollGoesOn;
    files.rollLines = "update lines\n";
    java.outcome = 7u;
    const uint32_t status = runLauncher({output, java, programFiles, files});
    EXPECT_EQ(files.rolls, c.rolls);
    EXPECT_EQ(java.started.size(), c.launched ? 1u : 0u);
    EXPECT_EQ(status, c.launched ? 7u : 0xFFFFFFFFu);
    EXPECT_EQ(output.written(), "read conf C:\\App\\app.yaml\n" +
                                    std::string(c.rolls > 0 ? "update lines\n" : "") +
                                    (c.launched ? runLineOf(files.conf.value()) : ""));
  }
}

TEST_F(LaunchSequenceTest, EndsWithTheStatusOfTheLaunch) {
  applicationFiles.conf = javaConf(false);
  for (const uint32_t status : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(status);
    system.outcome = status;
    EXPECT_EQ(run(), status);
  }
  system.outcome = Error::failure("CreateProcess C:\\jdk\\bin\\java.exe: message 5");
  out.events.clear();
  EXPECT_EQ(run(), 0xFFFFFFFFu);
  EXPECT_EQ(out.written(), "read conf C:\\App\\app.yaml\n" + runLineOf(javaConf(false)) +
                               "\nlaunch error CreateProcess C:\\jdk\\bin\\java.exe: message 5\n");
}

}  // namespace
}  // namespace tovra
