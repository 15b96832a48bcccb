// The node tree keeps what decoding can read and leaves out the rest.
#include "launcher/config/yaml_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace tovra::config {
namespace {

TEST(YamlTree, KeepsOnlyWhatDecodingCanRead) {
  struct Case {
    std::string_view yaml;
    std::size_t kept;
    std::size_t everything;
  };
  const Case cases[] = {
      // The top mapping, its keys and baseDir's value: the unknown key's value is left out.
      {"other: [a, b, {c: d}]\nbaseDir: x\n", 4, 10},
      {"other: x\n? [a]\n: b\n~: c\n", 4, 8},
      // An anchor keeps what it names, since an alias may take it anywhere.
      {"other: &a [a, b]\n", 5, 5},
      // ... in a stand-in for the value left out that holds it.
      {"other: [1, [2, &a {b: c}]]\n", 6, 9},
      // A sequence in place of a text is a mismatch; its items are never read.
      {"baseDir: [a, b, c]\n", 3, 6},
      // A mapping in place of a text is checked for duplicate keys only.
      {"baseDir: {a: [1, 2], b: 3}\n", 5, 9},
      {"tovraApplication: {jvmOpts: [a, [b, c]]}\n", 7, 9},
      {"update: {rollUpdate: [x, y], other: {z: 1}}\n", 6, 11},
      // Merged mappings are records too.
      {"<<: [{baseDir: a, x: [1]}, {y: 2}]\n", 9, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaml);
    const Result<Document> kept = parseFirstDocument(c.yaml);
    const Result<Document> everything = parseFirstDocument(c.yaml, Keep::kEverything);
    ASSERT_TRUE(kept.ok() && everything.ok());
    EXPECT_EQ(kept.value().nodes.size(), c.kept);
    EXPECT_EQ(everything.value().nodes.size(), c.everything);
    // The alias budget is measured on the whole document, kept or not.
    EXPECT_EQ(kept.value().weight, everything.value().weight);
  }
}

TEST(YamlTree, HugeUnknownValuesLeaveNoNode) {
  std::string yaml = "other:\n";
  for (int i = 0; i < 100'000; ++i) yaml += "  - {a: " + std::to_string(i) + ", b: [x, y]}\n";
  yaml += "baseDir: C:\\App\n";
  const Result<Document> doc = parseFirstDocument(yaml);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(doc.value().nodes.size(), 4u);
}

}  // namespace
}  // namespace tovra::config
