// The tree removal on real temporary trees: read-only items, held files, the first failure.
#include <gtest/gtest.h>

#include "launcher/update/entry_name.h"
#include "launcher/update/tree_removal.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
#include "tests/launcher/update/tree_inspection.h"
#include "tests/support/temp_tree.h"

namespace tovra::testing {
namespace {

// The system itself, which these tests run against.
win32::Win32FileSystem files;

// What another process does when it opens a file for its own use and forbids deleting it.
constexpr unsigned long kNoDeleteSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::string sharingViolation() { return win32::systemMessage(ERROR_SHARING_VIOLATION); }

void makeSampleTree(const std::string& root) {
  ASSERT_TRUE(makeDirectory(root));
  ASSERT_TRUE(writeFile(root + "\\a.txt", "a"));
  ASSERT_TRUE(makeDirectory(root + "\\B"));
  ASSERT_TRUE(writeFile(root + "\\B\\inner.txt", "inner"));
  ASSERT_TRUE(makeDirectory(root + "\\B\\deep"));
  ASSERT_TRUE(writeFile(root + "\\B\\deep\\deepest", ""));
  ASSERT_TRUE(makeDirectory(root + "\\empty"));
  ASSERT_TRUE(writeFile(root + "\\z \xC3\xA4.bin", "z"));
}

TEST(RemoveTree, RemovesAWholeTree) {
  TempDir temp;
  const std::string root = temp / "update";
  makeSampleTree(root);
  const Error error = tovra::removeTree(files, root);
  EXPECT_FALSE(error) << error.text();
  EXPECT_FALSE(exists(root));
  EXPECT_EQ(describeTree(temp.path()), "");
}

TEST(RemoveTree, AMissingPathCountsAsRemoved) {
  TempDir temp;
  for (const std::string& path : {temp / "missing", temp / "missing\\below"}) {
    SCOPED_TRACE(path);
    const Error error = tovra::removeTree(files, path);
    EXPECT_FALSE(error) << error.text();
  }
}

TEST(RemoveTree, AFileIsDeletedReadOnlyOrNot) {
  TempDir temp;
  ASSERT_TRUE(writeFile(temp / "plain", "x"));
  ASSERT_TRUE(writeFile(temp / "locked", "x"));
  ASSERT_TRUE(setReadOnly(temp / "locked", true));
  for (const std::string& path : {temp / "plain", temp / "locked"}) {
    SCOPED_TRACE(path);
    const Error error = tovra::removeTree(files, path);
    EXPECT_FALSE(error) << error.text();
    EXPECT_FALSE(exists(path));
  }
}

TEST(RemoveTree, ReadOnlyFilesAndDirectoriesAreRemoved) {
  TempDir temp;
  const std::string root = temp / "update";
  makeSampleTree(root);
  ASSERT_TRUE(setReadOnly(root + "\\a.txt", true));
  ASSERT_TRUE(setReadOnly(root + "\\B\\deep\\deepest", true));
  ASSERT_TRUE(setReadOnly(root + "\\B\\deep", true));
  ASSERT_TRUE(setReadOnly(root + "\\empty", true));
  ASSERT_TRUE(setReadOnly(root + "\\B", true));
  ASSERT_TRUE(setReadOnly(root, true));
  // The file's attribute must really stand in the way, or this case proves nothing. (Wine
  // lets a read-only directory be deleted; the retry for Windows is shown without Wine.)
  ASSERT_FALSE(DeleteFileW(win32::toWide(root + "\\a.txt").c_str()));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  const Error error = tovra::removeTree(files, root);
  EXPECT_FALSE(error) << error.text();
  EXPECT_FALSE(exists(root));
}

TEST(RemoveTree, AHeldFileFailsAloneAndEverythingElseGoes) {
  TempDir temp;
  const std::string root = temp / "update";
  makeSampleTree(root);
  ASSERT_TRUE(writeFile(root + "\\held.txt", "held"));
  {
    win32::KernelHandle held = holdOpen(root + "\\held.txt", GENERIC_READ, kNoDeleteSharing);
    const Error error = tovra::removeTree(files, root);
    EXPECT_EQ(error.text(), "remove " + root + "\\held.txt: " + sharingViolation());
    EXPECT_EQ(describeTree(temp.path()), "update\\\nupdate\\held.txt = held\n");
  }
  // Once the other process lets go, the next removal finishes the job.
  const Error again = tovra::removeTree(files, root);
  EXPECT_FALSE(again) << again.text();
  EXPECT_FALSE(exists(root));
}

TEST(RemoveTree, TheFirstFailureInListingOrderDepthFirstIsReported) {
  TempDir temp;
  const std::string root = temp / "update";
  makeSampleTree(root);
  // "B" sorts before "a" by bytes, so the file inside B is met before a.txt.
  win32::KernelHandle second = holdOpen(root + "\\a.txt", GENERIC_READ, kNoDeleteSharing);
  win32::KernelHandle first = holdOpen(root + "\\B\\inner.txt", GENERIC_READ, kNoDeleteSharing);
  const Error error = tovra::removeTree(files, root);
  EXPECT_EQ(error.text(), "remove " + root + "\\B\\inner.txt: " + sharingViolation());
  EXPECT_EQ(describeTree(root), "B\\\nB\\inner.txt = inner\na.txt = a\n");
}

TEST(RemoveTree, ADirectoryThatCannotBeOpenedForListingIsReportedAsOpen) {
  TempDir temp;
  const std::string root = temp / "update";
  makeSampleTree(root);
  // No sharing at all: the listing's own open of the directory is refused.
  win32::KernelHandle held = holdOpen(root + "\\B", GENERIC_READ, 0);
  const Error error = tovra::removeTree(files, root);
  EXPECT_EQ(error.text(), "open " + root + "\\B: " + sharingViolation());
  EXPECT_TRUE(exists(root + "\\B\\inner.txt"));
  EXPECT_FALSE(exists(root + "\\a.txt"));
  EXPECT_FALSE(exists(root + "\\empty"));
  EXPECT_FALSE(exists(root + "\\z \xC3\xA4.bin"));
}

TEST(RemoveTree, ADirectoryRefusedOnceEmptiedIsReportedWithItsOwnPath) {
  TempDir temp;
  const std::string root = temp / "update";
  makeSampleTree(root);
  // The directory may be listed, and its entries deleted, but not itself deleted.
  win32::KernelHandle held = holdOpen(root + "\\B", GENERIC_READ, kNoDeleteSharing);
  const Error error = tovra::removeTree(files, root);
  // The root's own deletion fails too, but the entry's failure is the one reported.
  EXPECT_EQ(error.text(), "remove " + root + "\\B: " + sharingViolation());
  EXPECT_EQ(describeTree(root), "B\\\n");
}

TEST(RemoveTree, TheRootRefusedOnceEmptiedIsReported) {
  TempDir temp;
  const std::string root = temp / "update";
  makeSampleTree(root);
  win32::KernelHandle held = holdOpen(root, GENERIC_READ, kNoDeleteSharing);
  const Error error = tovra::removeTree(files, root);
  EXPECT_EQ(error.text(), "remove " + root + ": " + sharingViolation());
  EXPECT_EQ(describeTree(root), "");
}

TEST(RemoveTree, LeavesNamesWindowsWouldReinterpretAndRemovesTheRest) {
  TempDir temp;
  const std::string root = temp / "update";
  ASSERT_TRUE(makeDirectory(root));
  ASSERT_TRUE(makeDirectory(root + "\\B"));
  // Deleting "start.ini." in the ordinary form would delete "start.ini".
  ASSERT_TRUE(writeFile(root + "\\B\\start.ini", "ini"));
  ASSERT_TRUE(writeFile(root + "\\B\\start.ini.", "dotted"));
  ASSERT_TRUE(writeFile(root + "\\a.txt", "a"));
  ASSERT_TRUE(writeFile(root + "\\nul.jar", "device name"));
  const Error error = tovra::removeTree(files, root);
  // B comes first in byte order, and its refusal is the first failure met.
  EXPECT_EQ(error.text(), checkEntryName(root + "\\B", "start.ini.").text());
  EXPECT_EQ(describeTree(root), "B\\\nB\\start.ini. = dotted\nnul.jar = device name\n");
}

}  // namespace
}  // namespace tovra::testing
