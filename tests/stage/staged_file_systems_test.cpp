// The two views the dry run reads through: the roll's writes checked but never carried out,
// and the update directory seen with a new tree staged over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "stage/checking_file_system.h"
#include "stage/staged_view.h"
#include "tests/support/memory_file_system.h"

namespace tovra::stage {
namespace {

using testing::MemoryFileSystem;

// The calls that change something, as the in-memory file system records them.
std::vector<std::string> writes(const MemoryFileSystem& fs) {
  std::vector<std::string> found;
  for (const std::string& call : fs.calls) {
    for (const char* write :
         {"mkdir ", "create ", "write ", "setattr", "delete ", "rmdir ", "rename "}) {
      if (call.rfind(write, 0) == 0) found.push_back(call);
    }
  }
  return found;
}

std::vector<std::string> names(const Listing& listing) {
  std::vector<std::string> out;
  for (const ListedEntry& entry : listing.value) out.push_back(entry.name);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(CheckingFileSystem, RefusesWritesAsWindowsWouldAndCarriesOutNone) {
  MemoryFileSystem fs;
  fs.addDirectory("C:\\app\\data");
  fs.addFile("C:\\app\\plain.txt", "plain");
  fs.addFile("C:\\app\\locked.jar", "old", kAttributeReadOnly);
  fs.addFile("C:\\app\\hidden.ini", "h", kAttributeHidden);
  fs.addFile("C:\\app\\system.dll", "s", kAttributeSystem);
  const std::string before = fs.tree("C:\\app");
  CheckingFileSystem checking(fs);

  struct Case {
    const char* path;
    WindowsCode code;
  };
  for (const Case& c :
       {Case{"C:\\app\\data", kErrorAccessDenied}, Case{"C:\\app\\locked.jar", kErrorAccessDenied},
        Case{"C:\\app\\hidden.ini", kErrorAccessDenied},
        Case{"C:\\app\\system.dll", kErrorAccessDenied}, Case{"C:\\app\\plain.txt", {}},
        Case{"C:\\app\\new.txt", {}}, Case{"C:\\app\\none\\new.txt", kErrorPathNotFound},
        Case{"C:\\app\\plain.txt\\new.txt", kErrorPathNotFound}}) {
    SCOPED_TRACE(c.path);
    SystemResult<std::unique_ptr<OpenFile>> file = checking.createForWriting(c.path);
    EXPECT_EQ(file.error.code, c.code);
    if (file.ok()) {
      EXPECT_EQ(file.value->write(std::string_view("bytes")).value, 5u);
      EXPECT_FALSE(file.value->flush());
      EXPECT_FALSE(file.value->close());
    }
  }
  for (const Case& c :
       {Case{"C:\\app\\data", kErrorAlreadyExists}, Case{"C:\\app\\plain.txt", kErrorAlreadyExists},
        Case{"C:\\app\\x\\y", kErrorPathNotFound}, Case{"C:\\app\\x", {}},
        Case{"C:\\app\\x\\y", {}}, Case{"C:\\app\\x", kErrorAlreadyExists}}) {
    SCOPED_TRACE(std::string("mkdir ") + c.path);
    EXPECT_EQ(checking.makeDirectory(c.path).code, c.code);
  }
  EXPECT_FALSE(checking.setAttributes("C:\\app\\plain.txt", kAttributeReadOnly));
  EXPECT_EQ(checking.setAttributes("C:\\app\\gone.txt", kAttributeReadOnly).code,
            kErrorFileNotFound);

  EXPECT_EQ(fs.tree("C:\\app"), before);
  EXPECT_EQ(writes(fs), std::vector<std::string>());
}

// What the roll made looks made to its later steps: the roll's own rules then decide as
// they would on the real tree.
TEST(CheckingFileSystem, WhatTheRollWouldMakeLooksMadeAfterwards) {
  MemoryFileSystem fs;
  fs.addDirectory("C:\\app");
  CheckingFileSystem checking(fs);
  ASSERT_FALSE(makeDirectories(checking, "C:\\app\\lib\\ext"));
  const StatusQuery made = checking.status("c:/APP/lib/ext");
  ASSERT_TRUE(made.ok());
  EXPECT_TRUE(made.value.isDirectory);
  EXPECT_TRUE(checking.list("C:\\app\\lib\\ext").ok());
  EXPECT_EQ(checking.status("C:\\app\\lib\\ext\\a.jar").error.code, kErrorFileNotFound);
  ASSERT_TRUE(checking.createForWriting("C:\\app\\lib\\ext\\a.jar").ok());
  EXPECT_EQ(checking.createForWriting("C:\\app\\lib").error.code, kErrorAccessDenied);
  EXPECT_FALSE(checking.status("C:\\app\\lib\\ext\\a.jar").value.isDirectory);
  // A file where a directory would go: makeDirectories' own refusal.
  EXPECT_EQ(makeDirectories(checking, "C:\\app\\lib\\ext\\a.jar\\deeper").text(),
            "mkdir C:\\app\\lib\\ext\\a.jar: system message #3");
  EXPECT_FALSE(setPermissions(checking, "C:\\app\\lib\\ext\\a.jar", kReadOnlyPermissions));
  EXPECT_EQ(fs.tree("C:\\app"), "");
  EXPECT_EQ(writes(fs), std::vector<std::string>());
}

class StagedViewTest : public ::testing::Test {
 protected:
  StagedViewTest() {
    fs.addFile("C:\\app\\update\\app.jar", "staged app");
    fs.addFile("C:\\app\\update\\keep.txt", "staged keep");
    fs.addFile("C:\\app\\update\\lib\\old.jar", "staged old");
    fs.addFile("C:\\app\\update\\conf", "staged file");
    fs.addDirectory("C:\\app\\update\\data");
    fs.addFile("C:\\app\\update\\data\\d.bin", "staged d");
    fs.addFile("C:\\new\\app.jar", "new app");
    fs.addFile("C:\\new\\LIB\\new.jar", "new lib");
    fs.addFile("C:\\new\\conf\\a.ini", "a");
    fs.addFile("C:\\new\\data", "new file");
  }
  MemoryFileSystem fs;
  StagedView view{fs, "C:\\app/update", "C:\\new"};
};

TEST_F(StagedViewTest, ListsBothTreesTheNewOneWinning) {
  EXPECT_EQ(names(view.list("C:\\app\\update")),
            (std::vector<std::string>{"LIB", "app.jar", "conf", "data", "keep.txt"}));
  EXPECT_EQ(names(view.list("C:\\app\\update\\lib")),
            (std::vector<std::string>{"new.jar", "old.jar"}));
  EXPECT_EQ(readWholeFile(view, "C:\\app\\update\\app.jar", 1 << 20).value(), "new app");
  EXPECT_EQ(readWholeFile(view, "C:\\app\\update\\keep.txt", 1 << 20).value(), "staged keep");
  EXPECT_EQ(readWholeFile(view, "C:\\app\\update\\lib\\old.jar", 1 << 20).value(), "staged old");
  // Of another kind under the same name: the new tree's item alone.
  EXPECT_TRUE(view.status("C:\\app\\update\\conf").value.isDirectory);
  EXPECT_EQ(names(view.list("C:\\app\\update\\conf")), std::vector<std::string>{"a.ini"});
  EXPECT_FALSE(view.status("C:\\app\\update\\data").value.isDirectory);
  EXPECT_EQ(view.status("C:\\app\\update\\data\\d.bin").error.code, kErrorPathNotFound);
  // Elsewhere the view is the file system itself.
  EXPECT_EQ(names(view.list("C:\\app")), std::vector<std::string>{"update"});
}

TEST_F(StagedViewTest, TheUpdateDirectoryIsTheNewTreesEvenWhenItIsMissing) {
  StagedView missing(fs, "C:\\app\\update", "C:\\nowhere");
  EXPECT_EQ(missing.status("C:\\app\\update").error.code, kErrorFileNotFound);
  EXPECT_EQ(missing.list("C:\\app\\update").error.code, kErrorFileNotFound);
  // Nothing staged yet: the new tree alone.
  MemoryFileSystem empty;
  empty.addFile("C:\\new\\a.txt", "a");
  StagedView first(empty, "C:\\app/update", "C:\\new");
  EXPECT_EQ(names(first.list("C:\\app\\update")), std::vector<std::string>{"a.txt"});
}

TEST_F(StagedViewTest, AFileOfTheUnionIsAFileOfItsOwn) {
  fs.addHardLink("C:\\app\\app.jar", "C:\\new\\app.jar");
  ASSERT_EQ(fs.identityOf("C:\\app\\app.jar"), fs.identityOf("C:\\new\\app.jar"));
  EXPECT_EQ(view.identityOf("C:\\app\\update\\app.jar"), std::nullopt);
  SystemResult<std::unique_ptr<OpenFile>> file = view.openForReading("C:\\app\\update\\app.jar");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.value->identity(), std::nullopt);
  EXPECT_EQ(view.identityOf("C:\\app\\app.jar"), fs.identityOf("C:\\new\\app.jar"));
}

TEST_F(StagedViewTest, PlacesInsideTheUpdateDirectoryAreTheNewTreesPlaces) {
  EXPECT_EQ(view.location("C:\\app\\update\\lib"), fs.location("C:\\new\\lib"));
  EXPECT_EQ(view.location("C:\\app\\update"), fs.location("C:\\new"));
  EXPECT_EQ(view.location("C:\\app"), fs.location("C:\\app"));
}

}  // namespace
}  // namespace tovra::stage
