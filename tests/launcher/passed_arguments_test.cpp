// The words after the configuration path, as Explorer gives a file to open: where they go
// on Java's command line with passArguments, that they go nowhere without it, and that
// every rule of Java's command line holds for them.
#include <gtest/gtest.h>

#include "launcher/command_line.h"
#include "launcher/java_command.h"
#include "launcher/launch_plan.h"
#include "launcher/launch_sequence.h"
#include "tests/launcher/launch_fakes.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/memory_locks.h"

namespace tovra {
namespace {

using testing::FakeSystem;
using testing::MemoryFileSystem;
using testing::RecordingOutput;
using Words = std::vector<std::string>;

TEST(PassedArguments, FollowTheApplicationsArgumentsOnlyWithTheKey) {
  AppConf conf;
  conf.BaseDir = "C:\\App";
  conf.TovraApplication.JvmOpts = {"-Xmx1g"};
  conf.TovraApplication.PlatformBootstrap = "boot.jar";
  conf.TovraApplication.ApplicationArguments = {"--open"};
  const Words passed = {"C:\\Users\\me\\a b.txt", ""};
  EXPECT_EQ(cmdParams(conf, passed),
            (Words{"-Xmx1g", "-jar", "boot.jar", "C:\\App", "", "", "--open"}));
  conf.TovraApplication.PassArguments = true;
  EXPECT_EQ(cmdParams(conf, passed), (Words{"-Xmx1g", "-jar", "boot.jar", "C:\\App", "", "",
                                            "--open", "C:\\Users\\me\\a b.txt", ""}));
  EXPECT_EQ(cmdParams(conf), (Words{"-Xmx1g", "-jar", "boot.jar", "C:\\App", "", "", "--open"}));
}

class PassedArgumentsRun : public ::testing::Test {
 protected:
  PassedArgumentsRun() {
    files.addFile("C:\\jdk\\bin\\java.exe");
    files.addFile("C:\\App\\run.bat");
  }

  /// Runs the launcher on `commandLine` with a configuration of `java` and `extra` lines.
  uint32_t run(std::u16string commandLine, std::string_view java, std::string_view extra) {
    files.addFile("C:\\App\\app.yaml",
                  "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: " + std::string(java) +
                      "\n  applicationArguments: [--open]\n" + std::string(extra));
    system.line = std::move(commandLine);
    return runLauncher({out, system, files, locks});
  }

  /// The Java command line the configuration gives, with `passed` after it.
  static std::string javaCommandLine(const Words& passed) {
    Words words = {"C:\\jdk\\bin\\java.exe", "-jar", "", "C:\\App", "", "", "--open"};
    words.insert(words.end(), passed.begin(), passed.end());
    return buildCommandLine(words);
  }

  RecordingOutput out;
  FakeSystem system;
  MemoryFileSystem files;
  testing::MemoryLocks table;
  testing::MemoryLockFiles locks{table, 1};
};

TEST_F(PassedArgumentsRun, GoToJavaWhole) {
  const std::u16string line = u"tovra-launcher C:\\App\\app.yaml \"C:\\My Files\\a.txt\" b\\\"c";
  EXPECT_EQ(run(line, "C:\\jdk\\bin\\java.exe", "  passArguments: true\n"), 0u);
  ASSERT_EQ(system.started.size(), 1u);
  const Words passed = {"C:\\My Files\\a.txt", "b\"c"};
  EXPECT_EQ(system.started[0].commandLine, javaCommandLine(passed));
  EXPECT_EQ(out.written(),
            "read conf C:\\App\\app.yaml\nrun C:\\jdk\\bin\\java.exe [-jar  C:\\App   --open "
            "C:\\My Files\\a.txt b\"c]");
}

TEST_F(PassedArgumentsRun, AreIgnoredWithoutTheKey) {
  for (const std::string_view extra : {"", "  passArguments: false\n"}) {
    SCOPED_TRACE(extra);
    out.events.clear();
    system.started.clear();
    EXPECT_EQ(run(u"tovra-launcher C:\\App\\app.yaml C:\\a.txt", "C:\\jdk\\bin\\java.exe", extra),
              0u);
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0].commandLine, javaCommandLine({}));
    EXPECT_EQ(out.written(),
              "read conf C:\\App\\app.yaml\nrun C:\\jdk\\bin\\java.exe [-jar  C:\\App   --open]");
  }
}

TEST_F(PassedArgumentsRun, MeetEveryRuleOfJavasCommandLine) {
  // With the 48 characters before it, a word of 32,720 is over the limit.
  const std::u16string longWord(32720, u'x');
  struct Case {
    const char* what;
    std::string java;
    std::u16string passed;
    std::string failure;
  };
  const Case cases[] = {
      {"a character cmd.exe acts on, for a batch file", "C:\\App\\run.bat", u"a&b.txt",
       "C:\\App\\run.bat: arguments cannot be passed safely to a batch file"},
      {"a percent sign, for a batch file", "C:\\App\\run.bat", u"%PATH%.txt",
       "C:\\App\\run.bat: arguments cannot be passed safely to a batch file"},
      {"a lone surrogate, which no command line carries", "C:\\jdk\\bin\\java.exe",
       std::u16string(u"a") + char16_t(0xD800) + u".txt",
       "CreateProcess C:\\jdk\\bin\\java.exe: invalid argument"},
      {"a command line over the limit", "C:\\jdk\\bin\\java.exe", longWord,
       "CreateProcess C:\\jdk\\bin\\java.exe: message " + std::to_string(kCommandLineTooLongError)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    out.events.clear();
    system.started.clear();
    EXPECT_EQ(
        run(u"tovra-launcher C:\\App\\app.yaml " + c.passed, c.java, "  passArguments: true\n"),
        0xFFFFFFFFu);
    EXPECT_TRUE(system.started.empty());
    const std::string written = out.written();
    EXPECT_EQ(written.substr(written.find("\nlaunch error ")),
              "\nlaunch error " + c.failure + "\n");
  }
  // The same words start a program that takes any argument, within the limit.
  out.events.clear();
  EXPECT_EQ(run(u"tovra-launcher C:\\App\\app.yaml a&b.txt %PATH%.txt", "C:\\jdk\\bin\\java.exe",
                "  passArguments: true\n"),
            0u);
  ASSERT_EQ(system.started.size(), 1u);
  EXPECT_EQ(system.started[0].commandLine, javaCommandLine({"a&b.txt", "%PATH%.txt"}));
}

}  // namespace
}  // namespace tovra
