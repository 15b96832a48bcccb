// The rules applied to what a file system reports, over the in-memory file system, and the
// Windows behaviour the in-memory file system must show for them to mean anything.
#include "base/file_system.h"

#include <gtest/gtest.h>

#include "tests/support/memory_file_system.h"

namespace tovra {
namespace {

using testing::MemoryFileSystem;
using testing::Step;

TEST(MemoryFileSystem, FollowsWindowsPathRules) {
  MemoryFileSystem fs;
  fs.addFile("C:\\App\\Lib\\a.jar", "jar");
  fs.addLink("C:\\app\\current", "C:\\App\\Lib", true, kReparseTagMountPoint);
  struct Case {
    const char* path;
    bool exists;
  };
  for (const Case& c :
       {Case{"c:/app/lib/A.JAR", true}, Case{"C:\\app\\x\\..\\lib\\a.jar", true},
        Case{"\\\\?\\C:\\App\\Lib\\a.jar", true}, Case{"C:\\app\\current\\a.jar", true},
        Case{"C:\\app\\lib\\b.jar", false}, Case{"..\\App\\Lib\\a.jar", true}}) {
    SCOPED_TRACE(c.path);
    const StatusQuery query = fs.status(c.path);
    EXPECT_EQ(query.status.has_value(), c.exists);
  }
  // What Windows answers for a missing item and for a missing directory on the way.
  EXPECT_EQ(fs.status("C:\\app\\lib\\b.jar").errorCode, kErrorFileNotFound);
  EXPECT_EQ(fs.status("C:\\app\\none\\b.jar").errorCode, kErrorPathNotFound);
  EXPECT_EQ(fs.status("C:\\app\\lib\\a.jar\\x").errorCode, kErrorPathNotFound);
  EXPECT_EQ(fs.status("C:\\app\\lib\\b.jar").step, "CreateFile");
  // A device name stands in every directory, and a missing directory is missing all the same.
  EXPECT_EQ(fs.status("C:\\nowhere\\NUL").errorCode, kErrorPathNotFound);
  for (const char* device : {"C:\\app\\NUL.txt", "C:\\app\\conin$", "CONOUT$"}) {
    SCOPED_TRACE(device);
    const StatusQuery query = fs.status(device);
    ASSERT_TRUE(query.status.has_value());
    EXPECT_FALSE(query.status->isDirectory);
  }
  EXPECT_EQ(fs.location("c:\\APP\\current\\new\\x"), "C:\\APP\\LIB\\NEW\\X");
}

TEST(MemoryFileSystem, RefusesWhatWindowsRefuses) {
  MemoryFileSystem fs;
  fs.addFile("C:\\d\\ro", "x", kAttributeReadOnly);
  fs.addFile("C:\\d\\hidden", "x", kAttributeHidden);
  fs.addFile("C:\\d\\system", "x", kAttributeSystem);
  fs.addDirectory("C:\\d\\sub");
  fs.addFile("C:\\d\\sub\\f");
  fs.addDirectory("C:\\d\\rodir", kAttributeReadOnly);
  struct Case {
    const char* what;
    uint32_t code;
    uint32_t expected;
  };
  const Case cases[] = {
      {"create read-only", fs.createForWriting("C:\\d\\ro").code, kErrorAccessDenied},
      {"create hidden", fs.createForWriting("C:\\d\\hidden").code, kErrorAccessDenied},
      {"create system", fs.createForWriting("C:\\d\\system").code, kErrorAccessDenied},
      {"create a directory", fs.createForWriting("C:\\d\\sub").code, kErrorAccessDenied},
      {"create in a missing directory", fs.createForWriting("C:\\no\\f").code, kErrorPathNotFound},
      {"open missing", fs.openForReading("C:\\d\\none").code, kErrorFileNotFound},
      {"delete read-only", fs.deleteFile("C:\\d\\ro"), kErrorAccessDenied},
      {"delete a directory as a file", fs.deleteFile("C:\\d\\sub"), kErrorAccessDenied},
      {"remove a full directory", fs.deleteDirectory("C:\\d\\sub"), kErrorDirNotEmpty},
      {"remove a read-only directory", fs.deleteDirectory("C:\\d\\rodir"), kErrorAccessDenied},
      {"make an existing directory", fs.makeDirectory("C:\\d\\sub"), 183},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.code, c.expected);
  }
  // An open file cannot be deleted: the copy shares it for reading and writing only.
  auto held = fs.openForReading("C:\\d\\sub\\f");
  ASSERT_TRUE(held.ok());
  EXPECT_EQ(fs.deleteFile("C:\\d\\sub\\f"), kErrorSharingViolation);
  held.value.reset();
  EXPECT_EQ(fs.deleteFile("C:\\d\\sub\\f"), 0u);
}

TEST(MemoryFileSystem, LinksAreDeletedAsThemselves) {
  MemoryFileSystem fs;
  fs.addFile("C:\\outside\\keep", "k");
  fs.addLink("C:\\u\\dirlink", "C:\\outside", true);
  fs.addLink("C:\\u\\filelink", "C:\\outside\\keep", false);
  EXPECT_EQ(fs.deleteFile("C:\\u\\dirlink"), kErrorAccessDenied);
  EXPECT_EQ(fs.deleteDirectory("C:\\u\\dirlink"), 0u);
  EXPECT_EQ(fs.deleteFile("C:\\u\\filelink"), 0u);
  EXPECT_EQ(fs.bytesOf("C:\\outside\\keep"), "k");
}

TEST(ListSorted, ClassifiesAndOrdersByUtf8Bytes) {
  MemoryFileSystem fs;
  for (const char* name : {"a.txt", "B.txt", "_x", "Z"}) fs.addFile(std::string("C:\\s\\") + name);
  fs.addDirectory("C:\\s\\dir");
  fs.addLink("C:\\s\\link", "C:\\elsewhere", true);
  fs.addLink("C:\\s\\other", "", true, 0x80000017);  // a tag that makes no link
  const Result<std::vector<DirectoryEntry>> entries = listSorted(fs, "C:\\s");
  ASSERT_TRUE(entries.ok()) << entries.error().text();
  std::string seen;
  for (const DirectoryEntry& entry : entries.value()) {
    seen += entry.name + (entry.isLink ? "@" : entry.isDirectory ? "/" : "") + " ";
  }
  EXPECT_EQ(seen, "B.txt Z _x a.txt dir/ link@ other/ ");

  // Each of the listing's steps names itself.
  for (const auto& [step, word] :
       {std::pair{Step::kListOpen, "open"}, std::pair{Step::kListStart, "readdir"},
        std::pair{Step::kListNext, "FindNextFile"}}) {
    SCOPED_TRACE(word);
    MemoryFileSystem failing;
    failing.addDirectory("C:\\s");
    failing.fail("C:\\s", step, 21);
    const Result<std::vector<DirectoryEntry>> failed = listSorted(failing, "C:/s");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().text(), std::string(word) + " C:/s: system message #21");
  }
}

TEST(MakeDirectories, MakesTheUppermostFirstAndRefusesAFileInTheWay) {
  MemoryFileSystem fs;
  fs.addFile("C:\\app\\file");
  ASSERT_FALSE(makeDirectories(fs, "C:\\app\\a\\b\\c"));
  std::vector<std::string> made;
  for (const std::string& call : fs.calls) {
    if (call.starts_with("mkdir")) made.push_back(call);
  }
  EXPECT_EQ(made, (std::vector<std::string>{"mkdir C:\\app\\a", "mkdir C:\\app\\a\\b",
                                            "mkdir C:\\app\\a\\b\\c"}));
  EXPECT_EQ(makeDirectories(fs, "C:\\app\\file\\x").text(),
            "mkdir C:\\app\\file: system message #3");
  // A directory made by someone else between the look and the making is no failure.
  fs.fail("C:\\app\\late", Step::kMakeDirectory, 183);
  fs.meanwhile = [&](const std::string& call) {
    if (call == "mkdir C:\\app\\late") fs.addDirectory("C:\\app\\late");
  };
  EXPECT_FALSE(makeDirectories(fs, "C:\\app\\late"));
  fs.meanwhile = nullptr;
  fs.fail("C:\\app\\denied", Step::kMakeDirectory, kErrorAccessDenied);
  EXPECT_EQ(makeDirectories(fs, "C:\\app\\denied").text(),
            "mkdir C:\\app\\denied: system message #5");
}

TEST(ReadWholeFile, ReadsOnPastTheSizeAndNamesTheFailedStep) {
  MemoryFileSystem fs;
  const std::string big(40000, 'y');
  fs.addFile("C:\\conf.yaml", big);
  const Result<std::string> read = readWholeFile(fs, "C:\\conf.yaml");
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read.value() == big);
  EXPECT_EQ(readWholeFile(fs, "NUL").value(), "");

  struct Case {
    std::string path;
    std::string expected;
  };
  fs.addFile("C:\\unreadable");
  fs.fail("C:\\unreadable", Step::kRead, 23);
  const Case cases[] = {
      {"C:\\missing.yaml", "open C:\\missing.yaml: system message #2"},
      {"", "open : system message #2"},
      {std::string("C:\\a\0b", 6), std::string("open C:\\a\0b: invalid argument", 29)},
      {"C:\\work", "read C:\\work: system message #1"},
      {"C:\\unreadable", "read C:\\unreadable: system message #23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Result<std::string> failed = readWholeFile(fs, c.path);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().text(), c.expected);
  }
}

TEST(SetPermissions, ChangesTheReadOnlyAttributeAlone) {
  MemoryFileSystem fs;
  fs.addFile("C:\\f", "", kAttributeHidden);
  ASSERT_FALSE(setPermissions(fs, "C:\\f", 0444));
  EXPECT_EQ(fs.attributesOf("C:\\f"), kAttributeArchive | kAttributeHidden | kAttributeReadOnly);
  ASSERT_FALSE(setPermissions(fs, "C:\\f", 0666));
  EXPECT_EQ(fs.attributesOf("C:\\f"), kAttributeArchive | kAttributeHidden);
  EXPECT_EQ(setPermissions(fs, "C:\\none", 0666).text(), "chmod C:\\none: system message #2");
  fs.fail("C:\\f", Step::kSetAttributes, kErrorAccessDenied);
  EXPECT_EQ(setPermissions(fs, "C:\\f", 0444).text(), "chmod C:\\f: system message #5");
}

}  // namespace
}  // namespace tovra
