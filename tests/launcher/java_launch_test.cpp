// The Java launch over fakes: the run line, what the process is handed, its status, and each
// failure on its own line after the run line.
#include "launcher/java_launch.h"

#include <gtest/gtest.h>

#include <functional>

#include "launcher/command_line.h"
#include "launcher/java_command.h"
#include "tests/launcher/launch_fakes.h"
#include "tests/launcher/probe_files.h"
#include "tests/support/memory_file_system.h"

namespace tovra {
namespace {

using testing::blockOf;
using testing::FakeSystem;
using testing::MemoryFileSystem;
using testing::ProbeFiles;
using testing::RecordingOutput;
using testing::runLineOf;
using Words = std::vector<std::string>;

AppConf confFor(std::string javaExecutable) {
  AppConf conf;
  conf.BaseDir = "C:\\App";
  conf.TovraApplication.JavaExecutable = std::move(javaExecutable);
  conf.TovraApplication.JvmOpts = {"-Xmx1g", "-Dq=a \"b\""};
  conf.TovraApplication.PlatformBootstrap = "boot.jar";
  conf.TovraApplication.ApplicationArguments = {"x y", ""};
  return conf;
}

class JavaLaunchTest : public ::testing::Test {
 protected:
  JavaLaunchTest() {
    files.addFile("C:\\jdk\\bin\\java.exe");
    system.variables[u"PATH"] = u"C:\\jdk\\bin";
    system.variables[u"SYSTEMROOT"] = u"C:\\Windows";
    system.entries = {u"PATH=C:\\jdk\\bin", u"SYSTEMROOT=C:\\Windows"};
  }

  uint32_t launch(const AppConf& conf) { return launchJava(conf, out, system, files).status; }

  RecordingOutput out;
  FakeSystem system;
  ProbeFiles files;
};

TEST_F(JavaLaunchTest, StartsTheFoundProgramAndGivesItsStatusBitForBit) {
  const AppConf conf = confFor("java");
  Words words = cmdParams(conf);
  words.insert(words.begin(), "java");
  for (const uint32_t status : {0u, 1u, 3u, 0xC000013Au, 0xFFFFFFFFu}) {
    SCOPED_TRACE(status);
    system.started.clear();
    out.events.clear();
    system.outcome = status;
    EXPECT_EQ(launch(conf), status);
    // The run line has no line end: Java's own output goes on after it.
    EXPECT_EQ(out.written(), runLineOf(conf));
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0].programPath, "C:\\jdk\\bin\\java.exe");
    EXPECT_EQ(system.started[0].commandLine, buildCommandLine(words));
  }
}

TEST_F(JavaLaunchTest, SetsTheOutOfMemoryTextBeforeAndAfterTheRunLine) {
  const AppConf conf = confFor("java");
  launch(conf);
  EXPECT_EQ(out.events,
            (Words{"out of memory text launch error out of memory\n", "write " + runLineOf(conf),
                   "out of memory text \nlaunch error out of memory\n"}));
}

TEST_F(JavaLaunchTest, HandsTheProcessTheComposedEnvironment) {
  struct Case {
    const char* what;
    std::vector<std::u16string> entries;
    EnvironmentNamesEqual namesEqual;
    std::u16string block;
  };
  const auto exactNames = [](std::u16string_view a, std::u16string_view b) { return a == b; };
  const Case cases[] = {
      {"a later entry overrides by the system's comparison",
       {u"Path=C:\\jdk\\bin", u"A=1", u"SYSTEMROOT=C:\\Windows", u"a=2"},
       asciiNamesEqual,
       blockOf({u"Path=C:\\jdk\\bin", u"SYSTEMROOT=C:\\Windows", u"a=2"})},
      {"names the system tells apart both stay",
       {u"A=1", u"a=2", u"SYSTEMROOT=C:\\Windows"},
       exactNames,
       blockOf({u"A=1", u"a=2", u"SYSTEMROOT=C:\\Windows"})},
      {"the system root is added from the launcher's variable",
       {u"A=1"},
       asciiNamesEqual,
       blockOf({u"A=1", u"SYSTEMROOT=C:\\Windows"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    system.started.clear();
    system.entries = c.entries;
    system.namesEqual = c.namesEqual;
    EXPECT_EQ(launch(confFor("java")), 0u);
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0].environmentBlock, c.block);
  }
}

TEST_F(JavaLaunchTest, ReadsTheSearchVariablesFromTheSystem) {
  // PATHEXT decides between two candidates of one directory.
  files.addFile("C:\\jdk\\bin\\java.com");
  system.variables[u"PATHEXT"] = u".EXE;.COM";
  EXPECT_EQ(launch(confFor("java")), 0u);
  ASSERT_EQ(system.started.size(), 1u);
  EXPECT_EQ(system.started[0].programPath, "C:\\jdk\\bin\\java.exe");

  // Another java.exe in the current directory refuses the launch, unless the variable that
  // keeps the current directory out of the search is set, even to nothing.
  files.addFile(std::string(MemoryFileSystem::kCurrentDirectory) + "\\java.exe");
  system.started.clear();
  EXPECT_EQ(launch(confFor("java")), 0xFFFFFFFFu);
  EXPECT_TRUE(system.started.empty());
  system.variables[u"NoDefaultCurrentDirectoryInExePath"] = u"";
  EXPECT_EQ(launch(confFor("java")), 0u);
  ASSERT_EQ(system.started.size(), 1u);
  EXPECT_EQ(system.started[0].programPath, "C:\\jdk\\bin\\java.exe");
}

TEST_F(JavaLaunchTest, ReportsEachFailureOnALineAfterTheRunLine) {
  struct Case {
    const char* what;
    std::string javaExecutable;
    std::function<void(FakeSystem&, ProbeFiles&)> arrange;
    std::string failure;
    bool started;
  };
  const Case cases[] = {
      {"no Java configured", "", [](FakeSystem&, ProbeFiles&) {},
       "no Java executable is configured", false},
      {"not found", "javaw", [](FakeSystem&, ProbeFiles&) {}, "javaw: executable file not found",
       false},
      {"only in the current directory", "java",
       [](FakeSystem& withoutPath, ProbeFiles& lookup) {
         withoutPath.variables.erase(u"PATH");
         lookup.addFile(std::string(MemoryFileSystem::kCurrentDirectory) + "\\java.exe");
       },
       "java: found only in the current directory, which is not searched", false},
      {"an environment entry with a zero character", "java",
       [](FakeSystem& zero, ProbeFiles&) { zero.entries.push_back(std::u16string(u"B=x\0y", 5)); },
       "CreateProcess C:\\jdk\\bin\\java.exe: invalid argument", false},
      {"the process fails to start", "java",
       [](FakeSystem& refusing, ProbeFiles&) {
         refusing.outcome = Error::failure("CreateProcess C:\\jdk\\bin\\java.exe: message 5");
       },
       "CreateProcess C:\\jdk\\bin\\java.exe: message 5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingOutput output;
    FakeSystem failing = system;
    ProbeFiles lookup;
    lookup.addFile("C:\\jdk\\bin\\java.exe");
    c.arrange(failing, lookup);
    const AppConf conf = confFor(c.javaExecutable);
    const LaunchEnd end = launchJava(conf, output, failing, lookup);
    EXPECT_EQ(end.status, 0xFFFFFFFFu);
    EXPECT_TRUE(end.failed);
    EXPECT_EQ(output.written(), runLineOf(conf) + "\nlaunch error " + c.failure + "\n");
    EXPECT_EQ(failing.started.size(), c.started ? 1u : 0u);
  }
}

}  // namespace
}  // namespace tovra
