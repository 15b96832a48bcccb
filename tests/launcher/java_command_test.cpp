// The Java argument layout and the run line.
#include "launcher/java_command.h"

#include <gtest/gtest.h>

namespace tovra {
namespace {

using Words = std::vector<std::string>;

AppConf exampleConf() {
  AppConf conf;
  conf.BaseDir = "C:\\App";
  conf.TovraApplication.JavaExecutable = "javaw";
  conf.TovraApplication.JvmOpts = {"-Xmx512m"};
  conf.TovraApplication.PlatformBootstrap = "boot.jar";
  return conf;
}

TEST(CmdParams, PutsTheOptionsFirstAndTheArchivePartAfter) {
  AppConf conf = exampleConf();
  conf.TovraApplication.JvmOpts = {"-Xmx512m", " -Da=b "};
  conf.TovraApplication.PlatformUpdateUrl = "https://p/u?a=1&b=2";
  conf.TovraApplication.ApplicationUpdateUrl = "https://a/u";
  conf.TovraApplication.ApplicationArguments = {"x", "", "y z"};
  EXPECT_EQ(cmdParams(conf), (Words{"-Xmx512m", " -Da=b ", "-jar", "boot.jar", "C:\\App",
                                    "https://p/u?a=1&b=2", "https://a/u", "x", "", "y z"}));
}

TEST(CmdParams, AlwaysHoldsTheArchivePartEvenWhenEmpty) {
  EXPECT_EQ(cmdParams(AppConf{}), (Words{"-jar", "", "", "", ""}));
}

TEST(RunLine, ShowsTheElementsUnquotedWithoutALineEnd) {
  const AppConf conf = exampleConf();
  EXPECT_EQ(runLine(conf.TovraApplication.JavaExecutable, cmdParams(conf)),
            "run javaw [-Xmx512m -jar boot.jar C:\\App  ]");
  EXPECT_EQ(runLine("C:\\Program Files\\Java\\bin\\java", {"a b", "\"q\""}),
            "run C:\\Program Files\\Java\\bin\\java [a b \"q\"]");
  EXPECT_EQ(runLine("", {}), "run  []");
}

}  // namespace
}  // namespace tovra
