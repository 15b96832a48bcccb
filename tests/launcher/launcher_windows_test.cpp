// The launcher end to end under Wine: its lines, its exit statuses and the Java process it
// starts, seen through the java stand-in's report.
#include <gtest/gtest.h>

#include "base/unicode.h"
#include "launcher/command_line.h"
#include "launcher/config/read_conf.h"
#include "platform/win32/system_message.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
#include "tests/support/child_process.h"
#include "tests/support/stand_in_report.h"
#include "tests/support/temp_tree.h"

namespace tovra::testing {
namespace {

// The system itself, which these tests run against.
win32::Win32FileSystem files;

using Words = std::vector<std::string>;

// A YAML single-quoted scalar: no escapes, a quote doubled.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (i + k < bytes.size() ? static_cast<uint8_t>(bytes[i + k]) : 0u);
    }
    for (size_t k = 0; k < 4; ++k) {
      out += i + k <= bytes.size() ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return out;
}

// A YAML scalar that decodes to `text` exactly: single-quoted, or `!!binary` for bytes that a
// YAML file cannot hold as they are (text that is not valid UTF-8, a zero character).
std::string scalar(const std::string& text) {
  if (toUtf16Exact(text) && text.find('\0') == std::string::npos) return quoted(text);
  return "!!binary " + base64(text);
}

std::string flowList(const Words& words) {
  std::string out = "[";
  for (size_t i = 0; i < words.size(); ++i) out += (i > 0 ? ", " : "") + scalar(words[i]);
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
  bool rollUpdate = false;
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
        "baseDir: " + scalar(conf.baseDir) +
        "\nupdate:\n  rollUpdate: " + (conf.rollUpdate ? "true" : "false") +
        "\n  cleanAfterUpdate: true\n"
        "tovraApplication:\n  javaExecutable: " +
        scalar(conf.javaExecutable) + "\n  jvmOpts: " + flowList(conf.jvmOpts) +
        "\n  platformBootstrap: " + scalar(conf.platformBootstrap) +
        "\n  platformUpdateUrl: " + scalar(conf.platformUpdateUrl) +
        "\n  applicationUpdateUrl: " + scalar(conf.applicationUpdateUrl) +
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
  /// What the launcher prints when it refuses to start `conf`'s program with `error`.
  static std::string refusedOutput(const std::string& confPath, const Conf& conf,
                                   const std::string& error) {
    return "read conf " + confPath + "\n" + runLineOf(conf) + "\nlaunch error " + error + "\n";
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
    const Result<AppConf> read = readConf(c.confPath, files);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(result.out, "read conf " + c.confPath + "\n" + read.error().text() + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 4294967295u);
  }
  // The path's backslashes stand doubled in the quoted form.
  std::string doubled;
  for (const char ch : dir / "bad.yaml")
    doubled += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
  EXPECT_EQ(readConf(dir / "bad.yaml", files)
                .error()
                .text()
                .rfind("in file \"" + doubled + "\": yaml: line ", 0),
            0u);
  EXPECT_EQ(readConf(dir / "missing conf.yaml", files)
                .error()
                .text()
                .rfind("open " + dir / "missing conf.yaml" + ": ", 0),
            0u);
  EXPECT_EQ(
      readConf(dir / "conf dir", files).error().text().rfind("read " + dir / "conf dir" + ": ", 0),
      0u);
  EXPECT_EQ(readConf("", files).error().text(),
            "open : " + win32::systemMessage(ERROR_FILE_NOT_FOUND));
}

// A configuration larger than any memory (a sparse file, so it takes no disk) is refused
// by its size before anything is read, and the run ends as a configuration failure would.
TEST_F(LauncherTest, AConfigurationOverTheSizeLimitIsRefusedUnread) {
  const std::string path = dir / "huge.yaml";
  {
    const win32::KernelHandle file(CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    LARGE_INTEGER size;
    size.QuadPart = LONGLONG{1} << 40;
    ASSERT_TRUE(SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.get()));
  }
  std::string doubled;
  for (const char ch : path) doubled += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
  const ChildResult result = launch(path);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.out,
            "read conf " + path + "\nin file \"" + doubled +
                "\": yaml: the file is larger than 1 MiB, the limit for a configuration file\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitCode, 4294967295u);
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
      {"a batch file with a command separator", dir / "java.cmd", "https://u/x?a=1&calc",
       dir / "java.cmd" + ": arguments cannot be passed safely to a batch file"},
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

// Makes `relative` and every directory above it inside `root`.
bool makeDirectories(const TempDir& root, const std::string& relative) {
  for (size_t end = relative.find('\\');; end = relative.find('\\', end + 1)) {
    const std::string path = root / relative.substr(0, end);
    if (!isDirectory(path) && !makeDirectory(path)) return false;
    if (end == std::string::npos) return true;
  }
}

// A batch file that leaves a mark when it runs, and ends with status 7.
bool writeBatchFile(const std::string& path, const std::string& mark) {
  return writeFile(path, "@echo ran> \"" + mark + "\"\r\n@exit /b 7\r\n");
}

TEST_F(LauncherTest, StartsABatchFileNamedSafelyForCmd) {
  struct Case {
    const char* what;
    std::string directory;  // relative to the test's directory
    std::string file;
    std::string javaExecutable;  // relative to the test's directory
  };
  const Case cases[] = {
      {"an absolute path", "", "java.cmd", "java.cmd"},
      {"a path with blanks and parentheses, quoted", "Program Files (x86)\\app", "run.bat",
       "Program Files (x86)\\app\\run.bat"},
      {"characters cmd.exe acts on, inside quotes", "R&D app", "run;1,a=b.bat",
       "R&D app\\run;1,a=b.bat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir work;
    ASSERT_TRUE(makeDirectories(work, c.directory));
    const std::string mark = work / "ran.txt";
    const std::string where = c.directory.empty() ? work.path() : work / c.directory;
    ASSERT_TRUE(writeBatchFile(where + "\\" + c.file, mark));
    Conf conf;
    conf.javaExecutable = work / c.javaExecutable;
    conf.platformUpdateUrl = "https://u/x?a=1";
    const std::string confPath = writeConf(conf);
    const ChildResult result = launch(confPath);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 7u) << result.out;
    EXPECT_TRUE(exists(mark)) << result.out;
  }
}

TEST_F(LauncherTest, RefusesABatchFileThatCmdCouldTakeForAnother) {
  // Each name, read again by cmd.exe, would run another file or a command of its own.
  struct Case {
    std::string directory;  // relative to the test's directory
    std::string file;
    std::string javaExecutable;
  };
  const Case cases[] = {
      {"", "a&b.bat", "a&b.bat"},
      {"R&D\\app", "launch.bat", "R&D\\app\\launch.bat"},
      {"", "x(1).bat", "x(1).bat"},
      {"", "a^b.bat", "a^b.bat"},
      {"", "a,b.bat", "a,b.bat"},
      {"", "a;b.bat", "a;b.bat"},
      {"", "a=b.bat", "a=b.bat"},
      {"%OS%", "run.bat", "%OS%\\run.bat"},
      {"My %OS%", "run.bat", "My %OS%\\run.bat"},
  };
  const TempDir workDir;
  // Unquoted, as a path without blanks is, every one of these names is read by cmd.exe.
  ASSERT_EQ(workDir.path().find(' '), std::string::npos);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.javaExecutable);
    const TempDir work;
    ASSERT_TRUE(makeDirectories(work, c.directory));
    const std::string mark = work / "ran.txt";
    ASSERT_TRUE(writeBatchFile(
        (c.directory.empty() ? work.path() : work / c.directory) + "\\" + c.file, mark));
    Conf conf;
    conf.javaExecutable = work / c.javaExecutable;
    ChildSpec spec;
    spec.workingDirectory = wide(workDir.path());
    const std::string confPath = writeConf(conf);
    const ChildResult result = launch(confPath, spec);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.out, "read conf " + confPath + "\n" + runLineOf(conf) + "\nlaunch error " +
                              conf.javaExecutable +
                              ": batch file cannot be named safely to cmd.exe\n");
    EXPECT_EQ(result.exitCode, 4294967295u);
    EXPECT_FALSE(exists(mark));
  }

  // A bare name found as a batch file on PATH: cmd.exe would search for it again itself.
  const TempDir tools;
  ASSERT_TRUE(writeBatchFile(tools / "java.bat", tools / "ran.txt"));
  ASSERT_TRUE(writeBatchFile(workDir / "java.bat", workDir / "ran.txt"));
  Conf conf;
  conf.javaExecutable = "java";
  ChildSpec spec;
  spec.workingDirectory = wide(workDir.path());
  spec.environment = {{L"PATH", wide(tools.path())}, {L"NoDefaultCurrentDirectoryInExePath", L""}};
  const std::string confPath = writeConf(conf);
  const ChildResult result = launch(confPath, spec);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.out, "read conf " + confPath + "\n" + runLineOf(conf) +
                            "\nlaunch error java: batch file cannot be named safely to cmd.exe\n");
  EXPECT_EQ(result.exitCode, 4294967295u);
  EXPECT_FALSE(exists(tools / "ran.txt"));
  EXPECT_FALSE(exists(workDir / "ran.txt"));
}

TEST_F(LauncherTest, AConfigurationPathThatIsNotValidUnicodeOpensNoOtherFile) {
  // The file that a replacement character would name, ready to run the stand-in.
  const std::string replaced = dir / "conf\xEF\xBF\xBD.yaml";
  ASSERT_TRUE(MoveFileW(wide(writeConf(standInConf())).c_str(), wide(replaced).c_str()));
  const std::wstring commandLine =
      L"tovra-launcher \"" + wide(dir.path()) + L"\\conf" + wchar_t(0xD800) + L".yaml\"";
  ChildSpec spec = launcherSpec("");
  spec.commandLine = commandLine;
  const ChildResult result = runChild(spec);
  ASSERT_TRUE(result.started);
  // Printed with U+FFFD in place of the lone surrogate, which is never handed to the system.
  EXPECT_EQ(result.out, "read conf " + replaced + "\nopen " + replaced + ": invalid argument\n");
  EXPECT_EQ(result.exitCode, 4294967295u);
  EXPECT_FALSE(readStandInReport(wide(report)).found);
}

TEST_F(LauncherTest, TextsThatAreNotValidUnicodeReachNoOtherFile) {
  // The stand-in under the name that a replacement character would make of the path.
  ASSERT_TRUE(CopyFileW(binPath(L"java-stand-in.exe").c_str(),
                        wide(dir / "java-\xEF\xBF\xBD.exe").c_str(), FALSE));
  struct Case {
    const char* what;
    std::string javaExecutable;
    Words applicationArguments;
    std::string error;
  };
  const Case cases[] = {
      {"the program", dir / "java-\xFF.exe", {}, dir / "java-\xFF.exe: executable file not found"},
      {"the program, a lone surrogate",
       dir / "java-\xED\xA0\x80.exe",
       {},
       dir / "java-\xED\xA0\x80.exe: executable file not found"},
      {"a word", standIn, {"x\xFFy"}, "CreateProcess " + standIn + ": invalid argument"},
      {"a word with a zero character",
       standIn,
       {std::string("x\0y", 3)},
       "CreateProcess " + standIn + ": invalid argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Conf conf = standInConf();
    conf.javaExecutable = c.javaExecutable;
    conf.applicationArguments = c.applicationArguments;
    const std::string confPath = writeConf(conf);
    const ChildResult result = launch(confPath);
    ASSERT_TRUE(result.started);
    // The lines show the texts as configured; a kept surrogate shows as U+FFFD.
    EXPECT_EQ(result.out, withSurrogatesReplaced("read conf " + confPath + "\n" + runLineOf(conf) +
                                                 "\nlaunch error " + c.error + "\n"));
    EXPECT_EQ(result.exitCode, 4294967295u);
    EXPECT_FALSE(readStandInReport(wide(report)).found);
  }
}

TEST_F(LauncherTest, ABaseDirectoryThatIsNotValidUnicodeRollsNothing) {
  // What a replacement character would make of the base directory holds an update.
  const std::string replaced = dir / "base-\xEF\xBF\xBD";
  ASSERT_TRUE(makeDirectories(dir, "base-\xEF\xBF\xBD\\update"));
  ASSERT_TRUE(writeFile(replaced + "\\update\\new.txt", "new"));
  for (const std::string& baseDir : {dir / "base-\xFF", dir / std::string("base-\0", 6)}) {
    SCOPED_TRACE(baseDir);
    Conf conf = standInConf();
    conf.baseDir = baseDir;
    conf.rollUpdate = true;
    const std::string confPath = writeConf(conf);
    const ChildResult result = launch(confPath);
    ASSERT_TRUE(result.started);
    // NOLINTBEGIN(performance-inefficient-string-concatenation): the expected text, whole.
    EXPECT_EQ(result.out, "read conf " + confPath + "\nupdate dir at path " + baseDir +
                              "/update\nupdate roll error CreateFile " + baseDir +
                              "\\update: invalid argument\n");
    // NOLINTEND(performance-inefficient-string-concatenation)
    EXPECT_EQ(result.exitCode, 4294967295u);
    EXPECT_FALSE(exists(replaced + "\\new.txt"));
    EXPECT_TRUE(exists(replaced + "\\update\\new.txt"));
  }
}

TEST_F(LauncherTest, RefusesAnArgumentThatTheAnsiCodePageWouldSplit) {
  // Fullwidth quotation mark and reverse solidus: their best fit in code page 1252 is '"' and
  // '\', while a code page that has them (932, say) keeps them as they are.
  const auto bestFit = [](wchar_t c) {
    char out[8];
    const int n = WideCharToMultiByte(CP_ACP, 0, &c, 1, out, sizeof out, nullptr, nullptr);
    return std::string(out, n > 0 ? static_cast<size_t>(n) : 0);
  };
  const bool splits = bestFit(0xFF02) == "\"" && bestFit(0xFF3C) == "\\";
  for (const std::string& word :
       {std::string("a\xEF\xBC\x82 b"), std::string("c\xEF\xBC\xBC\"d")}) {
    SCOPED_TRACE(word);
    Conf conf = standInConf();
    conf.applicationArguments = {word, "e f", "\xC3\xA9"};
    const std::string confPath = writeConf(conf);
    const ChildResult result = launch(confPath);
    ASSERT_TRUE(result.started);
    if (!splits) {
      EXPECT_EQ(result.exitCode, 0u);
      continue;
    }
    EXPECT_EQ(result.out, "read conf " + confPath + "\n" + runLineOf(conf) + "\nlaunch error " +
                              standIn +
                              ": an argument cannot be passed exactly to a program that reads "
                              "the ANSI command line\n");
    EXPECT_EQ(result.exitCode, 4294967295u);
    EXPECT_FALSE(readStandInReport(wide(report)).found);
  }
}

TEST_F(LauncherTest, TheLongestCommandLineReachesJavaWholeAndALongerOneIsRefused) {
  Conf conf = standInConf();
  conf.applicationArguments = {"x"};
  Words words = params(conf);
  words.insert(words.begin(), conf.javaExecutable);
  // The last word padded so that the whole line is exactly this long (all of it ASCII).
  const size_t fixed = buildCommandLine(words).size() - 1;
  for (const size_t length : {size_t{32766}, size_t{32767}}) {
    SCOPED_TRACE(length);
    conf.applicationArguments = {std::string(length - fixed, 'x')};
    words.back() = conf.applicationArguments.back();
    ASSERT_EQ(buildCommandLine(words).size(), length);
    DeleteFileW(wide(report).c_str());
    const std::string confPath = writeConf(conf);
    const ChildResult result = launch(confPath);
    ASSERT_TRUE(result.started);
    const StandInReport seen = readStandInReport(wide(report));
    if (length == 32766) {
      EXPECT_EQ(result.exitCode, 0u);
      ASSERT_TRUE(seen.found);
      EXPECT_EQ(seen.commandLine, buildCommandLine(words));
      EXPECT_EQ(seen.argv, words);
    } else {
      EXPECT_EQ(result.out, "read conf " + confPath + "\n" + runLineOf(conf) +
                                "\nlaunch error CreateProcess " + standIn + ": " +
                                win32::systemMessage(206) + "\n");
      EXPECT_EQ(result.exitCode, 4294967295u);
      EXPECT_FALSE(seen.found);
    }
  }
}

TEST_F(LauncherTest, RefusesABatchFileNamedWithoutItsExtension) {
  // The launcher looks the name up with the first spelling of PATHEXT; cmd.exe, reading word
  // 0 again, completes it with the last one, which the Java process's environment keeps.
  struct Case {
    const char* what;
    std::wstring laterPathExt;
    bool withProgram;  // a run.exe beside run.cmd
  };
  const Case cases[] = {
      {"cmd.exe would run run.bat", L"PathExt=.BAT", false},
      {"cmd.exe would run run.exe, its arguments unchecked", L"PathExt=.EXE;.CMD", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir work;
    ASSERT_TRUE(writeBatchFile(work / "run.cmd", work / "cmd-ran.txt"));
    ASSERT_TRUE(writeBatchFile(work / "run.bat", work / "bat-ran.txt"));
    if (c.withProgram) {
      ASSERT_TRUE(
          CopyFileW(binPath(L"java-stand-in.exe").c_str(), wide(work / "run.exe").c_str(), FALSE));
    }
    Conf conf = standInConf();
    conf.javaExecutable = work / "run";
    ChildSpec spec;
    spec.environment = {{L"PATHEXT", L".CMD"}};
    spec.addedEntries = {c.laterPathExt};
    const std::string confPath = writeConf(conf);
    const ChildResult result = launch(confPath, spec);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.out, refusedOutput(confPath, conf,
                                        conf.javaExecutable +
                                            ": batch file cannot be named safely to cmd.exe"));
    EXPECT_EQ(result.exitCode, 4294967295u);
    EXPECT_FALSE(exists(work / "cmd-ran.txt"));
    EXPECT_FALSE(exists(work / "bat-ran.txt"));
    EXPECT_FALSE(readStandInReport(wide(report)).found);
  }
}

}  // namespace
}  // namespace tovra::testing
