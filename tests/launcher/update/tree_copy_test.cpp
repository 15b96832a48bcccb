// The tree copy's decisions over the in-memory file system: what Wine cannot show (links and
// junctions that lead into the source, names no Windows file system lists), the walk's order
// and the paths it joins.
#include "launcher/update/tree_copy.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/windows_path.h"
#include "launcher/update/entry_name.h"
#include "tests/support/memory_file_system.h"

namespace tovra {
namespace {

using testing::MemoryFileSystem;
using Names = std::vector<std::string>;

constexpr std::string_view kInside = "destination is inside the source";

// The destination of every file copy, in order.
Names copies(const MemoryFileSystem& fs) {
  Names out;
  for (const std::string& call : fs.calls) {
    if (call.starts_with("create ")) out.push_back(call.substr(7));
  }
  return out;
}

TEST(TreeCopy, WalksDepthFirstInByteOrderAndJoinsCleanPaths) {
  struct Case {
    const char* dst;
    Names expected;
  };
  // The top's joins are cleaned ("." and a root); the levels below grow by "\name".
  const Case cases[] = {
      {"C:\\out\\",
       {"C:\\out\\B.txt", "C:\\out\\Z\\deep\\in.txt", "C:\\out\\Z\\z.txt", "C:\\out\\_x",
        "C:\\out\\a.txt"}},
      {"", {"B.txt", "Z\\deep\\in.txt", "Z\\z.txt", "_x", "a.txt"}},
      {"D:/", {"D:\\B.txt", "D:\\Z\\deep\\in.txt", "D:\\Z\\z.txt", "D:\\_x", "D:\\a.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dst);
    MemoryFileSystem fs;
    fs.addDirectory("D:\\");
    fs.addFile("C:\\src\\a.txt", "a");
    fs.addFile("C:\\src\\B.txt", "b");
    fs.addFile("C:\\src\\_x", "x");
    fs.addFile("C:\\src\\Z\\deep\\in.txt", "in");
    fs.addFile("C:\\src\\Z\\z.txt", "z");
    fs.addLink("C:\\src\\link", "C:\\elsewhere", true);
    const Error error = CopyDir(fs, "C:\\src", c.dst);
    EXPECT_FALSE(error) << error.text();
    EXPECT_EQ(copies(fs), c.expected);
  }
}

TEST(TreeCopy, RefusesEveryDestinationThatResolvesIntoTheSource) {
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> arrange;
    std::string src;
    std::string dst;
    Names copies;  // made before the refusal
  };
  const Case cases[] = {
      {"the destination is a link to the source",
       [](MemoryFileSystem& f) { f.addLink("C:\\out", "C:\\base\\update", true); },
       "C:\\base\\update",
       "C:\\out",
       {}},
      {"a missing destination below a junction into the source",
       [](MemoryFileSystem& f) {
         f.addLink("C:\\j", "C:\\base\\update\\lib", true, kReparseTagMountPoint);
       },
       "C:\\base\\update",
       "C:\\j\\new\\deeper",
       {}},
      {"the source is a link to the destination's parent",
       [](MemoryFileSystem& f) {
         f.erase("C:\\base\\update");
         f.addLink("C:\\base\\update", "C:\\", true);
       },
       "C:\\base\\update",
       "C:\\base",
       {}},
      {"a destination directory below the top is a junction into the source",
       [](MemoryFileSystem& f) {
         f.addLink("C:\\base\\lib", "C:\\base\\update", true, kReparseTagMountPoint);
       },
       "C:\\base\\update",
       "C:\\base",
       {"C:\\base\\a.txt"}},
      {"the staged tree holds its own update directory",
       [](MemoryFileSystem& f) { f.addFile("C:\\base\\update\\update\\b.txt", "b"); },
       "C:\\base\\update",
       "C:\\base",
       {"C:\\base\\a.txt", "C:\\base\\lib\\x.jar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.addFile("C:\\base\\update\\a.txt", "a");
    fs.addFile("C:\\base\\update\\lib\\x.jar", "x");
    c.arrange(fs);
    EXPECT_EQ(CopyDir(fs, c.src, c.dst).text(), kInside);
    EXPECT_EQ(copies(fs), c.copies);
    // Nothing was made inside the source.
    const std::string source = fs.location(c.src).value();
    for (const std::string& call : Names(fs.calls)) {
      if (!call.starts_with("mkdir ")) continue;
      EXPECT_FALSE(isSameOrInside(fs.location(call.substr(6)).value(), source)) << call;
    }
  }
}

TEST(TreeCopy, CopiesASourceReachedThroughALinkAndADestinationLinkedElsewhere) {
  MemoryFileSystem fs;
  fs.addDirectory("C:\\base");
  fs.addFile("C:\\staging\\a.txt", "a");
  fs.addFile("C:\\staging\\lib\\x.jar", "x");
  fs.addLink("C:\\base\\update", "C:\\staging", true);
  fs.addDirectory("C:\\shared");
  fs.addLink("C:\\base\\lib", "C:\\shared", true, kReparseTagMountPoint);
  const Error error = CopyDir(fs, "C:\\base\\update", "C:\\base");
  EXPECT_FALSE(error) << error.text();
  EXPECT_EQ(fs.bytesOf("C:\\base\\a.txt"), "a");
  EXPECT_EQ(fs.bytesOf("C:\\shared\\x.jar"), "x");
}

TEST(TreeCopy, RefusesANameThatIsNotOnePlainElementBeforeTouchingIt) {
  // Names no NTFS volume lists, but other file systems and network shares may.
  const char* const names[] = {"..\\..\\victim", "a/b", "..", "nul.jar", "start.ini.", "CONIN$"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    MemoryFileSystem fs;
    fs.addFile("C:\\victim\\precious", "precious");
    fs.addFile("C:\\src\\sub\\!first", "first");
    fs.addFile("C:\\src\\sub\\~last", "last");
    fs.addListedName("C:\\src\\sub", name);
    EXPECT_EQ(CopyDir(fs, "C:\\src", "C:\\dst").text(),
              checkEntryName("C:\\src\\sub", name).text());
    EXPECT_EQ(copies(fs), (Names{"C:\\dst\\sub\\!first"}));
    EXPECT_EQ(fs.bytesOf("C:\\victim\\precious"), "precious");
  }
}

}  // namespace
}  // namespace tovra
