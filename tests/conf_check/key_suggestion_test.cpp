// The key a mistyped key most likely meant.
#include "conf_check/key_suggestion.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tovra::conf_check {
namespace {

TEST(ClosestKey, SuggestsOnlyKeysWithinAFewEdits) {
  constexpr std::array<std::string_view, 6> kKeys = {
      "javaExecutable",       "jvmOpts",
      "platformBootstrap",    "platformUpdateUrl",
      "applicationUpdateUrl", "applicationArguments"};
  struct Case {
    std::string_view key;
    std::optional<std::string_view> meant;
  };
  const Case cases[] = {
      {"jvmopts", "jvmOpts"},  // letter case only
      {"JVMOPTS", "jvmOpts"},
      {"jvmOpt", "jvmOpts"},                 // a letter missing
      {"jvmOptions", "jvmOpts"},             // within a third of the length
      {"javaExecutabel", "javaExecutable"},  // two letters swapped
      {"javaExecutables", "javaExecutable"},
      {"platformUpdateURL", "platformUpdateUrl"},
      {"applicationUpdateUrl2", "applicationUpdateUrl"},
      {"platformUpdateUri", "platformUpdateUrl"},  // the first of equally close keys
      {"appArguments", std::nullopt},              // too many edits
      {"java", std::nullopt},
      {"x", std::nullopt},  // fewer letters than edits
      {"", std::nullopt},
      {std::string_view("jvmOpts\0", 8), "jvmOpts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key));
    EXPECT_EQ(closestKey(c.key, kKeys), c.meant);
  }
  const std::string huge(100'000, 'a');
  EXPECT_EQ(closestKey(huge, kKeys), std::nullopt);
}

}  // namespace
}  // namespace tovra::conf_check
