// The tree removal over the in-memory file system: what Wine cannot show (links, and a
// read-only directory refusing its deletion), what happens when items vanish meanwhile, and
// each failure with its word and path.
#include "launcher/update/tree_removal.h"

#include <gtest/gtest.h>

#include <functional>

#include "launcher/update/entry_name.h"
#include "tests/support/memory_file_system.h"

namespace tovra {
namespace {

using testing::MemoryFileSystem;
using testing::Step;
using Names = std::vector<std::string>;

// The calls that change the tree, in order.
Names changes(const MemoryFileSystem& fs) {
  Names out;
  for (const std::string& call : fs.calls) {
    if (call.starts_with("delete ") || call.starts_with("rmdir ") || call.starts_with("setattr ") ||
        call.starts_with("unlink ")) {
      out.push_back(call);
    }
  }
  return out;
}

TEST(TreeRemoval, AReadOnlyDirectoryIsDeletedOnceItsAttributeIsCleared) {
  MemoryFileSystem fs;
  fs.addDirectory("C:\\u", kAttributeReadOnly);
  fs.addDirectory("C:\\u\\d", kAttributeReadOnly);
  const Error error = removeTree(fs, "C:\\u");
  EXPECT_FALSE(error) << error.text();
  EXPECT_EQ(changes(fs), (Names{"rmdir C:\\u\\d", "setattr C:\\u\\d", "rmdir C:\\u\\d",
                                "rmdir C:\\u", "setattr C:\\u", "rmdir C:\\u"}));
}

TEST(TreeRemoval, AccessDeniedIsTriedOnceMoreAndThenReported) {
  MemoryFileSystem fs;
  fs.addDirectory("C:\\u");
  fs.fail("C:\\u", Step::kDeleteDirectory, kErrorAccessDenied);
  EXPECT_EQ(removeTree(fs, "C:\\u").text(), "remove C:\\u: system message #5");
  EXPECT_EQ(changes(fs), (Names{"rmdir C:\\u", "rmdir C:\\u"}));
}

TEST(TreeRemoval, LinksAreDeletedAndNeverFollowed) {
  MemoryFileSystem fs;
  fs.addFile("C:\\outside\\keep");
  fs.addLink("C:\\u\\to-dir", "C:\\outside", true);
  fs.addLink("C:\\u\\to-file", "C:\\outside\\keep", false);
  const Error error = removeTree(fs, "C:\\u");
  EXPECT_FALSE(error) << error.text();
  EXPECT_EQ(fs.tree("C:\\outside"), "keep = \n");
  // Each goes as itself, whatever it leads to.
  EXPECT_EQ(changes(fs), (Names{"unlink C:\\u\\to-dir", "unlink C:\\u\\to-file", "rmdir C:\\u"}));
}

TEST(TreeRemoval, AnUpdateDirectoryThatIsALinkLosesTheLinkAlone) {
  MemoryFileSystem fs;
  fs.addFile("C:\\outside\\keep");
  fs.addLink("C:\\u", "C:\\outside", true);
  const Error error = removeTree(fs, "C:\\u");
  EXPECT_FALSE(error) << error.text();
  EXPECT_EQ(fs.tree("C:\\outside"), "keep = \n");
  EXPECT_EQ(changes(fs), (Names{"unlink C:\\u"}));
}

// Whatever an entry resolves to outside the tree stays as it was: a reparse point whose tag
// makes no link but leads elsewhere is deleted itself and never entered, and a Unix link, which
// Wine lets no one delete as itself (its deletions reach the target), is refused and reported.
TEST(TreeRemoval, NothingAnEntryResolvesToOutsideIsTouched) {
  constexpr uint32_t kOtherTag = 0x80000013;  // IO_REPARSE_TAG_DEDUP
  const std::string notSupported = "system message #50";
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> stage;
    std::string error;       // empty: success
    std::string updateLeft;  // what stays of C:\app\update
  };
  const Case cases[] = {
      {"a directory of another tag leading outside",
       [](MemoryFileSystem& fs) {
         fs.addLink("C:\\app\\update\\ext", "C:\\outside", true, kOtherTag);
       },
       "", "(no directory)"},
      {"the update directory itself of another tag leading outside",
       [](MemoryFileSystem& fs) { fs.addLink("C:\\app\\update", "C:\\outside", true, kOtherTag); },
       "", "(no directory)"},
      {"a directory leading back up the tree",
       [](MemoryFileSystem& fs) {
         fs.addDirectory("C:\\app\\update\\d");
         fs.addLink("C:\\app\\update\\d\\up", "C:\\app\\update", true, kOtherTag);
       },
       "", "(no directory)"},
      {"a Unix link to a directory",
       [](MemoryFileSystem& fs) { fs.addUnixLink("C:\\app\\update\\ext", "C:\\outside", true); },
       "remove C:\\app\\update\\ext: " + notSupported, "ext -> C:\\outside\n"},
      {"a Unix link to a file",
       [](MemoryFileSystem& fs) {
         fs.addUnixLink("C:\\app\\update\\keep.txt", "C:\\outside\\keep.txt", false);
       },
       "remove C:\\app\\update\\keep.txt: " + notSupported, "keep.txt -> C:\\outside\\keep.txt\n"},
      {"the update directory itself a Unix link",
       [](MemoryFileSystem& fs) { fs.addUnixLink("C:\\app\\update", "C:\\outside", true); },
       "remove C:\\app\\update: " + notSupported, "keep.txt = k [R]\nsub/\n  f = f\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.addFile("C:\\outside\\keep.txt", "k", kAttributeReadOnly);
    fs.addFile("C:\\outside\\sub\\f", "f");
    fs.addFile("C:\\app\\update\\new.txt", "n");
    c.stage(fs);
    const std::string outside = fs.tree("C:\\outside");
    EXPECT_EQ(removeTree(fs, "C:\\app\\update").text(), c.error);
    EXPECT_EQ(fs.tree("C:\\outside"), outside);
    EXPECT_EQ(fs.tree("C:\\app\\update"), c.updateLeft);
    for (const std::string& call : changes(fs)) {
      EXPECT_EQ(call.find("outside"), std::string::npos) << call;
    }
  }
}

TEST(TreeRemoval, ItemsThatVanishMeanwhileCountAsRemoved) {
  struct Case {
    const char* name;
    std::string vanishBefore;  // the call before which another process removes things
    std::string vanishing;     // the path removed, with everything below it
    WindowsCode fileError;     // how deleting u\a fails while it is there
  };
  const Case cases[] = {
      {"a held file taken before its deletion", "delete C:\\u\\a", "C:\\u\\a",
       kErrorSharingViolation},
      {"a directory taken before its listing", "list C:\\u\\d", "C:\\u\\d", {}},
      // An entry failed, but the path is gone at the end: that is success.
      {"the whole directory taken before its deletion", "rmdir C:\\u", "C:\\u",
       kErrorSharingViolation},
      {"the whole tree taken before anything", "attributes C:\\u", "C:\\u", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.addFile("C:\\u\\a");
    fs.addFile("C:\\u\\d\\x");
    if (c.fileError) fs.fail("C:\\u\\a", Step::kDeleteFile, c.fileError);
    bool vanished = false;
    fs.meanwhile = [&](const std::string& call) {
      if (vanished || call != c.vanishBefore) return;
      vanished = true;
      fs.erase(c.vanishing);
    };
    const Error error = removeTree(fs, "C:\\u");
    EXPECT_TRUE(vanished);
    EXPECT_FALSE(error) << error.text();
    EXPECT_FALSE(fs.exists("C:\\u"));
  }
}

TEST(TreeRemoval, TheFirstEntryFailureOutranksTheDirectorysOwn) {
  MemoryFileSystem fs;
  fs.addFile("C:\\u\\a\\held");
  fs.addFile("C:\\u\\b");
  fs.addFile("C:\\u\\c");
  fs.fail("C:\\u\\a\\held", Step::kDeleteFile, kErrorSharingViolation);
  fs.fail("C:\\u\\b", Step::kDeleteFile, kErrorSharingViolation);
  EXPECT_EQ(removeTree(fs, "C:\\u").text(), "remove C:\\u\\a\\held: system message #32");
  EXPECT_EQ(fs.tree("C:\\u"), "a/\n  held = \nb = \n");
}

TEST(TreeRemoval, ANameThatIsNotOnePlainElementIsLeftAloneAndReported) {
  MemoryFileSystem fs;
  fs.addFile("C:\\outside\\keep");
  fs.addFile("C:\\u\\a");
  fs.addFile("C:\\u\\d\\z");
  fs.addListedName("C:\\u", "..\\outside");
  fs.addListedName("C:\\u", "nul.jar");
  fs.addListedName("C:\\u\\d", "start.ini.");
  const Error error = removeTree(fs, "C:\\u");
  // Every other entry is removed; the first refusal in listing order is the one reported.
  EXPECT_EQ(error.text(), checkEntryName("C:\\u", "..\\outside").text());
  EXPECT_EQ(fs.tree("C:\\u"), "d/\n");
  EXPECT_EQ(fs.tree("C:\\outside"), "keep = \n");
  for (const std::string& call : fs.calls) {
    EXPECT_EQ(call.find("outside"), std::string::npos) << call;
    EXPECT_EQ(call.find("nul.jar"), std::string::npos) << call;
    EXPECT_EQ(call.find("start.ini"), std::string::npos) << call;
  }
}

TEST(TreeRemoval, DeletesLinksAsThemselvesAndReadOnlyItemsToo) {
  MemoryFileSystem fs;
  fs.addFile("C:\\outside\\keep.txt", "k");
  fs.addFile("C:\\u\\ro.txt", "r", kAttributeReadOnly);
  fs.addDirectory("C:\\u\\rodir", kAttributeReadOnly);
  fs.addFile("C:\\u\\rodir\\f", "f");
  fs.addLink("C:\\u\\dirlink", "C:\\outside", true);
  fs.addLink("C:\\u\\junction", "C:\\outside", true, kReparseTagMountPoint);
  fs.addLink("C:\\u\\filelink", "C:\\outside\\keep.txt", false);
  const Error removed = removeTree(fs, "C:\\u");
  EXPECT_FALSE(removed) << removed.text();
  EXPECT_FALSE(fs.exists("C:\\u"));
  EXPECT_EQ(fs.tree("C:\\outside"), "keep.txt = k\n");
}

TEST(TreeRemoval, RemovesWhatIsNotADirectoryAsOneItem) {
  for (const bool isLink : {false, true}) {
    SCOPED_TRACE(isLink);
    MemoryFileSystem fs;
    fs.addFile("C:\\outside\\keep.txt", "k");
    if (isLink) {
      fs.addLink("C:\\app\\update", "C:\\outside", true);
    } else {
      fs.addFile("C:\\app\\update", "x", kAttributeReadOnly);
    }
    EXPECT_FALSE(removeTree(fs, "C:\\app\\update"));
    EXPECT_FALSE(fs.exists("C:\\app\\update"));
    EXPECT_EQ(fs.tree("C:\\outside"), "keep.txt = k\n");
  }
  MemoryFileSystem fs;
  EXPECT_FALSE(removeTree(fs, "C:\\nothing\\here"));
}

TEST(TreeRemoval, NamesTheListingAndThePathItCannotHandOver) {
  MemoryFileSystem unlisted;
  unlisted.addFile("C:\\u\\a");
  unlisted.fail("C:\\u", Step::kListOpen, kErrorAccessDenied);
  EXPECT_EQ(removeTree(unlisted, "C:\\u").text(), "open C:\\u: system message #5");

  MemoryFileSystem zero;
  EXPECT_EQ(removeTree(zero, std::string("C:\\a\0b", 6)).text(),
            std::string("remove C:\\a\0b: invalid argument", 31));
}

// The same tree gives the same result at any path length: a device name is refused, never
// opened, and the rest is removed.
TEST(TreeRemoval, LeavesADeviceNameAloneAtAnyLength) {
  for (const size_t length : {size_t{10}, size_t{300}}) {
    SCOPED_TRACE(length);
    MemoryFileSystem fs;
    std::string root = "C:\\";
    while (root.size() < length) root += "long-directory\\";
    root += "update";
    fs.addFile(root + "\\a.txt");
    fs.addFile(root + "\\CONIN$");
    EXPECT_EQ(removeTree(fs, root).text(),
              "readdir " + root + ": name \"CONIN$\" is a reserved device name");
    EXPECT_FALSE(fs.exists(root + "\\a.txt"));
  }
}

}  // namespace
}  // namespace tovra
