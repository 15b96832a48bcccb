// The launcher end to end under Wine: its lines, its exit statuses and the Java process it
// starts, seen through the java stand-in's report.
#include <gtest/gtest.h>

#include "launcher/config/read_conf.h"
#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"
#include "tests/support/child_process.h"
#include "tests/support/stand_in_report.h"
#include "tests/support/temp_tree.h"

namespace tovra::testing {
namespace {

using Words = std::vector<std::string>;

// A YAML single-quoted scalar: no escapes, a quote doubled.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string flowList(const Words& words) {
  std::string out = "[";
  for (size_t i = 0; i < words.size(); ++i) out += (i > 0 ? ", " : "") + quoted(words[i]);
  return out + "]";
}

struct Conf {
  std::string javaExecutable;
  Words jvmOpts;
  std::string platformBootstrap = "boot.jar";
  std::string baseDir = "C:\\App";
  std::string platformUpdateUrl;
  std::string applicationUpdateUrl;
  Words applicationArguments;
};

class LauncherTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string report = dir / "report.txt";
  std::string standIn = utf8(binPath(L"java-stand-in.exe"));

  /// A configuration that runs the stand-in with its report option first.
  Conf standInConf() const {
    Conf conf;
    conf.javaExecutable = standIn;
    conf.jvmOpts = {"-Dstandin.report=" + report};
    return conf;
  }

  std::string writeConf(const Conf& conf, const std::string& name = "conf.yaml") const {
    std::string path = dir / name;
    const std::string text =
        "baseDir: " + quoted(conf.baseDir) +
        "\nupdate:\n  rollUpdate: false\n  cleanAfterUpdate: true\n"
        "tovraApplication:\n  javaExecutable: " +
        quoted(conf.javaExecutable) + "\n  jvmOpts: " + flowList(conf.jvmOpts) +
        "\n  platformBootstrap: " + quoted(conf.platformBootstrap) +
        "\n  platformUpdateUrl: " + quoted(conf.platformUpdateUrl) +
        "\n  applicationUpdateUrl: " + quoted(conf.applicationUpdateUrl) +
        "\n  applicationArguments: " + flowList(conf.applicationArguments) + "\n";
    EXPECT_TRUE(writeFile(path, text));
    return path;
  }

  static ChildSpec launcherSpec(const std::string& commandLine) {
    ChildSpec spec;
    spec.program = binPath(L"tovra-launcher.exe");
    spec.commandLine = wide(commandLine);
    return spec;
  }
  /// Runs the launcher on a configuration file given in double quotes.
  ChildResult launch(const std::string& confPath, ChildSpec spec = {}) const {
    const ChildSpec base = launcherSpec("tovra-launcher \"" + confPath + "\"");
    spec.program = base.program;
    spec.commandLine = base.commandLine;
    return runChild(spec);
  }

  /// The Java argument list that `conf` gives.
  static Words params(const Conf& conf) {
    Words words = conf.jvmOpts;
    for (const std::string& w : {std::string("-jar"), conf.platformBootstrap, conf.baseDir,
                                 conf.platformUpdateUrl, conf.applicationUpdateUrl}) {
      words.push_back(w);
    }
    words.insert(words.end(), conf.applicationArguments.begin(), conf.applicationArguments.end());
    return words;
  }
  static std::string runLineOf(const Conf& conf) {
    std::string line = "run " + conf.javaExecutable + " [";
    const Words words = params(conf);
    for (size_t i = 0; i < words.size(); ++i) line += (i > 0 ? " " : "") + words[i];
    return line + "]";
  }
};

TEST_F(LauncherTest, WithoutAConfigurationPathPrintsTheUsageLineOnly) {
  for (const char* commandLine : {"tovra-launcher", "tovra-launcher  \t"}) {
    SCOPED_TRACE(commandLine);
    const ChildResult result = runChild(launcherSpec(commandLine));
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.out, "usage: tovra-launcher CONFIG\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 4294967295u);
  }
}

TEST_F(LauncherTest, AConfigurationFailureEndsTheRunWithMinusOne) {
  ASSERT_TRUE(makeDirectory(dir / "conf dir"));
  ASSERT_TRUE(writeFile(dir / "bad.yaml", "baseDir: a\n  b: c\n"));
  struct Case {
    std::string commandLine, confPath;
  };
  const Case cases[] = {
      {"tovra-launcher \"" + dir / "missing conf.yaml" + "\"", dir / "missing conf.yaml"},
      {"tovra-launcher \"" + dir / "conf dir" + "\"", dir / "conf dir"},
      {"tovra-launcher \"\"", ""},
      {"tovra-launcher " + dir / "bad.yaml", dir / "bad.yaml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    const ChildResult result = runChild(launcherSpec(c.commandLine));
    ASSERT_TRUE(result.started);
    // The reader's own text, which its tests hold to the byte, on a line of its own.
    const Result<AppConf> read = readConf(c.confPath);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(result.out, "read conf " + c.confPath + "\n" + read.error().text() + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 4294967295u);
  }
  // The path's backslashes stand doubled in the quoted form.
  std::string doubled;
  for (const char ch : dir / "bad.yaml")
    doubled += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
  EXPECT_EQ(readConf(dir / "bad.yaml")
                .error()
                .text()
                .rfind("in file \"" + doubled + "\": yaml: line ", 0),
            0u);
  EXPECT_EQ(readConf(dir / "missing conf.yaml")
                .error()
                .text()
                .rfind("open " + dir / "missing conf.yaml" + ": ", 0),
            0u);
  EXPECT_EQ(readConf(dir / "conf dir").error().text().rfind("read " + dir / "conf dir" + ": ", 0),
            0u);
  EXPECT_EQ(readConf("").error().text(), "open : " + win32::systemMessage(ERROR_FILE_NOT_FOUND));
}

TEST_F(LauncherTest, JavaGetsTheConfiguredWordsWhole) {
  Conf conf = standInConf();
  conf.jvmOpts.insert(conf.jvmOpts.end(), {"-Dq=a\"b", "-Dq=a\\\"b", "-Xmx512m"});
  conf.baseDir = "C:\\Program Files\\App\\";
  conf.platformUpdateUrl = "";
  conf.applicationUpdateUrl = "";
  conf.applicationArguments = {"x y", "", "a\\\\b\\", "\xC3\xA9\t\xE2\x82\xAC"};
  const std::string confPath = writeConf(conf, "my conf.yaml");

  // Arguments after the configuration path reach neither the output nor Java.
  ChildSpec spec = launcherSpec("tovra-launcher \"" + confPath + "\" extra1 \"extra 2\"");
  const ChildResult result = runChild(spec);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.out, "read conf " + confPath + "\n" + runLineOf(conf));
  EXPECT_EQ(result.exitCode, 0u);

  const StandInReport seen = readStandInReport(wide(report));
  ASSERT_TRUE(seen.found);
  Words expected = params(conf);
  expected.insert(expected.begin(), conf.javaExecutable);
  EXPECT_EQ(seen.argv, expected);
  EXPECT_NE(seen.commandLine.find(" \"C:\\Program Files\\App\\\\\" \"\" \"\" "), std::string::npos)
      << seen.commandLine;
}

TEST_F(LauncherTest, EndsWithTheJavaProcesssStatusBitForBit) {
  for (const uint32_t status : {0u, 1u, 3221225477u}) {
    SCOPED_TRACE(status);
    Conf conf = standInConf();
    conf.jvmOpts = {"-Dstandin.exit=" + std::to_string(status), "-Dstandin.stdout=java says",
                    "-Dstandin.stderr=java warns"};
    const std::string confPath = writeConf(conf);
    const ChildResult result = launch(confPath);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, status);
    // Java's output follows the run line on the same line: the launcher adds nothing.
    EXPECT_EQ(result.out, "read conf " + confPath + "\n" + runLineOf(conf) + "java says");
    EXPECT_EQ(result.err, "java warns");
  }
}

TEST_F(LauncherTest, RunsWithoutAnyStandardHandles) {
  Conf conf = standInConf();
  conf.jvmOpts.push_back("-Dstandin.exit=3221225477");
  ChildSpec spec;
  spec.handles = StdHandles::kNone;
  const ChildResult result = launch(writeConf(conf), spec);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 3221225477u);
  const StandInReport seen = readStandInReport(wide(report));
  ASSERT_TRUE(seen.found);
  // The launcher passes no output handles, and with no console of its own and no console
  // flags the system gives the console child a new console, filling the absent handles with
  // that console's: nothing of a file or pipe. Input is NUL all the same (a console would
  // block the read, NUL gives end of file at once).
  for (const std::string& type : {seen.stdoutType, seen.stderrType}) {
    EXPECT_TRUE(type == "absent" || type == "char") << type;
  }
  EXPECT_EQ(seen.stdinType, "char");
  EXPECT_EQ(seen.stdinRead, "eof");
}

TEST_F(LauncherTest, JavaSharesTheLaunchersDirectoryAndEnvironment) {
  const TempDir workDir;
  ChildSpec spec;
  spec.workingDirectory = wide(workDir.path());
  spec.environment = {{L"TOVRA_E2E", L"x=y"}, {L"tovra_lower", L""}};
  Conf conf = standInConf();
  conf.baseDir = dir.path();
  const ChildResult viaLauncher = launch(writeConf(conf), spec);
  ASSERT_TRUE(viaLauncher.started);
  const StandInReport seen = readStandInReport(wide(report));
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.currentDirectory, workDir.path());
  EXPECT_EQ(seen.stdinType, "char");

  // The stand-in started straight with the same environment sees the same entries in the
  // same order: the launcher passes its own on, neither sorted nor cut.
  ChildSpec direct = spec;
  direct.program = binPath(L"java-stand-in.exe");
  direct.commandLine = L"java \"-Dstandin.report=" + wide(dir / "direct.txt") + L"\"";
  ASSERT_TRUE(runChild(direct).started);
  const StandInReport straight = readStandInReport(wide(dir / "direct.txt"));
  ASSERT_TRUE(straight.found);
  EXPECT_EQ(seen.environment, straight.environment);
  EXPECT_NE(std::find(seen.environment.begin(), seen.environment.end(), "TOVRA_E2E=x=y"),
            seen.environment.end());
}

TEST_F(LauncherTest, FindsABareNameOnPathAndKeepsItAsWordZero) {
  const TempDir jdk, workDir;
  ASSERT_TRUE(
      CopyFileW(binPath(L"java-stand-in.exe").c_str(), wide(jdk / "java.exe").c_str(), FALSE));
  Conf conf = standInConf();
  conf.javaExecutable = "java";
  ChildSpec spec;
  spec.workingDirectory = wide(workDir.path());
  spec.environment = {{L"PATH", wide(dir.path() + ";" + jdk.path())}};
  const ChildResult result = launch(writeConf(conf), spec);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 0u);
  const StandInReport seen = readStandInReport(wide(report));
  ASSERT_TRUE(seen.found);
  ASSERT_FALSE(seen.argv.empty());
  EXPECT_EQ(seen.argv[0], "java");
}

TEST_F(LauncherTest, AFailedLaunchIsReportedAfterTheRunLine) {
  const TempDir jdk, workDir;
  // A java.exe planted in the current directory, another one on PATH.
  for (const TempDir* where : {&jdk, &workDir}) {
    ASSERT_TRUE(
        CopyFileW(binPath(L"java-stand-in.exe").c_str(), wide(*where / "java.exe").c_str(), FALSE));
  }
  ASSERT_TRUE(writeFile(dir / "java.cmd", "@exit /b 5\r\n"));
  struct Case {
    const char* what;
    std::string javaExecutable;
    std::string platformUpdateUrl;
    std::string error;
  };
  const Case cases[] = {
      {"no program", "", "", "no Java executable is configured"},
      {"missing program", dir / "jre\\bin\\java", "",
       dir / "jre\\bin\\java" + ": executable file not found"},
      {"planted in the current directory", "java", "",
       "java: found only in the current directory, which is not searched"},
      {"a batch file with a command separator", dir / "java", "https://u/x?a=1&calc",
       dir / "java" + ": arguments cannot be passed safely to a batch file"},
      {"a directory", dir.path(), "", dir.path() + ": executable file not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Conf conf = standInConf();
    conf.javaExecutable = c.javaExecutable;
    conf.platformUpdateUrl = c.platformUpdateUrl;
    ChildSpec spec;
    spec.workingDirectory = wide(workDir.path());
    spec.environment = {{L"PATH", wide(jdk.path())}};
    const std::string confPath = writeConf(conf);
    const ChildResult result = launch(confPath, spec);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.out, "read conf " + confPath + "\n" + runLineOf(conf) + "\nlaunch error " +
                              c.error + "\n");
    EXPECT_EQ(result.exitCode, 4294967295u);
    EXPECT_FALSE(readStandInReport(wide(report)).found);
  }
}

TEST_F(LauncherTest, RunsABatchFileWhoseArgumentsAreSafe) {
  ASSERT_TRUE(writeFile(dir / "java.cmd", "@exit /b 5\r\n"));
  Conf conf;
  conf.javaExecutable = dir / "java";
  conf.platformUpdateUrl = "https://u/x?a=1";
  const ChildResult result = launch(writeConf(conf));
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 5u) << result.out;
}

}  // namespace
}  // namespace tovra::testing
