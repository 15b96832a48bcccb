// The windowed launcher's box over the seams in memory: when a run shows one, with which
// text, and that it changes nothing else of the run.
#include "launcher/failure_dialog.h"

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

/// A desktop that answers as told and records the boxes it was asked to show, and whether
/// it was asked if anyone can see them.
class FakeDesktop final : public FailureDesktop {
 public:
  bool outputLost() const override { return lost; }
  bool interactive() override {
    asked = true;
    return seen;
  }
  void show(std::string_view text) override { shown.emplace_back(text); }

  bool lost = true;
  bool seen = true;
  bool asked = false;
  Words shown;
};

constexpr std::string_view kJava =
    "baseDir: C:\\App\n"
    "tovraApplication:\n"
    "  javaExecutable: C:\\jdk\\bin\\java.exe\n";

std::string runLineOfJava() {
  AppConf conf;
  conf.BaseDir = "C:\\App";
  conf.TovraApplication.JavaExecutable = "C:\\jdk\\bin\\java.exe";
  return testing::runLineOf(conf);
}

TEST(FailureDialog, ShowsTheLinesOfTheLaunchersOwnFailuresOnly) {
  const std::string notFound =
      "open C:\\App\\app.yaml: " + MemoryFileSystem().message(kErrorFileNotFound);
  struct Case {
    const char* what;
    std::u16string commandLine;
    std::string conf;  ///< empty: no configuration file
    bool rollRefused;
    Result<uint32_t> java;
    std::string box;  ///< empty: no box
  };
  const Case cases[] = {
      {"no configuration path", u"tovra-launcher", "", false, 0u, "usage: tovra-launcher CONFIG"},
      {"a configuration that cannot be read", u"tovra-launcher C:\\App\\app.yaml", "", false, 0u,
       "read conf C:\\App\\app.yaml\n" + notFound},
      {"a configuration that cannot be decoded, which cannot turn the box off",
       u"tovra-launcher C:\\App\\app.yaml", "failureDialog: false\nbaseDir: [x]\n", false, 0u,
       "read conf C:\\App\\app.yaml\nin file \"C:\\\\App\\\\app.yaml\": yaml: unmarshal "
       "errors:\n  line 2: cannot unmarshal !!seq into string"},
      {"a refused roll", u"tovra-launcher C:\\App\\app.yaml",
       std::string(kJava) + "update: {rollUpdate: true, cleanAfterUpdate: true}\n", true, 0u,
       "read conf C:\\App\\app.yaml\nupdate dir at path C:\\App/update\nupdate roll error open "
       "C:\\App\\app.jar: " +
           MemoryFileSystem().message(kErrorAccessDenied)},
      {"a launch error", u"tovra-launcher C:\\App\\app.yaml", std::string(kJava), false,
       Error::failure("CreateProcess C:\\jdk\\bin\\java.exe: message 5"),
       "read conf C:\\App\\app.yaml\n" + runLineOfJava() +
           "\nlaunch error CreateProcess C:\\jdk\\bin\\java.exe: message 5"},
      {"failureDialog false", u"tovra-launcher C:\\App\\app.yaml",
       std::string(kJava) + "failureDialog: false\n", false,
       Error::failure("CreateProcess C:\\jdk\\bin\\java.exe: message 5"), ""},
      {"failureDialog true, as without it", u"tovra-launcher C:\\App\\app.yaml",
       std::string(kJava) + "failureDialog: yes\n", false,
       Error::failure("CreateProcess C:\\jdk\\bin\\java.exe: message 5"),
       "read conf C:\\App\\app.yaml\n" + runLineOfJava() +
           "\nlaunch error CreateProcess C:\\jdk\\bin\\java.exe: message 5"},
      {"Java's own -1 is Java's status", u"tovra-launcher C:\\App\\app.yaml", std::string(kJava),
       false, 0xFFFFFFFFu, ""},
      {"Java's other statuses", u"tovra-launcher C:\\App\\app.yaml", std::string(kJava), false, 3u,
       ""},
  };
  const auto arrange = [](MemoryFileSystem& files, const Case& c) {
    files.addFile("C:\\jdk\\bin\\java.exe");
    files.addFile("C:\\App\\app.jar", "old");
    files.addFile("C:\\App\\update\\app.jar", "new");
    if (!c.conf.empty()) files.addFile("C:\\App\\app.yaml", c.conf);
    if (c.rollRefused) files.fail("C:\\App\\app.jar", Step::kCreateForWriting, kErrorAccessDenied);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    system.line = c.commandLine;
    system.outcome = c.java;

    // The run as the console twin makes it, to hold the windowed one to.
    RecordingOutput plainOut;
    FakeSystem plainSystem = system;
    MemoryFileSystem plainFiles;
    arrange(plainFiles, c);
    testing::MemoryLocks plainTable;
    testing::MemoryLockFiles plainLocks(plainTable, 1);
    const uint32_t plainStatus = runLauncher({plainOut, plainSystem, plainFiles, plainLocks});

    RecordingOutput out;
    MemoryFileSystem files;
    arrange(files, c);
    testing::MemoryLocks table;
    testing::MemoryLockFiles locks(table, 1);
    FakeDesktop desktop;
    EXPECT_EQ(runWindowedLauncher({out, system, files, locks}, desktop), plainStatus);
    EXPECT_EQ(out.events, plainOut.events);
    EXPECT_EQ(system.started.size(), plainSystem.started.size());
    EXPECT_EQ(files.bytesOf("C:\\App\\app.jar"), plainFiles.bytesOf("C:\\App\\app.jar"));
    EXPECT_EQ(desktop.shown, c.box.empty() ? Words{} : Words{c.box});
  }
}

TEST(FailureDialog, ShowsNothingWhenTheLinesReachedAnOutputOrNoOneCanSeeIt) {
  struct Case {
    const char* what;
    bool lost;
    bool seen;
    bool asked;
    bool shown;
  };
  const Case cases[] = {
      {"lines lost, a user at the desktop", true, true, true, true},
      {"lines lost, no one at the desktop", true, false, true, false},
      // Whoever reads the output has the lines, and the desktop is not even asked.
      {"lines written", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingOutput out;
    FakeSystem system;
    system.line = u"tovra-launcher";
    MemoryFileSystem files;
    testing::MemoryLocks table;
    testing::MemoryLockFiles locks(table, 1);
    FakeDesktop desktop;
    desktop.lost = c.lost;
    desktop.seen = c.seen;
    EXPECT_EQ(runWindowedLauncher({out, system, files, locks}, desktop), 0xFFFFFFFFu);
    EXPECT_EQ(desktop.asked, c.asked);
    EXPECT_EQ(desktop.shown.size(), c.shown ? 1u : 0u);
    EXPECT_EQ(out.written(), "usage: tovra-launcher CONFIG\n");
  }
}

TEST(FailureDialog, TextHoldsTheLinesWithinItsBounds) {
  const std::string longLine(kMaxDialogLineBytes + 1, 'a');
  // "é" is two bytes: a cut inside it goes back to its start.
  const std::string accented = std::string(kMaxDialogLineBytes - 1, 'b') + "\xC3\xA9" + "cd";
  std::string many;
  std::string firstLines;
  for (std::size_t i = 1; i <= kMaxDialogLines + 3; ++i) {
    many += "line " + std::to_string(i) + "\n";
    if (i <= kMaxDialogLines) firstLines += (i > 1 ? "\n" : "") + ("line " + std::to_string(i));
  }
  struct Case {
    const char* what;
    std::string written;
    std::string text;
  };
  const Case cases[] = {
      {"the last line end goes", "read conf a\nerror\n", "read conf a\nerror"},
      {"a text without a line end stays whole", "update clean error x", "update clean error x"},
      {"empty lines stay", "a\n\nb\n", "a\n\nb"},
      {"a line at the bound", std::string(kMaxDialogLineBytes, 'a'),
       std::string(kMaxDialogLineBytes, 'a')},
      {"a line over the bound", longLine + "\nnext",
       std::string(kMaxDialogLineBytes, 'a') + "...\nnext"},
      {"a cut at a character", accented, std::string(kMaxDialogLineBytes - 1, 'b') + "..."},
      {"lines over the bound", many, firstLines + "\n(3 more lines)"},
      {"one line over the bound", many.substr(0, many.rfind("line 22")),
       firstLines + "\n(1 more line)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(failureDialogText(c.written), c.text);
  }
}

}  // namespace
}  // namespace tovra
