// The installed version as the manifest's header names it, and the order of versions.
#include "packaging/msi/manifest_version.h"

#include <gtest/gtest.h>

namespace tovra::msi {
namespace {

TEST(ManifestVersion, ReadsTheHeaderOnly) {
  struct Case {
    std::string_view text;
    std::string_view expected;  // the version, or the error's text
  };
  const Case cases[] = {
      {"tovra-update-manifest 1\nproduct Acme\nversion 2.4.1\nfile a.jar ...\n", "2.4.1"},
      // CR LF line ends; a version of one number and of four; nothing after the header.
      {"tovra-update-manifest 1\r\nproduct Acme App\r\nversion 7\r\n", "7"},
      {"tovra-update-manifest 1\nproduct Acme\nversion 1.10.0.3\n", "1.10.0.3"},
      // What is not the header.
      {"", "M: line 1 is not \"tovra-update-manifest 1\""},
      {"tovra-update-manifest 2\nproduct Acme\nversion 1\n",
       "M: line 1 is not \"tovra-update-manifest 1\""},
      {"\xEF\xBB\xBFtovra-update-manifest 1\nproduct Acme\nversion 1\n",
       "M: line 1 is not \"tovra-update-manifest 1\""},
      {"tovra-update-manifest 1\nproduct \nversion 1\n", "M: line 2 is not \"product <name>\""},
      {"tovra-update-manifest 1\nversion 1\nproduct Acme\n", "M: line 2 is not \"product <name>\""},
      {"tovra-update-manifest 1\nproduct Acme\nversion 1.2.3.4.5\n",
       "M: line 3 is not \"version <1 to 4 numbers separated by dots>\""},
      {"tovra-update-manifest 1\nproduct Acme\nversion 1..2\n",
       "M: line 3 is not \"version <1 to 4 numbers separated by dots>\""},
      {"tovra-update-manifest 1\nproduct Acme\nversion  1.2\n",
       "M: line 3 is not \"version <1 to 4 numbers separated by dots>\""},
      {"tovra-update-manifest 1\nproduct Acme\nversion 1.2b\n",
       "M: line 3 is not \"version <1 to 4 numbers separated by dots>\""},
      // A header cut short, as a read of the file's first bytes may leave it.
      {"tovra-update-manifest 1\nproduct Acme\nversion 1.2",
       "M: line 3 is not \"version <1 to 4 numbers separated by dots>\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<std::string> version = manifestVersion(c.text, "M");
    EXPECT_EQ(version.ok() ? version.value() : version.error().text(), c.expected);
  }
}

TEST(CompareVersions, NumberByNumberMissingOnesZero) {
  struct Case {
    std::string_view a;
    std::string_view b;
    int expected;
  };
  const Case cases[] = {
      {"1.2", "1.2.0.0", 0},
      {"1.2", "1.10", -1},
      {"1.10", "1.9.9", 1},
      {"2", "1.99.99.99", 1},
      {"1.0.0.1", "1", 1},
      {"01.002", "1.2", 0},
      {"1.1.0.1", "1.1", 1},
      {"1.0.9", "1.1", -1},
      {"99999999999999999999", "9.9", 1},
      {"10000000000000000000.1", "9999999999999999999.2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " against " + std::string(c.b));
    EXPECT_EQ(compareVersions(c.a, c.b), c.expected);
    EXPECT_EQ(compareVersions(c.b, c.a), -c.expected);
  }
}

}  // namespace
}  // namespace tovra::msi
