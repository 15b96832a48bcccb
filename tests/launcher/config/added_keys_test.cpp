// The keys "failureDialog" and "tovraApplication.passArguments": decoded as booleans, with
// their defaults, and the record names of every mismatch as they were before the keys.
#include <gtest/gtest.h>

#include "launcher/config/conf_fields.h"
#include "launcher/config/decode_conf.h"

namespace tovra {
namespace {

/// The two keys' values, or the error text.
std::string decodedKeys(std::string_view yaml) {
  const Result<AppConf> conf = decodeConf(yaml);
  if (!conf.ok()) return conf.error().text();
  return std::string("failureDialog=") + (conf.value().FailureDialog ? "1" : "0") +
         " passArguments=" + (conf.value().TovraApplication.PassArguments ? "1" : "0");
}

TEST(AddedKeys, AreBooleansWithTheirDefaults) {
  const std::string app(config::kTovraApplicationConfName);
  struct Case {
    std::string yaml;
    std::string expected;
  };
  const Case cases[] = {
      {"", "failureDialog=1 passArguments=0"},
      {"baseDir: a\n", "failureDialog=1 passArguments=0"},
      {"failureDialog: false\n", "failureDialog=0 passArguments=0"},
      {"failureDialog: off\ntovraApplication: {passArguments: yes}\n",
       "failureDialog=0 passArguments=1"},
      {"failureDialog: ~\n", "failureDialog=1 passArguments=0"},
      {"tovraApplication:\n  passArguments: true\n", "failureDialog=1 passArguments=1"},
      // Letter case counts, as for every key, and a key of one record is unknown in another.
      {"FailureDialog: false\npassArguments: true\n", "failureDialog=1 passArguments=0"},
      {"failureDialog: 'no way'\n",
       "yaml: unmarshal errors:\n  line 1: cannot unmarshal !!str `no way` into bool"},
      {"tovraApplication:\n  passArguments: [a]\n",
       "yaml: unmarshal errors:\n  line 2: cannot unmarshal !!seq into bool"},
      {"failureDialog: false\nfailureDialog: true\n",
       "yaml: unmarshal errors:\n  line 2: mapping key \"failureDialog\" already defined at "
       "line 1"},
      // The record's name in a mismatch reads as it did before the key.
      {"tovraApplication: 1\n",
       "yaml: unmarshal errors:\n  line 1: cannot unmarshal !!int `1` "
       "into " +
           app},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaml);
    EXPECT_EQ(decodedKeys(c.yaml), c.expected);
  }
  EXPECT_EQ(
      app,
      R"(struct { JavaExecutable string "yaml:\"javaExecutable\""; JvmOpts []string "yaml:\"jvmOpts\""; PlatformBootstrap string "yaml:\"platformBootstrap\""; PlatformUpdateUrl string "yaml:\"platformUpdateUrl\""; ApplicationUpdateUrl string "yaml:\"applicationUpdateUrl\""; ApplicationArguments []string "yaml:\"applicationArguments,flow\"" })");
}

}  // namespace
}  // namespace tovra
