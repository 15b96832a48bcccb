// The installation folder as the installer writes it into the configuration.
#include "packaging/msi/install_folder_token.h"

#include <gtest/gtest.h>

namespace tovra::msi {
namespace {

TEST(WithInstallFolder, WritesTheFolderForASingleQuotedValue) {
  struct Case {
    std::string_view text;
    std::string_view folder;
    std::string_view expected;
  };
  const Case cases[] = {
      {"baseDir: '[INSTALLDIR]'\nplatformBootstrap: '[INSTALLDIR]lib\\app.jar'\n",
       "C:\\Users\\me\\AppData\\Local\\Programs\\Acme\\",
       "baseDir: 'C:\\Users\\me\\AppData\\Local\\Programs\\Acme\\'\n"
       "platformBootstrap: 'C:\\Users\\me\\AppData\\Local\\Programs\\Acme\\lib\\app.jar'\n"},
      // A quote in the folder is doubled, as a single-quoted value writes it.
      {"baseDir: '[INSTALLDIR]'", "C:\\Users\\O'Brien\\Acme's\\",
       "baseDir: 'C:\\Users\\O''Brien\\Acme''s\\'"},
      // Twice in one value, and nothing but the exact token.
      {"x: '[INSTALLDIR][INSTALLDIR]' [installdir] [INSTALLDIR", "D:\\",
       "x: 'D:\\D:\\' [installdir] [INSTALLDIR"},
      {"no token at all\r\n", "C:\\A\\", "no token at all\r\n"},
      {"", "C:\\A\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(withInstallFolder(c.text, c.folder), c.expected);
  }
}

}  // namespace
}  // namespace tovra::msi
