// One set of expectations held against the system's file system and the in-memory one, so
// that the native tests' file system cannot drift from what Windows does. Run as an ordinary
// user, whom Wine holds to the read-only attribute.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/file_system.h"
#include "launcher/update/file_copy.h"
#include "platform/win32/win32_file_system.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temp_tree.h"

namespace tovra {
namespace {

// A fresh tree on the system, built and read with calls of its own.
struct SystemSide {
  testing::TempDir dir;
  win32::Win32FileSystem fs;
  std::string root() const { return dir.path(); }
  void file(const std::string& path, std::string_view bytes, bool readOnly = false) {
    ASSERT_TRUE(testing::writeFile(path, bytes));
    if (readOnly) {
      ASSERT_TRUE(testing::setReadOnly(path, true));
    }
  }
  void directory(const std::string& path) { ASSERT_TRUE(testing::makeDirectory(path)); }
  std::optional<std::string> bytes(const std::string& path) { return testing::readFile(path); }
  // A link beside its target, made on the Linux side.
  bool unixLink(const std::string& link, const std::string& target, bool /*toDirectory*/) {
    return links.make(link, target);
  }
  testing::UnixLinks links;  // after the tree, so that the links go before it
};

// The same tree in memory.
struct MemorySide {
  testing::MemoryFileSystem fs;
  MemorySide() { fs.addDirectory(root()); }
  std::string root() const { return "C:\\contract"; }
  void file(const std::string& path, std::string_view bytes, bool readOnly = false) {
    fs.addFile(path, bytes, readOnly ? kAttributeReadOnly : 0);
  }
  void directory(const std::string& path) { fs.addDirectory(path); }
  std::optional<std::string> bytes(const std::string& path) { return fs.bytesOf(path); }
  bool unixLink(const std::string& link, const std::string& target, bool toDirectory) {
    fs.addUnixLink(link, root() + "\\" + target, toDirectory);
    return true;
  }
};

template <typename Side>
class FileSystemContract : public ::testing::Test {
 protected:
  std::string at(std::string_view relative) const {
    return side.root() + "\\" + std::string(relative);
  }
  Side side;
};

using Sides = ::testing::Types<SystemSide, MemorySide>;
TYPED_TEST_SUITE(FileSystemContract, Sides);

TYPED_TEST(FileSystemContract, StatusGivesKindPermissionsAndTheCodesOfWhatIsMissing) {
  this->side.file(this->at("file.txt"), "x");
  this->side.file(this->at("locked.txt"), "x", true);
  this->side.directory(this->at("sub"));
  FileSystem& fs = this->side.fs;
  struct Found {
    std::string path;
    bool isDirectory;
    uint32_t permissions;
  };
  for (const Found& c :
       {Found{this->at("file.txt"), false, 0666}, Found{this->at("locked.txt"), false, 0444},
        Found{this->at("sub"), true, 0777}, Found{this->at("sub/./"), true, 0777}}) {
    SCOPED_TRACE(c.path);
    const StatusQuery query = fs.status(c.path);
    ASSERT_TRUE(query.ok()) << systemFailure(fs, c.path, query.error).text();
    EXPECT_EQ(query.value.isDirectory, c.isDirectory);
    EXPECT_EQ(query.value.permissions, c.permissions);
  }
  struct Missing {
    std::string path;
    WindowsCode code;
  };
  for (const Missing& c : {Missing{this->at("missing.txt"), kErrorFileNotFound},
                           Missing{this->at("missing\\child.txt"), kErrorPathNotFound},
                           Missing{this->at("file.txt\\child.txt"), kErrorPathNotFound}}) {
    SCOPED_TRACE(c.path);
    const StatusQuery query = fs.status(c.path);
    EXPECT_FALSE(query.ok());
    EXPECT_EQ(query.error.code, c.code);
    EXPECT_EQ(systemFailure(fs, c.path, query.error).text(),
              "CreateFile " + c.path + ": " + fs.message(c.code));
  }
}

TYPED_TEST(FileSystemContract, ListingsAreSortedAndTheirFailuresNamed) {
  for (const char* name : {"a.txt", "B.txt", "_x", "Z"}) this->side.file(this->at(name), "x");
  this->side.directory(this->at("lib"));
  this->side.directory(this->at("empty"));
  FileSystem& fs = this->side.fs;
  const Result<std::vector<DirectoryEntry>> listing = listSorted(fs, this->side.root());
  ASSERT_TRUE(listing.ok()) << listing.error().text();
  std::string seen;
  for (const DirectoryEntry& entry : listing.value()) {
    seen += entry.name + (entry.isDirectory ? "/ " : " ");
  }
  EXPECT_EQ(seen, "B.txt Z _x a.txt empty/ lib/ ");
  const Result<std::vector<DirectoryEntry>> empty = listSorted(fs, this->at("empty"));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().empty());

  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {this->at("missing"), "open " + this->at("missing") + ": " + fs.message(WindowsCode(2))},
      {this->at("missing\\sub"),
       "open " + this->at("missing\\sub") + ": " + fs.message(WindowsCode(3))},
      {this->at("a.txt"), "readdir " + this->at("a.txt") + ": " + fs.message(WindowsCode(3))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Result<std::vector<DirectoryEntry>> failed = listSorted(fs, c.path);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().text(), c.expected);
  }
}

TYPED_TEST(FileSystemContract, DirectoriesAreMadeWithTheirParentsAndAFileInTheWayIsNamed) {
  this->side.file(this->at("file"), "x");
  FileSystem& fs = this->side.fs;
  EXPECT_FALSE(makeDirectories(fs, this->at("a\\b\\c")));
  EXPECT_TRUE(fs.status(this->at("a\\b\\c")).value.isDirectory);
  EXPECT_FALSE(makeDirectories(fs, this->at("a")));
  EXPECT_EQ(makeDirectories(fs, this->at("file\\sub\\deeper")).text(),
            "mkdir " + this->at("file") + ": " + fs.message(WindowsCode(3)));
}

TYPED_TEST(FileSystemContract, TheSystemRefusesWhatTheCoreDecidesOn) {
  this->side.file(this->at("ro"), "x", true);
  this->side.directory(this->at("full"));
  this->side.file(this->at("full\\f"), "x");
  FileSystem& fs = this->side.fs;
  struct Case {
    const char* what;
    WindowsCode code;
    WindowsCode expected;
  };
  const Case cases[] = {
      {"create over a read-only file", fs.createForWriting(this->at("ro")).error.code,
       kErrorAccessDenied},
      {"create over a directory", fs.createForWriting(this->at("full")).error.code,
       kErrorAccessDenied},
      {"create in a missing directory", fs.createForWriting(this->at("no\\f")).error.code,
       kErrorPathNotFound},
      {"open a missing file", fs.openForReading(this->at("none")).error.code, kErrorFileNotFound},
      {"delete a read-only file", fs.deleteFile(this->at("ro")).code, kErrorAccessDenied},
      {"delete a missing file", fs.deleteFile(this->at("none")).code, kErrorFileNotFound},
      {"remove a full directory", fs.deleteDirectory(this->at("full")).code, kErrorDirNotEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.code, c.expected);
  }
}

TYPED_TEST(FileSystemContract, CopyFileMeetsAReadOnlyDestination) {
  FileSystem& fs = this->side.fs;
  const std::string src = this->at("src.txt");
  const std::string same = this->at("same.txt");
  const std::string other = this->at("other.txt");
  this->side.file(src, "version 1");  // writable, as an interrupted removal leaves it
  this->side.file(same, "version 1", true);
  this->side.file(other, "version 0", true);
  const Error copied = CopyFile(fs, src, same);
  EXPECT_FALSE(copied) << copied.text();
  EXPECT_EQ(CopyFile(fs, src, other).text(), "open " + other + ": " + fs.message(WindowsCode(5)));
  EXPECT_EQ(this->side.bytes(other), "version 0");
  this->side.directory(this->at("dir"));
  EXPECT_EQ(CopyFile(fs, src, this->at("dir")).text(),
            "open " + this->at("dir") + ": is a directory");
}

TYPED_TEST(FileSystemContract, WholeFilesAreReadAndTheirFailuresNamed) {
  FileSystem& fs = this->side.fs;
  const std::string bytes(70000, 'w');
  constexpr size_t kLimit = 1 << 20;
  this->side.file(this->at("conf.yaml"), bytes);
  const Result<std::optional<std::string>> read = readWholeFile(fs, this->at("conf.yaml"), kLimit);
  ASSERT_TRUE(read.ok()) << read.error().text();
  ASSERT_TRUE(read.value());
  EXPECT_TRUE(*read.value() == bytes);
  // By its size, the file is over a limit one byte smaller, and refused before it is read.
  const Result<std::optional<std::string>> over =
      readWholeFile(fs, this->at("conf.yaml"), bytes.size() - 1);
  ASSERT_TRUE(over.ok()) << over.error().text();
  EXPECT_FALSE(over.value());
  EXPECT_EQ(readWholeFile(fs, this->at("missing.yaml"), kLimit).error().text(),
            "open " + this->at("missing.yaml") + ": " + fs.message(WindowsCode(2)));
  EXPECT_EQ(readWholeFile(fs, "", kLimit).error().text(), "open : " + fs.message(WindowsCode(2)));
  EXPECT_EQ(readWholeFile(fs, this->side.root(), kLimit)
                .error()
                .text()
                .rfind("read " + this->side.root() + ": ", 0),
            0u);
}

TYPED_TEST(FileSystemContract, IdentitiesTellFilesApartAndSpellingsTogether) {
  this->side.file(this->at("a.txt"), "x");
  this->side.file(this->at("b.txt"), "x");
  FileSystem& fs = this->side.fs;
  const std::optional<FileIdentity> a = fs.identityOf(this->at("a.txt"));
  ASSERT_TRUE(a);
  EXPECT_EQ(fs.identityOf(this->side.root() + "/A.TXT"), a);
  EXPECT_NE(fs.identityOf(this->at("b.txt")), a);
  EXPECT_FALSE(fs.identityOf(this->at("missing.txt")));
  EXPECT_EQ(fs.location(this->at("a.txt")), fs.location(this->side.root() + "/x/../A.TXT"));
}

TYPED_TEST(FileSystemContract, ADirectoryPassGivesEveryEntrysOwnNumber) {
  this->side.file(this->at("a.txt"), "x");
  this->side.file(this->at("b.txt"), "x");
  this->side.directory(this->at("sub"));
  FileSystem& fs = this->side.fs;
  const std::optional<std::vector<EntryIdentity>> entries = fs.identitiesIn(this->side.root());
  ASSERT_TRUE(entries);
  std::vector<std::string> names;
  for (const EntryIdentity& entry : *entries) {
    SCOPED_TRACE(entry.name);
    names.push_back(entry.name);
    const std::optional<FileIdentity> identity = fs.identityOf(this->at(entry.name));
    ASSERT_TRUE(identity);
    EXPECT_EQ(entry.fileId, identity->fileIndex);
    EXPECT_FALSE(entry.isReparsePoint);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "sub"}));
  EXPECT_FALSE(fs.identitiesIn(this->at("missing")));
}

TYPED_TEST(FileSystemContract, RenamesTheItemItselfOrRefusesAsTheSystemDoes) {
  this->side.directory(this->at("update"));
  this->side.file(this->at("update\\a.txt"), "a", true);
  this->side.directory(this->at("other"));
  FileSystem& fs = this->side.fs;
  const std::string update = this->at("update");
  struct Case {
    const char* what;
    std::string to;
    WindowsCode expected;
  };
  const Case refused[] = {
      {"onto an existing directory", this->at("other"), kErrorAlreadyExists},
      {"into a missing directory", this->at("none\\x"), kErrorPathNotFound},
      {"into itself", this->at("update\\inner"), kErrorInvalidParameter},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fs.rename(update, c.to).code, c.expected);
  }
  EXPECT_EQ(fs.rename(this->at("gone"), this->at("x")).code, kErrorFileNotFound);
  const SystemError renamed = fs.rename(update, this->at("Moved"));
  EXPECT_FALSE(renamed) << fs.message(renamed);
  EXPECT_EQ(this->side.bytes(this->at("Moved\\a.txt")), "a");
  EXPECT_FALSE(fs.status(update).ok());
}

// Wine's view of a Unix link, which the in-memory file system must show for the removal's
// tests to mean anything: one to a directory lists as a link, one to a file as a plain file,
// both resolve to their targets, and neither can be deleted as itself.
TYPED_TEST(FileSystemContract, AUnixLinkIsSeenAsWineShowsIt) {
  if (!testing::UnixLinks::available()) GTEST_SKIP() << "Unix links are made under Wine only";
  this->side.directory(this->at("target"));
  this->side.file(this->at("target\\f"), "f");
  ASSERT_TRUE(this->side.unixLink(this->at("dirlink"), "target", true));
  ASSERT_TRUE(this->side.unixLink(this->at("filelink"), "target/f", false));
  FileSystem& fs = this->side.fs;
  const Result<std::vector<DirectoryEntry>> listing = listSorted(fs, this->side.root());
  ASSERT_TRUE(listing.ok()) << listing.error().text();
  std::string seen;
  for (const DirectoryEntry& entry : listing.value()) {
    seen += entry.name + (entry.isLink ? "@ " : entry.isDirectory ? "/ " : " ");
  }
  EXPECT_EQ(seen, "dirlink@ filelink target/ ");
  EXPECT_EQ(fs.location(this->at("dirlink")), fs.location(this->at("target")));
  EXPECT_EQ(fs.location(this->at("filelink")), fs.location(this->at("target\\f")));
  for (const char* name : {"dirlink", "filelink", "target", "target\\f"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fs.deleteLink(this->at(name)).code, kErrorNotSupported);
  }
  EXPECT_EQ(this->side.bytes(this->at("target\\f")), "f");
}

}  // namespace
}  // namespace tovra
