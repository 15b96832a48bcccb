// Windows path cleaning, joining, parents and containment, checked without a file system.
#include "base/windows_path.h"

#include <gtest/gtest.h>

namespace tovra {
namespace {

struct Case {
  std::string_view input;
  std::string_view expected;
};

TEST(CleanPath, FollowsTheElementRules) {
  const Case cases[] = {
      // Separators: both kinds, runs become one, none at the end.
      {"a/b\\c", "a\\b\\c"},
      {"a//b\\\\/c", "a\\b\\c"},
      {"a/b/", "a\\b"},
      {"abc", "abc"},
      // "." elements go.
      {"./a/./b/.", "a\\b"},
      {".", "."},
      {"./", "."},
      {"a/.", "a"},
      // ".." removes the element before it.
      {"a/b/../c", "a\\c"},
      {"a/b/c/../../d", "a\\d"},
      {"a/..", "."},
      {"a/../..", ".."},
      // Leading ".." of a relative path stay, also as a run.
      {"..", ".."},
      {"../a", "..\\a"},
      {"../../a/../b", "..\\..\\b"},
      {"a/../../b", "..\\b"},
      // ".." right after the root goes.
      {"/..", "\\"},
      {"\\../a", "\\a"},
      {"/a/../../b", "\\b"},
      // Roots keep their one backslash.
      {"/", "\\"},
      {"//", "\\\\"},
      {"\\", "\\"},
      // Nothing left: ".".
      {"", "."},
      // Names that only look like "." or "..".
      {"...", "..."},
      {"a/.b/..c", "a\\.b\\..c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(cleanPath(c.input), c.expected);
  }
}

TEST(CleanPath, KeepsVolumeNamesAndCleansWhatFollows) {
  const Case cases[] = {
      // Drive letters, either case.
      {"C:\\app/update", "C:\\app\\update"},
      {"c:/a/../b", "c:\\b"},
      {"C:\\", "C:\\"},
      {"C:/", "C:\\"},
      {"C:\\..", "C:\\"},
      {"C:", "C:."},
      {"z:", "z:."},
      {"C:a/../..", "C:.."},
      {"C:a/./b", "C:a\\b"},
      {"C:.", "C:."},
      // Not a drive: the letter must be A to Z.
      {"1:/a", "1:\\a"},
      // Network paths: the host and share stay, even alone.
      {"\\\\host\\share\\a\\..\\b", "\\\\host\\share\\b"},
      {"//host/share/a/./b/", "\\\\host\\share\\a\\b"},
      {"\\\\host\\share", "\\\\host\\share"},
      {"//host/share", "\\\\host\\share"},
      {"\\\\host\\share\\", "\\\\host\\share\\"},
      {"\\\\host\\share\\..", "\\\\host\\share\\"},
      {"\\\\host", "\\\\host"},
      {"\\\\host\\", "\\\\host\\"},
      // Device paths: one element after the prefix.
      {"\\\\?\\C:\\a\\..\\b", "\\\\?\\C:\\b"},
      {"\\\\?\\C:\\", "\\\\?\\C:\\"},
      {"\\\\?\\C:", "\\\\?\\C:"},
      {"//?/C:/a/./b", "\\\\?\\C:\\a\\b"},
      {"\\\\.\\COM1", "\\\\.\\COM1"},
      {"\\\\.\\pipe\\a\\..\\b", "\\\\.\\pipe\\b"},
      {"\\\\.", "\\\\."},
      {"\\\\.\\", "\\\\.\\"},
      {"\\\\?\\", "\\\\?\\"},
      // UNC after a device prefix takes a host and a share, in any case.
      {"\\\\.\\UNC\\host\\share\\a\\..\\b", "\\\\.\\UNC\\host\\share\\b"},
      {"\\\\.\\unc\\host\\share\\..", "\\\\.\\unc\\host\\share\\"},
      {"\\\\.\\UNC\\host\\share", "\\\\.\\UNC\\host\\share"},
      {"\\\\.\\UNC\\host", "\\\\.\\UNC\\host"},
      {"\\\\.\\UNC", "\\\\.\\UNC"},
      {"\\\\?\\UNC\\host\\share\\x\\..", "\\\\?\\UNC\\host\\share\\"},
      // A longer element that starts like UNC is just a device name.
      {"\\\\.\\UNCX\\a\\..\\b", "\\\\.\\UNCX\\b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(cleanPath(c.input), c.expected);
  }
}

TEST(CleanPath, NeverTurnsARelativePathIntoADrive) {
  const Case cases[] = {
      {"a/../c:/b", ".\\c:\\b"},
      {"./c:", ".\\c:"},
      {"a/../c:", ".\\c:"},
      {"a/../b/c:", "b\\c:"},
      {"../c:/b", "..\\c:\\b"},
      // First in the input it is the user's own text, left as written.
      {"ab:c/d", "ab:c\\d"},
      {"ab:c/./d", "ab:c\\d"},
      // Rooted, the element cannot name a drive.
      {"\\a\\..\\c:", "\\c:"},
      // The guard goes when ".." removes the element it stood for.
      {"./x:y/../a", "a"},
      {"a/../x:y/..", "."},
      {"a/../x:y/../c:", ".\\c:"},
      {"a/../x:y/../../b", "..\\b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(cleanPath(c.input), c.expected);
  }
}

TEST(CleanPath, IsStableOnItsOwnResults) {
  for (const std::string_view input : {"a/../c:/b", "C:", "\\\\host\\share", "../../x", "C:a/..",
                                       "\\\\?\\C:\\a", "", "./x:y/../a"}) {
    SCOPED_TRACE(input);
    const std::string once = cleanPath(input);
    EXPECT_EQ(cleanPath(once), once);
  }
}

TEST(JoinPath, AddsABackslashUnlessTheDirectoryEndsInOne) {
  struct JoinCase {
    std::string_view dir;
    std::string_view name;
    std::string_view expected;
  };
  const JoinCase cases[] = {
      {"C:\\app\\update", "lib", "C:\\app\\update\\lib"},
      {"C:\\", "app", "C:\\app"},
      {"\\\\host\\share", "a", "\\\\host\\share\\a"},
      {"\\\\host\\share\\", "a", "\\\\host\\share\\a"},
      // The current directory: the child is the bare name.
      {".", "a.txt", "a.txt"},
      {"C:.", "a.txt", "C:a.txt"},
      {"..", "a", "..\\a"},
      {"", "a", "a"},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(std::string(c.dir) + " + " + std::string(c.name));
    EXPECT_EQ(joinPath(c.dir, c.name), c.expected);
  }
}

TEST(ParentPath, IsTheTextBeforeTheLastSeparator) {
  const Case cases[] = {
      {"C:\\app\\update", "C:\\app"},
      {"C:\\app\\update\\\\", "C:\\app"},
      {"C:\\app", "C:"},
      {"a/b", "a"},
      {"a", ""},
      {"\\a", ""},
      {"", ""},
      {"\\\\host\\share\\a", "\\\\host\\share"},
      // The bare device drive is the volume; its root is what holds the directories.
      {"\\\\?\\C:\\a", "\\\\?\\C:\\"},
      {"\\\\.\\c:\\a", "\\\\.\\c:\\"},
      {"\\\\?\\C:\\a\\b", "\\\\?\\C:\\a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(parentPath(c.input), c.expected);
  }
}

TEST(IsSameOrInside, ComparesWholeElementsWithoutLetterCase) {
  struct InsideCase {
    std::string_view path;
    std::string_view dir;
    bool inside;
  };
  const InsideCase cases[] = {
      {"C:\\app", "C:\\app", true},
      {"c:\\APP", "C:\\app", true},
      {"C:\\app\\update", "C:\\app", true},
      {"C:\\App\\Update\\lib", "c:\\app", true},
      {"C:\\app", "C:\\", true},
      {"C:\\", "C:\\", true},
      {"C:\\application", "C:\\app", false},
      {"C:\\app", "C:\\app\\update", false},
      {"C:\\ap", "C:\\app", false},
      {"D:\\app", "C:\\app", false},
      // Letters beyond A to Z count byte by byte.
      {"C:\\\xC3\xA9", "C:\\\xC3\x89", false},
  };
  for (const InsideCase& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " in " + std::string(c.dir));
    EXPECT_EQ(isSameOrInside(c.path, c.dir), c.inside);
  }
}

}  // namespace
}  // namespace tovra
