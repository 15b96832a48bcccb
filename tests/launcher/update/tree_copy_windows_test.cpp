// CopyDir on real trees: the merge, the order, the failures and the refusal of a copy into
// itself.
#include <gtest/gtest.h>

#include "base/long_path.h"
#include "launcher/update/entry_name.h"
#include "launcher/update/tree_copy.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
#include "tests/support/temp_tree.h"

namespace tovra {
namespace {

// The system itself, which these tests run against.
win32::Win32FileSystem files;

using testing::CurrentDirectory;
using testing::TempDir;
using win32::systemMessage;

void makeTree(const TempDir& dir,
              std::initializer_list<std::pair<const char*, const char*>> items) {
  for (const auto& [path, content] : items) {
    if (content == nullptr) {
      ASSERT_TRUE(testing::makeDirectory(dir / path)) << path;
    } else {
      ASSERT_TRUE(testing::writeFile(dir / path, content)) << path;
    }
  }
}

TEST(CopyDir, MergesTheTreeIntoAnExistingDestination) {
  TempDir dir;
  makeTree(dir, {{"src", nullptr},
                 {"src\\a.txt", "new a"},
                 {"src\\sub", nullptr},
                 {"src\\sub\\b.txt", "new b"},
                 {"src\\sub\\deeper", nullptr},
                 {"src\\sub\\deeper\\c.txt", ""},
                 {"src\\empty", nullptr},
                 {"dst", nullptr},
                 {"dst\\a.txt", "an older and longer a"},
                 {"dst\\keep.txt", "keep"},
                 {"dst\\sub", nullptr},
                 {"dst\\sub\\keep.txt", "keep too"}});

  ASSERT_FALSE(CopyDir(files, dir / "src", dir / "dst"));
  EXPECT_EQ(testing::readFile(dir / "dst\\a.txt"), "new a");
  EXPECT_EQ(testing::readFile(dir / "dst\\sub\\b.txt"), "new b");
  EXPECT_EQ(testing::readFile(dir / "dst\\sub\\deeper\\c.txt"), "");
  EXPECT_TRUE(testing::isDirectory(dir / "dst\\empty"));
  // Nothing in the destination is removed.
  EXPECT_EQ(testing::readFile(dir / "dst\\keep.txt"), "keep");
  EXPECT_EQ(testing::readFile(dir / "dst\\sub\\keep.txt"), "keep too");
  // The source is left as it was.
  EXPECT_EQ(testing::readFile(dir / "src\\a.txt"), "new a");
}

TEST(CopyDir, MakesAMissingDestinationWithAllItsParents) {
  TempDir dir;
  makeTree(dir, {{"src", nullptr}, {"src\\f.txt", "f"}, {"empty", nullptr}});
  ASSERT_FALSE(CopyDir(files, dir / "src", dir.path() + "/x/y//z/"));
  EXPECT_EQ(testing::readFile(dir / "x\\y\\z\\f.txt"), "f");

  ASSERT_FALSE(CopyDir(files, dir / "empty", dir / "p\\q"));
  EXPECT_TRUE(testing::isDirectory(dir / "p\\q"));
}

TEST(CopyDir, CopiesTheSourceIntoTheDirectoryHoldingIt) {
  // The update roll's shape: the staged update lies inside the base directory.
  TempDir dir;
  makeTree(dir, {{"update", nullptr},
                 {"update\\app.jar", "v2"},
                 {"update\\lib", nullptr},
                 {"update\\lib\\x.jar", "x2"},
                 {"app.jar", "v1"}});
  ASSERT_FALSE(CopyDir(files, dir.path() + "/update", dir.path()));
  EXPECT_EQ(testing::readFile(dir / "app.jar"), "v2");
  EXPECT_EQ(testing::readFile(dir / "lib\\x.jar"), "x2");
  EXPECT_EQ(testing::readFile(dir / "update\\app.jar"), "v2");
}

TEST(CopyDir, CopiesIntoTheCurrentDirectoryForAnEmptyDestination) {
  TempDir dir;
  makeTree(dir, {{"base", nullptr}, {"src", nullptr}, {"src\\f.txt", "f"}});
  const CurrentDirectory inBase(dir / "base");
  ASSERT_FALSE(CopyDir(files, dir / "src", ""));
  EXPECT_EQ(testing::readFile(dir / "base\\f.txt"), "f");
}

TEST(CopyDir, StopsAtTheFirstFailureInByteOrder) {
  TempDir dir;
  // Visited as B.txt, Z, _x, a.txt; the destination's directory _x stops the copy there.
  makeTree(dir, {{"src", nullptr},
                 {"src\\a.txt", "a"},
                 {"src\\B.txt", "b"},
                 {"src\\_x", "x"},
                 {"src\\Z", nullptr},
                 {"src\\Z\\inner.txt", "inner"},
                 {"dst", nullptr},
                 {"dst\\_x", nullptr}});
  EXPECT_EQ(CopyDir(files, dir / "src", dir / "dst").text(),
            "open " + (dir / "dst\\_x") + ": is a directory");
  EXPECT_EQ(testing::readFile(dir / "dst\\B.txt"), "b");
  EXPECT_EQ(testing::readFile(dir / "dst\\Z\\inner.txt"), "inner");
  EXPECT_FALSE(testing::exists(dir / "dst\\a.txt"));
}

TEST(CopyDir, ReportsFailuresWithTheCleanedPaths) {
  TempDir dir;
  makeTree(dir, {{"src", nullptr},
                 {"src\\sub", nullptr},
                 {"src\\sub\\f.txt", "f"},
                 {"file.txt", "x"},
                 {"blocked", nullptr},
                 {"blocked\\sub", "a file where a directory should go"}});
  const std::string slashed = dir.path() + "/./missing/";
  struct Case {
    const char* what;
    std::string src;
    std::string dst;
    std::string expected;
  };
  const Case cases[] = {
      {"missing source, written with slashes", slashed, dir / "out1",
       "CreateFile " + (dir / "missing") + ": " + systemMessage(2)},
      {"source below a missing directory", dir / "none\\src", dir / "out2",
       "CreateFile " + (dir / "none\\src") + ": " + systemMessage(3)},
      {"source is a file", dir / "file.txt", dir / "out3", "source is not a directory"},
      {"a file where a subdirectory goes", dir / "src", dir / "blocked",
       "mkdir " + (dir / "blocked\\sub") + ": " + systemMessage(3)},
      {"a file where the destination goes", dir / "src", dir.path() + "/file.txt/",
       "mkdir " + (dir / "file.txt") + ": " + systemMessage(3)},
      {"a file above the destination", dir / "src", dir / "file.txt\\deeper",
       "mkdir " + (dir / "file.txt") + ": " + systemMessage(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CopyDir(files, c.src, c.dst).text(), c.expected);
  }
  for (const char* made : {"out1", "out2", "out3"}) EXPECT_FALSE(testing::exists(dir / made));
  EXPECT_EQ(testing::readFile(dir / "file.txt"), "x");
}

TEST(CopyDir, RefusesADestinationInsideTheSource) {
  TempDir dir;
  makeTree(dir, {{"app", nullptr}, {"app\\f.txt", "f"}, {"app\\sub", nullptr}});
  const CurrentDirectory inTemp(dir.path());
  const std::string inside[] = {
      dir / "app",
      dir.path() + "/app/",
      dir / "APP",
      dir / "app\\sub",
      dir / "App\\new\\deeper",
      dir / "other\\..\\app\\x",
      "app\\x",  // relative to the current directory, still inside
      "app",
  };
  for (const std::string& dst : inside) {
    SCOPED_TRACE(dst);
    EXPECT_EQ(CopyDir(files, dir / "app", dst).text(), "destination is inside the source");
    EXPECT_EQ(CopyDir(files, "app", dst).text(), "destination is inside the source");
  }
  EXPECT_FALSE(testing::exists(dir / "app\\new"));
  EXPECT_FALSE(testing::exists(dir / "app\\x"));
  // A name that merely starts like the source is elsewhere.
  EXPECT_FALSE(CopyDir(files, dir / "app", dir / "application"));
  EXPECT_EQ(testing::readFile(dir / "application\\f.txt"), "f");
}

TEST(CopyDir, CopiesTreesBeyondTheShortPathLimit) {
  TempDir dir;
  std::string deep = dir / "src";
  ASSERT_TRUE(testing::makeDirectory(deep));
  while (deep.size() < 300) {
    deep += "\\" + std::string(45, 'l');
    ASSERT_TRUE(testing::makeDirectory(deep));
  }
  ASSERT_TRUE(testing::writeFile(deep + "\\leaf.txt", "leaf"));
  const std::string relative = deep.substr((dir / "src").size());
  ASSERT_FALSE(CopyDir(files, dir / "src", dir / "dst"));
  EXPECT_EQ(testing::readFile(dir / "dst" + relative + "\\leaf.txt"), "leaf");
}

// A directory below `dir` whose path is at least `length` bytes long.
std::string deepDirectory(const TempDir& dir, size_t length) {
  std::string deep = dir.path();
  while (deep.size() < length) {
    deep += "\\" + std::string(40, 'd');
    EXPECT_TRUE(testing::makeDirectory(deep));
  }
  return deep;
}

TEST(CopyDir, RefusesNamesWindowsWouldReinterpretAtAnyPathLength) {
  // Names a volume can hold, made through the extended-length form, that the ordinary form
  // takes for a device or strips of a trailing dot or blank.
  const char* const names[] = {"nul.jar", "CON", "COM1.log", "CON .txt", "start.ini.", "trail "};
  for (const size_t length : {size_t{0}, kLongPathThreshold}) {
    for (const char* name : names) {
      SCOPED_TRACE(std::string(name) + (length == 0 ? " in a short path" : " in a long path"));
      TempDir dir;
      const std::string base = deepDirectory(dir, length);
      const std::string src = base + "\\src";
      const std::string dst = base + "\\dst";
      ASSERT_TRUE(testing::makeDirectory(src));
      ASSERT_TRUE(testing::writeFile(src + "\\!first", "first"));
      ASSERT_TRUE(testing::writeFile(src + "\\" + name, "refused"));
      ASSERT_TRUE(testing::writeFile(src + "\\~last", "last"));
      // What the ordinary form would have written over.
      ASSERT_TRUE(testing::makeDirectory(dst));
      ASSERT_TRUE(testing::writeFile(dst + "\\start.ini", "keep"));
      ASSERT_TRUE(testing::writeFile(dst + "\\trail", "keep"));

      EXPECT_EQ(CopyDir(files, src, dst).text(), checkEntryName(src, name).text());
      EXPECT_EQ(testing::readFile(dst + "\\!first"), "first");
      EXPECT_FALSE(testing::exists(dst + "\\" + name));
      EXPECT_FALSE(testing::exists(dst + "\\~last"));
      EXPECT_EQ(testing::readFile(dst + "\\start.ini"), "keep");
      EXPECT_EQ(testing::readFile(dst + "\\trail"), "keep");
    }
  }
}

TEST(CopyDir, RefusesADestinationFileThatIsItsSourceUnderAnotherName) {
  TempDir dir;
  makeTree(dir, {{"src", nullptr},
                 {"src\\a.txt", "a"},
                 {"src\\b.txt", "precious"},
                 {"src\\c.txt", "c"},
                 {"dst", nullptr},
                 {"dst\\a.txt", "old a"}});
  if (!CreateHardLinkW(win32::toWide(dir / "dst\\b.txt").c_str(),
                       win32::toWide(dir / "src\\b.txt").c_str(), nullptr)) {
    GTEST_SKIP() << "no hard links here";
  }
  EXPECT_EQ(CopyDir(files, dir / "src", dir / "dst").text(),
            "open " + (dir / "dst\\b.txt") + ": same file as the source");
  EXPECT_EQ(testing::readFile(dir / "src\\b.txt"), "precious");
  EXPECT_EQ(testing::readFile(dir / "dst\\a.txt"), "a");
  EXPECT_FALSE(testing::exists(dir / "dst\\c.txt"));
}

}  // namespace
}  // namespace tovra
