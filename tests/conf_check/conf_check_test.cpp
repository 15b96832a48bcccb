// tovra-conf-check natively: the executable on a table of files, with its exact standard
// output, standard error and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tovra::conf_check {
namespace {

/// A fresh directory, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    std::string name = (std::filesystem::temp_directory_path() / "conf-check-XXXXXX").string();
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
  }

 private:
  std::string path_;
};

std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

struct CheckerRun {
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs the checker in `dir` with `args`; its output goes to files beside the inputs.
CheckerRun runChecker(const ScratchDir& dir, const std::vector<std::string>& args) {
  const std::string outPath = dir.path() + "/.out";
  const std::string errPath = dir.path() + "/.err";
  std::vector<std::string> words = {TOVRA_CONF_CHECK_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(dir.path().c_str()) != 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  CheckerRun run;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  run.out = slurp(outPath);
  run.err = slurp(errPath);
  return run;
}

const std::string kSample =
    "baseDir: C:\\App\n"
    "update:\n"
    "  rollUpdate: true\n"
    "  cleanAfterUpdate: true\n"
    "tovraApplication:\n"
    "  javaExecutable: C:\\App\\jre\\bin\\javaw.exe\n"
    "  jvmOpts: [-Xmx512m]\n"
    "  platformBootstrap: C:\\App\\boot.jar\n"
    "  platformUpdateUrl: https://updates.example.com/platform\n"
    "  applicationUpdateUrl: https://updates.example.com/app\n"
    "  applicationArguments: []\n";

const std::string kSampleReport =
    "ok\n"
    "baseDir \"C:\\\\App\"\n"
    "update.rollUpdate true\n"
    "update.cleanAfterUpdate true\n"
    "tovraApplication.javaExecutable \"C:\\\\App\\\\jre\\\\bin\\\\javaw.exe\"\n"
    "tovraApplication.jvmOpts [\"-Xmx512m\"]\n"
    "tovraApplication.platformBootstrap \"C:\\\\App\\\\boot.jar\"\n"
    "tovraApplication.platformUpdateUrl \"https://updates.example.com/platform\"\n"
    "tovraApplication.applicationUpdateUrl \"https://updates.example.com/app\"\n"
    "tovraApplication.applicationArguments []\n"
    "run C:\\App\\jre\\bin\\javaw.exe [-Xmx512m -jar C:\\App\\boot.jar C:\\App "
    "https://updates.example.com/platform https://updates.example.com/app]\n"
    "update dir C:\\App/update\n";

/// A configuration that draws no warning, with `lines` added at its end.
std::string quiet(const std::string& lines) {
  return "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: java\n" + lines;
}

const std::string kUsage =
    "usage: tovra-conf-check [--strict] CONFIG...\n"
    "       tovra-conf-check --version\n";

struct Case {
  std::string_view name;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> args;
  int status;
  /// Standard output; not compared when absent (cases about warnings).
  std::optional<std::string> out;
  std::string err;
};

/// Runs each case's command line in a directory holding its files.
void check(std::span<const Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir dir;
    for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
    const CheckerRun run = runChecker(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    if (c.out) {
      EXPECT_EQ(run.out, *c.out);
    }
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(ConfCheck, ReportsEachFileAsTheLauncherReadsIt) {
  const std::string missing = std::strerror(ENOENT);
  const std::string isDirectory = std::strerror(EISDIR);
  const Case cases[] = {
      {"a full configuration",
       {{"app.yaml", kSample}},
       {"app.yaml"},
       0,
       "read conf app.yaml\n" + kSampleReport,
       ""},
      {"the same in UTF-16 with its mark",
       {{"app.yaml",
         [] {
           std::string wide = "\xFF\xFE";
           for (const char c : kSample) wide += std::string(1, c) + '\0';
           return wide;
         }()}},
       {"app.yaml"},
       0,
       "read conf app.yaml\n" + kSampleReport,
       ""},
      {"every default, and what is wrong with them",
       {{"empty.yaml", ""}},
       {"empty.yaml"},
       1,
       "read conf empty.yaml\n"
       "will not start\n"
       "baseDir \"\"\n"
       "update.rollUpdate false\n"
       "update.cleanAfterUpdate false\n"
       "tovraApplication.javaExecutable \"\"\n"
       "tovraApplication.jvmOpts []\n"
       "tovraApplication.platformBootstrap \"\"\n"
       "tovraApplication.platformUpdateUrl \"\"\n"
       "tovraApplication.applicationUpdateUrl \"\"\n"
       "tovraApplication.applicationArguments []\n"
       "run  [-jar    ]\n"
       "update dir update (rollUpdate is false)\n",
       "error: empty.yaml:1: no javaExecutable is set, so there is no program to start\n"
       "warning: empty.yaml:1: no baseDir is set, so the update directory and the "
       "application's base directory are the current directory\n"},
      {"texts quoted in the record, as they are in the run line",
       {{"odd.yaml", quiet("  jvmOpts: ['-Dname=a \"b\"', '']\n  applicationArguments: "
                           "[caf\xC3\xA9, \"\\x01\"]\n")}},
       {"odd.yaml"},
       0,
       "read conf odd.yaml\n"
       "ok\n"
       "baseDir \"C:\\\\App\"\n"
       "update.rollUpdate false\n"
       "update.cleanAfterUpdate false\n"
       "tovraApplication.javaExecutable \"java\"\n"
       "tovraApplication.jvmOpts [\"-Dname=a \\\"b\\\"\", \"\"]\n"
       "tovraApplication.platformBootstrap \"\"\n"
       "tovraApplication.platformUpdateUrl \"\"\n"
       "tovraApplication.applicationUpdateUrl \"\"\n"
       "tovraApplication.applicationArguments [\"caf\xC3\xA9\", \"\\x01\"]\n"
       "run java [-Dname=a \"b\"  -jar  C:\\App   caf\xC3\xA9 \\x01]\n"
       "update dir C:\\App/update (rollUpdate is false)\n",
       "warning: odd.yaml:5: the escape \\x01 in a double-quoted value gives the control "
       "character U+0001; write Windows paths plain or in single quotes\n"
       "warning: odd.yaml:5: applicationArguments holds characters outside ASCII: whether the "
       "launcher can pass them to Java exactly depends on the ANSI code page of the machine it "
       "runs on\n"},
      {"a decoding error: the launcher's text",
       {{"bad.yaml", "baseDir: \"C:\\App\"\n"}},
       {"bad.yaml"},
       1,
       "read conf bad.yaml\n"
       "in file \"bad.yaml\": yaml: line 1: found unknown escape character\n",
       ""},
      {"a file over the size limit",
       {{"big.yaml", "#" + std::string(1 << 20, 'x')}},
       {"big.yaml"},
       1,
       "read conf big.yaml\n"
       "in file \"big.yaml\": yaml: the file is larger than 1 MiB, the limit for a "
       "configuration file\n",
       ""},
      {"mismatches, and no warnings for a file that fails",
       {{"bad.yaml", "rolUpdate: 1\nupdate: {rollUpdate: 1}\njvmOpts: x\n"}},
       {"bad.yaml"},
       1,
       "read conf bad.yaml\n"
       "in file \"bad.yaml\": yaml: unmarshal errors:\n"
       "  line 2: cannot unmarshal !!int `1` into bool\n",
       ""},
      {"a missing file and a directory",
       {},
       {"missing.yaml", "."},
       1,
       "read conf missing.yaml\nopen missing.yaml: " + missing +
           "\nread conf .\nread .: " + isDirectory + "\n",
       ""},
      {"an empty path", {}, {""}, 1, "read conf \nopen : " + missing + "\n", ""},
      {"one failure among good files",
       {{"a.yaml", kSample}, {"b.yaml", "baseDir: a: b\n"}},
       {"a.yaml", "b.yaml", "a.yaml"},
       1,
       "read conf a.yaml\n" + kSampleReport +
           "read conf b.yaml\n"
           "in file \"b.yaml\": yaml: line 1: mapping values are not allowed in this context\n"
           "read conf a.yaml\n" +
           kSampleReport,
       ""},
      {"no file", {}, {}, 2, "", kUsage},
      {"an unknown option",
       {{"a.yaml", kSample}},
       {"-q", "a.yaml"},
       2,
       "",
       "tovra-conf-check: unknown option -q\n" + kUsage},
      {"help", {}, {"--help", "missing.yaml"}, 0, kUsage, ""},
      {"the version",
       {},
       {"--version", "missing.yaml"},
       0,
       "tovra-conf-check " TOVRA_CONF_CHECK_VERSION "\n",
       ""},
      {"a file whose name begins with a dash",
       {{"-a.yaml", kSample}},
       {"--", "-a.yaml"},
       0,
       "read conf -a.yaml\n" + kSampleReport,
       ""},
  };
  check(cases);
}

TEST(ConfCheck, WarnsOfWhatIsAlmostAlwaysAMistake) {
  const std::string advice = "; write Windows paths plain or in single quotes\n";
  const Case cases[] = {
      {"a quiet configuration", {{"a.yaml", quiet("")}}, {"a.yaml"}, 0, std::nullopt, ""},
      {"unknown keys where the record has keys",
       {{"a.yaml", quiet("  jvmopts: [x]\n  javaExecutabel: y\n  other: 1\n"
                         "update:\n  rolUpdate: yes\nBaseDir: x\nrollUpdate: true\n"
                         "junk: {rolUpdate: 1, deeper: {x: 1}}\n")}},
       {"a.yaml"},
       0,
       std::nullopt,
       "warning: a.yaml:4: unknown key \"jvmopts\" in tovraApplication is ignored; did you "
       "mean \"jvmOpts\"?\n"
       "warning: a.yaml:5: unknown key \"javaExecutabel\" in tovraApplication is ignored; did "
       "you mean \"javaExecutable\"?\n"
       "warning: a.yaml:6: unknown key \"other\" in tovraApplication is ignored\n"
       "warning: a.yaml:8: unknown key \"rolUpdate\" in update is ignored; did you mean "
       "\"rollUpdate\"?\n"
       "warning: a.yaml:9: unknown key \"BaseDir\" at the top level is ignored; did you mean "
       "\"baseDir\"?\n"
       "warning: a.yaml:10: unknown key \"rollUpdate\" at the top level is ignored; it is a "
       "key of update\n"
       "warning: a.yaml:11: unknown key \"junk\" at the top level is ignored\n"},
      {"a merged mapping's keys, once however often it is merged",
       {{"a.yaml", quiet("defaults: &d\n  rolUpdate: yes\nupdate:\n  <<: [*d, *d]\n")}},
       {"a.yaml"},
       0,
       std::nullopt,
       "warning: a.yaml:4: unknown key \"defaults\" at the top level is ignored\n"
       "warning: a.yaml:5: unknown key \"rolUpdate\" in update is ignored; did you mean "
       "\"rollUpdate\"?\n"},
      {"escapes that give control characters in values",
       {{"a.yaml",
         "baseDir: C:\\App\ntovraApplication:\n"
         "  javaExecutable: \"C:\\tools\\new.exe\"\n"
         "  jvmOpts: [\"a\\x09\", \"\\u000A\\b\", \"\\0\\\tz\", \"\\U0000001b\\N\"]\n"
         "  platformBootstrap: \"multi\n\n    line\\r\"\n"}},
       {"a.yaml"},
       1,
       std::nullopt,
       "warning: a.yaml:3: the escape \\t in a double-quoted value gives a tab" + advice +
           "warning: a.yaml:3: the escape \\n in a double-quoted value gives a line feed" + advice +
           "warning: a.yaml:3: javaExecutable \"C:\\tools\\new.exe\" is relative, so the program "
           "started depends on the current directory\n" +
           "warning: a.yaml:4: the escape \\x09 in a double-quoted value gives a tab" + advice +
           "warning: a.yaml:4: the escape \\u000a in a double-quoted value gives a line feed" +
           advice +
           "warning: a.yaml:4: the escape \\b in a double-quoted value gives the control "
           "character U+0008" +
           advice +
           "warning: a.yaml:4: the escape \\0 in a double-quoted value gives a zero character" +
           advice + "warning: a.yaml:4: the escape \\<tab> in a double-quoted value gives a tab" +
           advice +
           "warning: a.yaml:4: the escape \\U0000001b in a double-quoted value gives the "
           "control character U+001B" +
           advice +
           "warning: a.yaml:4: the escape \\N in a double-quoted value gives the control "
           "character U+0085" +
           advice +
           "error: a.yaml:4: jvmOpts holds a zero character, which no command line carries, so "
           "the launcher cannot start Java\n"
           "warning: a.yaml:5: platformBootstrap \"multi\\nline\\r\" is relative, so the archive "
           "Java opens depends on the current directory\n"
           "warning: a.yaml:7: the escape \\r in a double-quoted value gives a carriage "
           "return" +
           advice},
      {"escapes in an anchored value the record takes through an alias",
       {{"a.yaml",
         "defaults: [&java \"C:\\tools\\new.exe\"]\nbaseDir: C:\\App\ntovraApplication:\n"
         "  javaExecutable: *java\n"}},
       {"a.yaml"},
       0,
       std::nullopt,
       "warning: a.yaml:1: unknown key \"defaults\" at the top level is ignored\n"
       "warning: a.yaml:1: the escape \\t in a double-quoted value gives a tab" +
           advice + "warning: a.yaml:1: the escape \\n in a double-quoted value gives a line feed" +
           advice +
           "warning: a.yaml:4: javaExecutable \"C:\\tools\\new.exe\" is relative, so the program "
           "started depends on the current directory\n"},
      {"no escape warning for what an escape did not give, or what the record does not take",
       {{"a.yaml", quiet("  jvmOpts: [\"a\tb\", \"c\n\n  d\", '\\t', \\t, \"\\\\t\"]\n"
                         "other: \"\\t\"\n\"\\tkey\": 1\n")}},
       {"a.yaml"},
       0,
       std::nullopt,
       "warning: a.yaml:7: unknown key \"other\" at the top level is ignored\n"
       "warning: a.yaml:8: unknown key \"\\tkey\" at the top level is ignored\n"},
      {"relative base directories",
       {{"a.yaml", "baseDir: app\ntovraApplication: {javaExecutable: java}\n"},
        {"b.yaml", "baseDir: \\App\ntovraApplication: {javaExecutable: java}\n"},
        {"c.yaml", "tovraApplication: {javaExecutable: java}\nbaseDir: C:App\n"},
        {"d.yaml", "tovraApplication: {javaExecutable: java}\nbaseDir: ''\n"}},
       {"a.yaml", "b.yaml", "c.yaml", "d.yaml"},
       0,
       std::nullopt,
       "warning: a.yaml:1: baseDir \"app\" is relative, so the update directory and the "
       "application's base directory depend on the current directory\n"
       "warning: b.yaml:1: baseDir \"\\\\App\" is relative, so the update directory and the "
       "application's base directory depend on the current directory\n"
       "warning: c.yaml:2: baseDir \"C:App\" is relative, so the update directory and the "
       "application's base directory depend on the current directory\n"
       "warning: d.yaml:2: baseDir is empty, so the update directory and the application's "
       "base directory are the current directory\n"},
      {"absolute base directories",
       {{"a.yaml", "baseDir: c:/App\ntovraApplication: {javaExecutable: java}\n"},
        {"b.yaml", "baseDir: \\\\server\\share\ntovraApplication: {javaExecutable: java}\n"},
        {"c.yaml", "baseDir: //?/C:/App\ntovraApplication: {javaExecutable: java}\n"}},
       {"a.yaml", "b.yaml", "c.yaml"},
       0,
       std::nullopt,
       ""},
  };
  check(cases);
}

TEST(ConfCheck, ErrorsForWhatCannotStartOnAnyMachine) {
  const std::string batchName = ": batch file cannot be named safely to cmd.exe\n";
  const std::string batchArguments = ": arguments cannot be passed safely to a batch file\n";
  // "java -jar "" C:\App "" "" " is 26 characters; the rest is one argument of a's.
  const auto longArgument = [](std::size_t length) {
    return quiet("  applicationArguments: [" + std::string(length, 'a') + "]\n");
  };
  const Case cases[] = {
      {"an empty javaExecutable, however it is empty",
       {{"a.yaml", "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: ''\n"},
        {"b.yaml", "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: ~\n"}},
       {"a.yaml", "b.yaml"},
       1,
       std::nullopt,
       "error: a.yaml:3: javaExecutable is empty, so there is no program to start\n"
       "error: b.yaml:3: javaExecutable is empty, so there is no program to start\n"},
      {"batch files that cmd.exe could take for another",
       {{"a.yaml", "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: C:\\p\\a&b.bat\n"},
        {"b.yaml", "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: run.CMD\n"}},
       {"a.yaml", "b.yaml"},
       1,
       std::nullopt,
       "error: a.yaml:3: javaExecutable is a batch file that the launcher refuses to start: "
       "C:\\p\\a&b.bat" +
           batchName +
           "error: b.yaml:3: javaExecutable is a batch file that the launcher refuses to start: "
           "run.CMD" +
           batchName},
      {"a batch file given arguments that cmd.exe would act on",
       {{"a.yaml",
         "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: C:\\p\\run.bat.\n"
         "  platformUpdateUrl: https://u/x?a=1&b=2\n"}},
       {"a.yaml"},
       1,
       std::nullopt,
       "error: a.yaml:3: javaExecutable is a batch file that the launcher refuses to start: "
       "C:\\p\\run.bat." +
           batchArguments},
      {"a batch file that starts, and a program that takes any argument",
       {{"a.yaml",
         "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: C:\\p\\run.bat\n"
         "  platformUpdateUrl: https://u/x?a=1\n"},
        {"b.yaml",
         "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: C:\\p\\run.exe\n"
         "  platformUpdateUrl: https://u/x?a=1&b=2\n"}},
       {"a.yaml", "b.yaml"},
       0,
       std::nullopt,
       ""},
      {"words that no command line carries",
       {{"a.yaml", quiet("  jvmOpts: [ok, !!binary AA==]\n  platformUpdateUrl: !!binary /w==\n")}},
       {"a.yaml"},
       1,
       std::nullopt,
       "error: a.yaml:4: jvmOpts holds a zero character, which no command line carries, so the "
       "launcher cannot start Java\n"
       "error: a.yaml:5: platformUpdateUrl is not valid UTF-8, which no command line carries, so "
       "the launcher cannot start Java\n"},
      {"the longest command line",
       {{"a.yaml", longArgument(32740)}},
       {"a.yaml"},
       0,
       std::nullopt,
       ""},
      {"one character more",
       {{"a.yaml", longArgument(32741)}},
       {"a.yaml"},
       1,
       std::nullopt,
       "error: a.yaml:3: the Java command line is 32767 characters long, over the 32766 that "
       "Windows starts a program with, so the launcher cannot start Java\n"},
      {"errors fail the run among good files",
       {{"a.yaml", kSample}, {"b.yaml", "baseDir: C:\\App\n"}},
       {"a.yaml", "b.yaml"},
       1,
       std::nullopt,
       "error: b.yaml:1: no javaExecutable is set, so there is no program to start\n"},
  };
  check(cases);
}

TEST(ConfCheck, WarnsOfWhatDependsOnTheMachine) {
  const std::string ansi =
      " holds characters outside ASCII: whether the launcher can pass them to Java exactly "
      "depends on the ANSI code page of the machine it runs on\n";
  const std::string relative =
      "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: jre\\bin\\java.exe\n"
      "  platformBootstrap: C:boot.jar\n";
  const std::string relativeWarnings =
      "warning: a.yaml:3: javaExecutable \"jre\\\\bin\\\\java.exe\" is relative, so the program "
      "started depends on the current directory\n"
      "warning: a.yaml:4: platformBootstrap \"C:boot.jar\" is relative, so the archive Java "
      "opens depends on the current directory\n";
  const Case cases[] = {
      {"relative program and archive paths",
       {{"a.yaml", relative}},
       {"a.yaml"},
       0,
       std::nullopt,
       relativeWarnings},
      {"warnings fail the run with --strict",
       {{"a.yaml", relative}, {"b.yaml", kSample}},
       {"--strict", "b.yaml", "a.yaml"},
       1,
       std::nullopt,
       relativeWarnings},
      {"--strict passes a file without warnings",
       {{"b.yaml", kSample}},
       {"b.yaml", "--strict"},
       0,
       std::nullopt,
       ""},
      {"absolute paths and a bare name",
       {{"a.yaml",
         "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: javaw\n"
         "  platformBootstrap: \\\\host\\share\\boot.jar\n"}},
       {"a.yaml"},
       0,
       std::nullopt,
       ""},
      {"words outside ASCII, each field once",
       {{"a.yaml",
         "baseDir: C:\\Caf\xC3\xA9\ntovraApplication:\n"
         "  javaExecutable: C:\\jdk\\java\xEF\xBC\x82.exe\n"
         "  jvmOpts: [-Da=1, -Db=\xE3\x80\x80, -Dc=\xC2\xA5]\n"
         "  platformBootstrap: C:\\App\\boot.jar\n"}},
       {"a.yaml"},
       0,
       std::nullopt,
       "warning: a.yaml:1: baseDir" + ansi + "warning: a.yaml:3: javaExecutable" + ansi +
           "warning: a.yaml:4: jvmOpts" + ansi},
  };
  check(cases);
}

TEST(ConfCheck, ShowsControlCharactersFromEscapesEscaped) {
  // ESC, BEL and U+009B would reach the terminal and act there.
  const std::string conf =
      "baseDir: \"C:\\\\App\\e[2J\"\ntovraApplication:\n  javaExecutable: java\n"
      "  applicationArguments: [\"\\a\", \"\\x9b31m\", \"t\\tab\"]\n";
  const Case cases[] = {
      {"in the record, the run line and the update directory",
       {{"a.yaml", conf}},
       {"a.yaml"},
       0,
       "read conf a.yaml\n"
       "ok\n"
       "baseDir \"C:\\\\App\\x1b[2J\"\n"
       "update.rollUpdate false\n"
       "update.cleanAfterUpdate false\n"
       "tovraApplication.javaExecutable \"java\"\n"
       "tovraApplication.jvmOpts []\n"
       "tovraApplication.platformBootstrap \"\"\n"
       "tovraApplication.platformUpdateUrl \"\"\n"
       "tovraApplication.applicationUpdateUrl \"\"\n"
       "tovraApplication.applicationArguments [\"\\a\", \"\\u009b31m\", \"t\\tab\"]\n"
       "run java [-jar  C:\\App\\x1b[2J   \\x07 \\u009b31m t\\x09ab]\n"
       "update dir C:\\App\\x1b[2J/update (rollUpdate is false)\n",
       "(the warnings, looked at below)"},
      {"in an error text, its line breaks kept",
       {{"a.yaml", "update: {rollUpdate: \"\\e]0;x\\a\", cleanAfterUpdate: \"\\x9b\"}\n"}},
       {"a.yaml"},
       1,
       "read conf a.yaml\n"
       "in file \"a.yaml\": yaml: unmarshal errors:\n"
       "  line 1: cannot unmarshal !!str `\\x1b]0;x\\x07` into bool\n"
       "  line 1: cannot unmarshal !!str `\\u009b` into bool\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir dir;
    for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
    const CheckerRun run = runChecker(dir, std::vector<std::string>(c.args));
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, *c.out);
    // Every warning is about a control character, and shows none.
    for (const char raw : {'\x1b', '\x07', '\t'}) {
      EXPECT_EQ(run.err.find(raw), std::string::npos);
    }
    EXPECT_EQ(run.err.find("\xC2\x9B"), std::string::npos);
  }
}

TEST(ConfCheck, TheKeysAddedLaterShowOnlyWhereTheyAreSet) {
  const std::string head =
      "read conf a.yaml\nok\nbaseDir \"C:\\\\App\"\nupdate.rollUpdate false\n"
      "update.cleanAfterUpdate false\ntovraApplication.javaExecutable \"java\"\n"
      "tovraApplication.jvmOpts []\ntovraApplication.platformBootstrap \"\"\n"
      "tovraApplication.platformUpdateUrl \"\"\ntovraApplication.applicationUpdateUrl \"\"\n"
      "tovraApplication.applicationArguments []\n";
  const std::string tail =
      "run java [-jar  C:\\App  ]\nupdate dir C:\\App/update (rollUpdate is false)\n";
  const Case cases[] = {
      {"neither", {{"a.yaml", quiet("")}}, {"a.yaml"}, 0, head + tail, ""},
      {"both, each as the file sets it",
       {{"a.yaml", quiet("  passArguments: yes\nfailureDialog: false\n")}},
       {"a.yaml"},
       0,
       head + "tovraApplication.passArguments true\nfailureDialog false\n" + tail,
       ""},
      {"set to their defaults",
       {{"a.yaml", quiet("  passArguments: no\nfailureDialog: on\n")}},
       {"a.yaml"},
       0,
       head + "tovraApplication.passArguments false\nfailureDialog true\n" + tail,
       ""},
      {"booleans only",
       {{"a.yaml", quiet("  passArguments: \"true\"\nfailureDialog: 0\n")}},
       {"a.yaml"},
       1,
       "read conf a.yaml\nin file \"a.yaml\": yaml: unmarshal errors:\n"
       "  line 4: cannot unmarshal !!str `true` into bool\n"
       "  line 5: cannot unmarshal !!int `0` into bool\n",
       ""},
      {"each at its own level",
       {{"a.yaml", quiet("  failureDialog: false\npassArguments: true\n")}},
       {"a.yaml"},
       0,
       head + tail,
       "warning: a.yaml:4: unknown key \"failureDialog\" in tovraApplication is ignored; it is a "
       "key of the top level\n"
       "warning: a.yaml:5: unknown key \"passArguments\" at the top level is ignored; it is a key "
       "of tovraApplication\n"},
  };
  check(cases);
}

// The launcher's text for a character that no token begins with names the line only: the
// checker says which character it is and what to write instead.
TEST(ConfCheck, SyntaxErrorsOfOneCharacterGiveTheirCause) {
  const std::string cannotStart = "found character that cannot start any token\n";
  const Case cases[] = {
      {"a line indented with a tab",
       {{"a.yaml", "baseDir: C:\\App\ntovraApplication:\n\tjavaExecutable: java\n"}},
       {"a.yaml"},
       1,
       "read conf a.yaml\nin file \"a.yaml\": yaml: line 3: " + cannotStart,
       "error: a.yaml:3: a tab at column 1, where YAML takes only blanks: indent with blanks\n"},
      {"an environment variable",
       {{"a.yaml", quiet("  platformBootstrap: %APP_HOME%\\boot.jar\n")}},
       {"a.yaml"},
       1,
       "read conf a.yaml\nin file \"a.yaml\": yaml: line 4: " + cannotStart,
       "error: a.yaml:4: \"%\" at column 22 cannot begin a value, and the launcher expands no "
       "environment variables such as %JAVA_HOME%: write the path itself\n"},
      {"one in a flow mapping, in UTF-16",
       {{"a.yaml",
         [] {
           std::string wide = "\xFF\xFE";
           for (const char c : std::string("tovraApplication: {javaExecutable: %J%}\n")) {
             wide += std::string(1, c) + '\0';
           }
           return wide;
         }()}},
       {"a.yaml"},
       1,
       "read conf a.yaml\nin file \"a.yaml\": yaml: line 1: " + cannotStart,
       "error: a.yaml:1: \"%\" at column 36 cannot begin a value, and the launcher expands no "
       "environment variables such as %JAVA_HOME%: write the path itself\n"},
      {"a reserved indicator",
       {{"a.yaml", quiet("  jvmOpts: [`x`]\n")}},
       {"a.yaml"},
       1,
       "read conf a.yaml\nin file \"a.yaml\": yaml: line 4: " + cannotStart,
       "error: a.yaml:4: \"`\" at column 13 cannot begin a plain value: put the value in single "
       "quotes\n"},
      {"a tab the parser names itself",
       {{"a.yaml", quiet("\tjvmOpts: [a]\n")}},
       {"a.yaml"},
       1,
       "read conf a.yaml\nin file \"a.yaml\": yaml: line 4: found a tab character that "
       "violates indentation\n",
       ""},
      {"other syntax errors",
       {{"a.yaml", "baseDir: a\n  b: c\n"}},
       {"a.yaml"},
       1,
       std::nullopt,
       ""},
  };
  check(cases);
}

}  // namespace
}  // namespace tovra::conf_check
