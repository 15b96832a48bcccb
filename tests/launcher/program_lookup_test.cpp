// The program lookup over an in-memory file system: each rule and each refusal.
#include "launcher/program_lookup.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/launcher/probe_files.h"

namespace tovra {
namespace {

using testing::ProbeFiles;

constexpr char kNotFound[] = ": executable file not found";
constexpr char kOnlyHere[] = ": found only in the current directory, which is not searched";

struct Case {
  const char* what;
  std::function<void(ProbeFiles&)> files;
  LookupEnvironment env;
  std::string name;
  std::string expected;  ///< the program path, or the refusal text
};

LookupEnvironment withPath(std::string path) {
  LookupEnvironment env;
  env.path = std::move(path);
  return env;
}
LookupEnvironment withPathExt(std::string pathExt, std::string path) {
  LookupEnvironment env = withPath(std::move(path));
  env.pathExt = std::move(pathExt);
  return env;
}
LookupEnvironment withoutCurrentDirectory(std::string path) {
  LookupEnvironment env = withPath(std::move(path));
  env.noDefaultCurrentDirectory = true;
  return env;
}

void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProbeFiles files;
    c.files(files);
    const Result<std::string> found = locateProgram(c.name, c.env, files);
    EXPECT_EQ(found.ok() ? found.value() : found.error().text(), c.expected);
  }
}

const auto kJdk = [](ProbeFiles& f) { f.addFile("C:\\jdk\\bin\\java.exe"); };

TEST(LocateProgram, CompletesNamesWithTheExtensionList) {
  runCases({
      {"bare name on PATH", kJdk, withPath("C:\\jdk\\bin"), "java", "C:\\jdk\\bin\\java.exe"},
      {"default list puts .com first",
       [](ProbeFiles& f) {
         f.addFile("C:\\jdk\\bin\\java.exe");
         f.addFile("C:\\jdk\\bin\\java.com");
       },
       withPath("C:\\jdk\\bin"), "java", "C:\\jdk\\bin\\java.com"},
      {"PATHEXT order, lower case, leading dot added",
       [](ProbeFiles& f) {
         f.addFile("C:\\jdk\\bin\\java.exe");
         f.addFile("C:\\jdk\\bin\\java.com");
       },
       withPathExt(";EXE;;.Com;", "C:\\jdk\\bin"), "java", "C:\\jdk\\bin\\java.exe"},
      {"PATHEXT empty means the default list", kJdk, withPathExt("", "C:\\jdk\\bin"), "java",
       "C:\\jdk\\bin\\java.exe"},
      {"PATHEXT of separators alone tries the name itself",
       [](ProbeFiles& f) { f.addFile("C:\\jdk\\bin\\java"); }, withPathExt(";;", "C:\\jdk\\bin"),
       "java", "C:\\jdk\\bin\\java"},
      {"a file without extension is no match",
       [](ProbeFiles& f) { f.addFile("C:\\jdk\\bin\\java"); }, withPath("C:\\jdk\\bin"), "java",
       std::string("java") + kNotFound},
      {"a name with an extension is tried as it is first",
       [](ProbeFiles& f) {
         f.addFile("C:\\jdk\\bin\\java.exe");
         f.addFile("C:\\jdk\\bin\\java.exe.com");
       },
       withPath("C:\\jdk\\bin"), "java.exe", "C:\\jdk\\bin\\java.exe"},
      {"a dot in the name, the extension still appended",
       [](ProbeFiles& f) { f.addFile("C:\\jdk\\bin\\java.17.exe"); }, withPath("C:\\jdk\\bin"),
       "java.17", "C:\\jdk\\bin\\java.17.exe"},
      {"a directory never matches",
       [](ProbeFiles& f) {
         f.addDirectory("C:\\jdk\\bin\\java.exe");
         f.addFile("C:\\Windows\\java.exe");
       },
       withPath("C:\\jdk\\bin;C:\\Windows"), "java", "C:\\Windows\\java.exe"},
  });
}

TEST(LocateProgram, TakesPathsAsTheyAreWithoutSearching) {
  runCases({
      {"absolute path completed", kJdk, withPath(""), "C:\\jdk\\bin\\java",
       "C:\\jdk\\bin\\java.exe"},
      {"forward slashes", kJdk, withPath(""), "C:/jdk/bin/java.exe", "C:/jdk/bin/java.exe"},
      {"relative path against the current directory",
       [](ProbeFiles& f) { f.addFile("C:\\work\\jre\\bin\\java.exe"); }, withPath(""),
       "jre\\bin\\java", "jre\\bin\\java.exe"},
      {"a path is not searched for on PATH", kJdk, withPath("C:\\jdk"), "bin\\java",
       std::string("bin\\java") + kNotFound},
      {"a path naming a directory", [](ProbeFiles& f) { f.addDirectory("C:\\jdk\\bin\\java.exe"); },
       withPath(""), "C:\\jdk\\bin\\java.exe", std::string("C:\\jdk\\bin\\java.exe") + kNotFound},
  });
}

TEST(LocateProgram, SplitsAndCleansThePath) {
  runCases({
      {"quoted piece holding a separator",
       [](ProbeFiles& f) { f.addFile("C:\\Program Files;x\\bin\\java.exe"); },
       withPath("C:\\none;\"C:\\Program Files;x\\bin\";C:\\jdk\\bin"), "java",
       "C:\\Program Files;x\\bin\\java.exe"},
      {"joined path cleaned", kJdk, withPath("C:/jdk//lib/../bin/./"), "java",
       "C:\\jdk\\bin\\java.exe"},
      {"first piece wins",
       [](ProbeFiles& f) {
         f.addFile("C:\\a\\java.exe");
         f.addFile("C:\\b\\java.exe");
       },
       withPath("C:\\b;C:\\a"), "java", "C:\\b\\java.exe"},
      {"no PATH at all", kJdk, LookupEnvironment{}, "java", std::string("java") + kNotFound},
  });
}

TEST(LocateProgram, NeverRunsWhatOnlyTheCurrentDirectoryHolds) {
  const auto plantedAndJdk = [](ProbeFiles& f) {
    f.addFile("C:\\work\\java.exe");
    f.addFile("C:\\jdk\\bin\\java.exe");
  };
  const auto planted = [](ProbeFiles& f) { f.addFile("C:\\work\\java.exe"); };
  runCases({
      {"no name", kJdk, withPath("C:\\jdk\\bin"), "", "no Java executable is configured"},
      {"another file in the current directory", plantedAndJdk, withPath("C:\\jdk\\bin"), "java",
       std::string("java") + kOnlyHere},
      {"current directory named on PATH: the same file", planted, withPath("C:\\work;C:\\jdk\\bin"),
       "java", "C:\\work\\java.exe"},
      {"the same file through a hard link",
       [](ProbeFiles& f) {
         f.addFile("C:\\jdk\\bin\\java.exe");
         f.addFile("C:\\work\\java.exe", "C:\\jdk\\bin\\java.exe");
       },
       withPath("C:\\jdk\\bin"), "java", "C:\\jdk\\bin\\java.exe"},
      {"only in the current directory", planted, withPath("C:\\jdk\\bin"), "java",
       std::string("java") + kOnlyHere},
      {"relative piece", planted, withPath(".;C:\\jdk\\bin"), "java",
       std::string("java") + kOnlyHere},
      {"empty piece", [](ProbeFiles& f) { f.addFile("C:\\work\\java.exe"); },
       withoutCurrentDirectory(";C:\\jdk\\bin"), "java", std::string("java") + kOnlyHere},
      {"NoDefaultCurrentDirectoryInExePath: the current directory not probed", plantedAndJdk,
       withoutCurrentDirectory("C:\\jdk\\bin"), "java", "C:\\jdk\\bin\\java.exe"},
      {"NoDefaultCurrentDirectoryInExePath: nothing on PATH", planted,
       withoutCurrentDirectory("C:\\jdk\\bin"), "java", std::string("java") + kNotFound},
  });
}

TEST(LocateProgram, AsksOnceForEachDirectoryThatIsMissing) {
  struct AskedCase {
    const char* what;
    LookupEnvironment env;
    std::string name;
    std::vector<std::string> asked;
  };
  const AskedCase cases[] = {
      {"a missing PATH directory",
       withoutCurrentDirectory("C:\\none\\bin;C:\\jdk\\bin"),
       "java",
       {"C:\\none\\bin\\java.com", "C:\\jdk\\bin\\java.com", "C:\\jdk\\bin\\java.exe"}},
      {"an existing directory without the program",
       withoutCurrentDirectory("C:\\jdk;C:\\jdk\\bin"),
       "java",
       {"C:\\jdk\\java.com", "C:\\jdk\\java.exe", "C:\\jdk\\java.bat", "C:\\jdk\\java.cmd",
        "C:\\jdk\\bin\\java.com", "C:\\jdk\\bin\\java.exe"}},
      {"a name with an extension, then the list",
       withoutCurrentDirectory("C:\\none;C:\\jdk\\bin"),
       "java.exe",
       {"C:\\none\\java.exe", "C:\\jdk\\bin\\java.exe"}},
      {"a path into a missing directory", withPath(""), "C:\\none\\java", {"C:\\none\\java.com"}},
      {"an extension holding a separator names another directory",
       withPathExt(".com;.\\x;.exe", "C:\\none"),
       "java",
       {"java.com", "java.\\x", "java.exe", "C:\\none\\java.com", "C:\\none\\java.\\x"}},
  };
  for (const AskedCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProbeFiles files;
    kJdk(files);
    (void)locateProgram(c.name, c.env, files);
    EXPECT_EQ(files.asked(), c.asked);
  }
}

}  // namespace
}  // namespace tovra
