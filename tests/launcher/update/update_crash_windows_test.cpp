// Rolls ended midway, as a crash or a power cut ends them: whatever the moment, the next
// start finishes the roll, and the base directory ends up byte for byte as one
// uninterrupted roll leaves it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/launcher/update/staged_application.h"
#include "tests/launcher/update/tree_inspection.h"

namespace tovra::testing {
namespace {

constexpr int kDirectories = 4;
constexpr int kFilesPerDirectory = 50;

std::string fileName(int index) {
  std::string digits = std::to_string(index);
  return "f" + std::string(3 - digits.size(), '0') + digits;
}

// Bytes that tell every file, and every version of it, apart; a few kilobytes at most, so
// that a cut-short copy shows.
std::string contentOf(const std::string& what, int size) {
  std::string bytes;
  while (static_cast<int>(bytes.size()) < size) bytes += what + ";";
  return bytes;
}

// The base as it was: older versions of some of the update's files, and files of its own.
void stageBase(const std::string& base) {
  ASSERT_TRUE(writeFile(base + "\\app.jar", contentOf("old app", 3000)));
  ASSERT_TRUE(writeFile(base + "\\user.prefs", "kept"));
  ASSERT_TRUE(makeDirectory(base + "\\d1"));
  for (int i = 0; i < kFilesPerDirectory; i += 7) {
    ASSERT_TRUE(writeFile(base + "\\d1\\" + fileName(i), contentOf("old d1 " + fileName(i), 5000)));
  }
}

// A few hundred files in a few directories; read-only ones first in the copy's order, at the
// top and in a directory, as an installer may stage them.
void stageUpdate(const std::string& update) {
  ASSERT_TRUE(makeDirectory(update));
  ASSERT_TRUE(writeFile(update + "\\!readonly.cfg", "read-only settings"));
  ASSERT_TRUE(setReadOnly(update + "\\!readonly.cfg", true));
  ASSERT_TRUE(writeFile(update + "\\app.jar", contentOf("new app", 4000)));
  for (int d = 0; d < kDirectories; ++d) {
    const std::string dir = update + "\\d" + std::to_string(d);
    ASSERT_TRUE(makeDirectory(dir));
    ASSERT_TRUE(writeFile(dir + "\\!locked.ini", "locked " + std::to_string(d)));
    ASSERT_TRUE(setReadOnly(dir + "\\!locked.ini", true));
    for (int i = 0; i < kFilesPerDirectory; ++i) {
      const std::string name = "d" + std::to_string(d) + " " + fileName(i);
      ASSERT_TRUE(writeFile(dir + "\\" + fileName(i), contentOf(name, 100 + 37 * i)));
    }
  }
}

struct Staged : Application {
  Staged() {
    stageBase(base);
    stageUpdate(update);
  }
};

// What one uninterrupted roll leaves, taken once.
const std::string& referenceTree() {
  static const std::string tree = [] {
    const Staged once;
    const LauncherRun run = once.run(true, true);
    EXPECT_EQ(run.out, once.readConfLine() + "update dir at path " + once.printed() +
                           "\nupdate directory deleted " + once.printed() + "\n" + once.launched());
    EXPECT_FALSE(exists(once.update));
    return describeTree(once.base);
  }();
  return tree;
}

// Polls until `ready()` holds or the child has ended; true when it held first.
bool waitUntil(const RunningChild& child, const std::function<bool()>& ready) {
  for (;;) {
    if (ready()) return true;
    if (child.waitFor(1)) return ready();
  }
}

// The next start after the kill: it finishes the roll, and Java starts.
void expectNextStartConverges(const Staged& app) {
  const LauncherRun next = app.run(true, true);
  EXPECT_EQ(next.exitCode, kJavaStatus) << next.out;
  EXPECT_TRUE(next.javaRan);
  EXPECT_FALSE(exists(app.update));
  EXPECT_EQ(describeTree(app.base), referenceTree());
}

TEST(UpdateCrash, EveryMomentOfAKilledRollConvergesOnTheNextStart) {
  ASSERT_FALSE(referenceTree().empty());
  struct Case {
    const char* moment;
    std::function<bool(const Staged&)> reached;
    /// What must still hold after the kill for the case to show its moment: each leaves the
    /// roll some dozen files of work, so that a kill right after the moment lands in time.
    std::function<bool(const Staged&)> premise;
  };
  const Case cases[] = {
      // The read-only file is the first one copied; once its copy is read-only, its copy is
      // done, and a copy onto it is refused from then on.
      {"right after a read-only file",
       [](const Staged& a) { return isReadOnly(a.base + "\\!readonly.cfg"); },
       [](const Staged& a) { return !exists(a.base + "\\d1\\f048"); }},
      {"a quarter into the copy", [](const Staged& a) { return exists(a.base + "\\d0\\f049"); },
       [](const Staged& a) { return !exists(a.base + "\\d2\\f000"); }},
      {"halfway through a directory", [](const Staged& a) { return exists(a.base + "\\d2\\f025"); },
       [](const Staged& a) { return !exists(a.base + "\\d3\\f000"); }},
      {"near the end of the copy", [](const Staged& a) { return exists(a.base + "\\d3\\f030"); },
       [](const Staged& a) { return exists(a.update + "\\!readonly.cfg"); }},
      // The removal goes in the copy's order: the read-only file first, then d0 to d3.
      {"as the removal begins",
       [](const Staged& a) { return !exists(a.update + "\\!readonly.cfg"); },
       [](const Staged& a) { return exists(a.update + "\\d1"); }},
      {"midway through the removal", [](const Staged& a) { return !exists(a.update + "\\d1"); },
       [](const Staged& a) { return exists(a.update + "\\d3"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    const Staged app;
    const std::unique_ptr<RunningChild> launcher = app.start(true, true);
    const bool reached = waitUntil(*launcher, [&] { return c.reached(app); });
    const bool killed = launcher->terminate();
    ASSERT_TRUE(reached);
    ASSERT_TRUE(killed);
    ASSERT_TRUE(c.premise(app));
    expectNextStartConverges(app);
  }
}

}  // namespace
}  // namespace tovra::testing
