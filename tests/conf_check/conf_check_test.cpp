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

const std::string kUsage = "usage: tovra-conf-check CONFIG...\n";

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
      {"every default, and the warnings for them",
       {{"empty.yaml", ""}},
       {"empty.yaml"},
       0,
       "read conf empty.yaml\n"
       "ok\n"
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
       "warning: empty.yaml:1: no javaExecutable is set, so there is no program to start\n"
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
       "run java [-Dname=a \"b\"  -jar  C:\\App   caf\xC3\xA9 \x01]\n"
       "update dir C:\\App/update (rollUpdate is false)\n",
       "warning: odd.yaml:5: the escape \\x01 in a double-quoted value gives the control "
       "character U+0001; write Windows paths plain or in single quotes\n"},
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
       0,
       std::nullopt,
       "warning: a.yaml:3: the escape \\t in a double-quoted value gives a tab" + advice +
           "warning: a.yaml:3: the escape \\n in a double-quoted value gives a line feed" + advice +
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
           advice},
      {"no escape warning for what an escape did not give, or what the record does not take",
       {{"a.yaml", quiet("  jvmOpts: [\"a\tb\", \"c\n\n  d\", '\\t', \\t, \"\\\\t\"]\n"
                         "other: \"\\t\"\n\"\\tkey\": 1\n")}},
       {"a.yaml"},
       0,
       std::nullopt,
       "warning: a.yaml:7: unknown key \"other\" at the top level is ignored\n"
       "warning: a.yaml:8: unknown key \"\\tkey\" at the top level is ignored\n"},
      {"an empty javaExecutable, however it is empty",
       {{"a.yaml", "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: ''\n"},
        {"b.yaml", "baseDir: C:\\App\ntovraApplication:\n  javaExecutable: ~\n"}},
       {"a.yaml", "b.yaml"},
       0,
       std::nullopt,
       "warning: a.yaml:3: javaExecutable is empty, so there is no program to start\n"
       "warning: b.yaml:3: javaExecutable is empty, so there is no program to start\n"},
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

}  // namespace
}  // namespace tovra::conf_check
