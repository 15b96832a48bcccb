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
    EXPECT_EQ(query.ok(), c.exists);
  }
  // What Windows answers for a missing item and for a missing directory on the way.
  EXPECT_EQ(fs.status("C:\\app\\lib\\b.jar").error.code, kErrorFileNotFound);
  EXPECT_EQ(fs.status("C:\\app\\none\\b.jar").error.code, kErrorPathNotFound);
  EXPECT_EQ(fs.status("C:\\app\\lib\\a.jar\\x").error.code, kErrorPathNotFound);
  EXPECT_EQ(fs.status("C:\\app\\lib\\b.jar").error.step, "CreateFile");
  // A device name stands in every directory, and a missing directory is missing all the same.
  EXPECT_EQ(fs.status("C:\\nowhere\\NUL").error.code, kErrorPathNotFound);
  for (const char* device : {"C:\\app\\NUL.txt", "C:\\app\\conin$", "CONOUT$"}) {
    SCOPED_TRACE(device);
    const StatusQuery query = fs.status(device);
    ASSERT_TRUE(query.ok());
    EXPECT_FALSE(query.value.isDirectory);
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
    WindowsCode code;
    WindowsCode expected;
  };
  const Case cases[] = {
      {"create read-only", fs.createForWriting("C:\\d\\ro").error.code, kErrorAccessDenied},
      {"create hidden", fs.createForWriting("C:\\d\\hidden").error.code, kErrorAccessDenied},
      {"create system", fs.createForWriting("C:\\d\\system").error.code, kErrorAccessDenied},
      {"create a directory", fs.createForWriting("C:\\d\\sub").error.code, kErrorAccessDenied},
      {"create in a missing directory", fs.createForWriting("C:\\no\\f").error.code,
       kErrorPathNotFound},
      {"open missing", fs.openForReading("C:\\d\\none").error.code, kErrorFileNotFound},
      {"delete read-only", fs.deleteFile("C:\\d\\ro").code, kErrorAccessDenied},
      {"delete a directory as a file", fs.deleteFile("C:\\d\\sub").code, kErrorAccessDenied},
      {"remove a full directory", fs.deleteDirectory("C:\\d\\sub").code, kErrorDirNotEmpty},
      {"remove a read-only directory", fs.deleteDirectory("C:\\d\\rodir").code, kErrorAccessDenied},
      {"make an existing directory", fs.makeDirectory("C:\\d\\sub").code, kErrorAlreadyExists},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.code, c.expected);
  }
  // An open file cannot be deleted: the copy shares it for reading and writing only.
  auto held = fs.openForReading("C:\\d\\sub\\f");
  ASSERT_TRUE(held.ok());
  EXPECT_EQ(fs.deleteFile("C:\\d\\sub\\f").code, kErrorSharingViolation);
  held.value.reset();
  EXPECT_FALSE(fs.deleteFile("C:\\d\\sub\\f"));
}

TEST(MemoryFileSystem, LinksAreDeletedAsThemselves) {
  MemoryFileSystem fs;
  fs.addFile("C:\\outside\\keep", "k");
  fs.addLink("C:\\u\\dirlink", "C:\\outside", true);
  fs.addLink("C:\\u\\filelink", "C:\\outside\\keep", false);
  EXPECT_EQ(fs.deleteFile("C:\\u\\dirlink").code, kErrorAccessDenied);
  EXPECT_FALSE(fs.deleteDirectory("C:\\u\\dirlink"));
  EXPECT_FALSE(fs.deleteFile("C:\\u\\filelink"));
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
    failing.fail("C:\\s", step, WindowsCode(21));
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
  fs.fail("C:\\app\\late", Step::kMakeDirectory, kErrorAlreadyExists);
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
  const Result<std::optional<std::string>> read = readWholeFile(fs, "C:\\conf.yaml", big.size());
  ASSERT_TRUE(read.ok());
  ASSERT_TRUE(read.value());
  EXPECT_TRUE(*read.value() == big);
  EXPECT_EQ(readWholeFile(fs, "NUL", 0).value(), "");
  // One byte over the limit is nothing, whether the size tells it or only reading does.
  const Result<std::optional<std::string>> over =
      readWholeFile(fs, "C:\\conf.yaml", big.size() - 1);
  ASSERT_TRUE(over.ok());
  EXPECT_FALSE(over.value());

  struct Case {
    std::string path;
    std::string expected;
  };
  fs.addFile("C:\\unreadable");
  fs.fail("C:\\unreadable", Step::kRead, WindowsCode(23));
  const Case cases[] = {
      {"C:\\missing.yaml", "open C:\\missing.yaml: system message #2"},
      {"", "open : system message #2"},
      {std::string("C:\\a\0b", 6), std::string("open C:\\a\0b: invalid argument", 29)},
      {"C:\\work", "read C:\\work: system message #1"},
      {"C:\\unreadable", "read C:\\unreadable: system message #23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Result<std::optional<std::string>> failed = readWholeFile(fs, c.path, 1 << 20);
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
