// When and how a path is handed over in the extended-length form.
#include "base/long_path.h"

#include <gtest/gtest.h>

namespace tovra {
namespace {

TEST(SystemPathForm, LongAbsolutePathsTakeTheExtendedLengthForm) {
  const std::string long1(240, 'a');  // with "C:\" and more, past the threshold
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\short\\path", "C:\\short\\path"},
      {"C:/" + long1 + "/./b//c/", "\\\\?\\C:\\" + long1 + "\\b\\c"},
      {"C:\\" + long1 + "\\..\\b\\c", "C:\\" + long1 + "\\..\\b\\c"},
      {"\\\\server\\share\\" + long1, "\\\\server\\share\\" + long1},
      {"//server/share/" + long1, "//server/share/" + long1},
      {"relative\\" + long1 + "\\x", "relative\\" + long1 + "\\x"},
      {"\\rooted\\" + long1 + "\\x", "\\rooted\\" + long1 + "\\x"},
      {"C:relative\\" + long1, "C:relative\\" + long1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(systemPathForm(c.path), c.expected);
  }
}

// A base directory given in the extended-length form gets "/update" added like any other;
// the system would take that slash as part of a name and refuse it.
TEST(SystemPathForm, AnExtendedLengthPathHasItsForwardSlashesTurned) {
  EXPECT_EQ(systemPathForm("\\\\?\\C:\\app/update"), "\\\\?\\C:\\app\\update");
  EXPECT_EQ(systemPathForm("\\\\?\\C:\\app/update.tovra-stage-ready"),
            "\\\\?\\C:\\app\\update.tovra-stage-ready");
  const std::string long1(260, 'a');
  EXPECT_EQ(systemPathForm("\\\\?\\C:\\" + long1 + "/x"), "\\\\?\\C:\\" + long1 + "\\x");
  // Only that exact prefix: other forms are the system's to clean.
  EXPECT_EQ(systemPathForm("//?/C:/app/update"), "//?/C:/app/update");
  EXPECT_EQ(systemPathForm("\\\\.\\C:\\app/update"), "\\\\.\\C:\\app/update");
}

TEST(SystemPathForm, ThresholdIsCountedInUtf8Bytes) {
  const std::string at = "C:\\" + std::string(kLongPathThreshold - 3, 'x');
  const std::string below = at.substr(0, at.size() - 1);
  EXPECT_EQ(systemPathForm(at), "\\\\?\\" + at);
  EXPECT_EQ(systemPathForm(below), below);
  // 82 three-byte letters: 246 UTF-16 units but 249 bytes with the drive.
  std::string wide = "C:\\";
  for (int i = 0; i < 82; ++i) wide += "\xE2\x82\xAC";
  EXPECT_EQ(systemPathForm(wide), "\\\\?\\" + wide);
}

TEST(SystemPathForm, DriveRootKeepsItsBackslash) {
  const std::string path = "C:\\" + std::string(kLongPathThreshold, '/');
  EXPECT_EQ(systemPathForm(path), "\\\\?\\C:\\");
}

}  // namespace
}  // namespace tovra
