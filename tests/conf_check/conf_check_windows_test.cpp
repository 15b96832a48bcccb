// tovra-conf-check.exe under Wine: the launcher's own lines for every file, word for word,
// its exit statuses and its warnings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_tree.h"

namespace tovra::testing {
namespace {

ChildResult run(const std::wstring& program, const std::string& arguments) {
  ChildSpec spec;
  spec.program = binPath(program);
  spec.commandLine = L"x " + wide(arguments);
  return runChild(spec);
}

ChildResult check(const std::string& arguments) { return run(L"tovra-conf-check.exe", arguments); }

class ConfCheckTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string standIn = utf8(binPath(L"java-stand-in.exe"));
};

TEST_F(ConfCheckTest, PrintsWhatTheLauncherPrintsForAFileThatFails) {
  ASSERT_TRUE(makeDirectory(dir / "conf dir"));
  ASSERT_TRUE(writeFile(dir / "syntax.yaml", "baseDir: a\n  b: c\n"));
  ASSERT_TRUE(writeFile(dir / "mismatch.yaml", "update: {rollUpdate: 1}\nbaseDir: [x]\n"));
  ASSERT_TRUE(writeFile(dir / "slash.yaml", "baseDir: \"C:\\/App\"\n"));
  const std::string paths[] = {dir / "missing.yaml",  dir / "conf dir",   dir / "syntax.yaml",
                               dir / "mismatch.yaml", dir / "slash.yaml", ""};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const ChildResult launcher = run(L"tovra-launcher-console.exe", "\"" + path + "\"");
    const ChildResult checker = check("\"" + path + "\"");
    ASSERT_TRUE(launcher.started);
    ASSERT_TRUE(checker.started);
    EXPECT_EQ(launcher.exitCode, 4294967295u);
    EXPECT_EQ(checker.exitCode, 1u);
    EXPECT_EQ(checker.out, launcher.out);
    EXPECT_EQ(checker.err, "");
  }
  const ChildResult missing = check("\"" + dir / "missing.yaml" + "\"");
  EXPECT_EQ(missing.out, "read conf " + dir / "missing.yaml" + "\nopen " + dir / "missing.yaml" +
                             ": " + win32::systemMessage(ERROR_FILE_NOT_FOUND) + "\n");
}

TEST_F(ConfCheckTest, ShowsTheRunLineTheLauncherPrints) {
  const std::string conf = dir / "app.yaml";
  ASSERT_TRUE(writeFile(conf,
                        "baseDir: 'C:\\Program Files\\App'\n"
                        "update: {rollUpdate: yes}\n"
                        "tovraApplication:\n  javaExecutable: '" +
                            standIn +
                            "'\n  jvmOpts: [-Dx=\"a b\"]\n"
                            "  applicationArguments: [caf\xC3\xA9]\n"));
  const ChildResult launcher = run(L"tovra-launcher-console.exe", "\"" + conf + "\"");
  const ChildResult checker = check("\"" + conf + "\"");
  ASSERT_TRUE(checker.started);
  EXPECT_EQ(checker.exitCode, 0u);
  EXPECT_EQ(checker.err, "warning: " + conf +
                             ":6: applicationArguments holds characters outside ASCII: whether "
                             "the launcher can pass them to Java exactly depends on the ANSI "
                             "code page of the machine it runs on\n");
  // The launcher goes on to roll and start Java; its first lines are the checker's.
  const std::string runLine =
      "run " + standIn + " [-Dx=\"a b\" -jar  C:\\Program Files\\App   caf\xC3\xA9]";
  EXPECT_EQ(launcher.out.substr(0, launcher.out.find('\n') + 1), "read conf " + conf + "\n");
  EXPECT_NE(launcher.out.find(runLine), std::string::npos) << launcher.out;
  EXPECT_NE(checker.out.find("\n" + runLine + "\nupdate dir C:\\Program Files\\App/update\n"),
            std::string::npos)
      << checker.out;
}

TEST_F(ConfCheckTest, ExitStatusesAndWarnings) {
  ASSERT_TRUE(
      writeFile(dir / "good.yaml", "baseDir: C:\\App\ntovraApplication: {javaExecutable: java}\n"));
  ASSERT_TRUE(writeFile(dir / "typo.yaml",
                        "baseDir: C:\\App\nupdate:\n  rolUpdate: yes\n"
                        "tovraApplication: {javaExecutable: \"\\tjava\"}\n"));
  ASSERT_TRUE(writeFile(dir / "bad.yaml", "baseDir: [x]\n"));
  struct Case {
    std::string arguments;
    uint32_t status;
    std::string err;
  };
  const std::string typo = dir / "typo.yaml";
  const std::string typoWarnings =
      "warning: " + typo + ":3: unknown key \"rolUpdate\" in update is ignored; did you mean " +
      "\"rollUpdate\"?\nwarning: " + typo +
      ":4: the escape \\t in a double-quoted value gives a tab; write Windows paths plain or in "
      "single quotes\n";
  const Case cases[] = {
      {"", 2,
       "usage: tovra-conf-check [--strict] CONFIG...\n"
       "       tovra-conf-check --version\n"},
      {"--strict \"" + typo + "\"", 1, typoWarnings},
      {"\"" + dir / "good.yaml" + "\"", 0, ""},
      {"\"" + typo + "\"", 0, typoWarnings},
      {"\"" + dir / "good.yaml" + "\" \"" + dir / "bad.yaml" + "\"", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ChildResult result = check(c.arguments);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, c.status);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(ConfCheckTest, AnErrorIsWhatTheLauncherRefuses) {
  // A batch file that cmd.exe would read as two commands, and an escape the terminal would
  // act on: the launcher refuses the file, the checker says so and shows the escape escaped.
  const std::string batch = dir / "a&b.bat";
  ASSERT_TRUE(writeFile(batch, "@exit /b 7\r\n"));
  const std::string conf = dir / "app.yaml";
  ASSERT_TRUE(writeFile(conf, "baseDir: 'C:\\App'\ntovraApplication:\n  javaExecutable: '" + batch +
                                  "'\n  applicationArguments: [\"\\e[2J\"]\n"));
  const ChildResult launcher = run(L"tovra-launcher-console.exe", "\"" + conf + "\"");
  const ChildResult checker = check("\"" + conf + "\"");
  ASSERT_TRUE(launcher.started);
  ASSERT_TRUE(checker.started);
  const std::string refusal = batch + ": batch file cannot be named safely to cmd.exe";
  EXPECT_EQ(launcher.exitCode, 4294967295u);
  EXPECT_NE(launcher.out.find("\nlaunch error " + refusal + "\n"), std::string::npos)
      << launcher.out;
  EXPECT_EQ(checker.exitCode, 1u);
  EXPECT_EQ(checker.out.substr(0, checker.out.find('\n', checker.out.find('\n') + 1) + 1),
            "read conf " + conf + "\nwill not start\n");
  EXPECT_NE(checker.out.find("\nrun " + batch + " [-jar  C:\\App   \\x1b[2J]\n"), std::string::npos)
      << checker.out;
  EXPECT_EQ(checker.err,
            "error: " + conf + ":3: javaExecutable is a batch file that the launcher refuses to " +
                "start: " + refusal + "\nwarning: " + conf +
                ":4: the escape \\e in a double-quoted value gives the control character U+001B; "
                "write Windows paths plain or in single quotes\n");
}

TEST_F(ConfCheckTest, TellsItsVersion) {
  const ChildResult result = check("--version");
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_EQ(result.out, "tovra-conf-check " TOVRA_CONF_CHECK_VERSION "\n");
}

}  // namespace
}  // namespace tovra::testing
