// The tools' one reader of their words: what ends the reading, and what is an operand.
#include "base/tool_arguments.h"

#include <gtest/gtest.h>

namespace tovra {
namespace {

using Words = std::vector<std::string>;
using Ask = ToolArguments::Ask;

TEST(ToolArguments, ReadsInOrderAndStopsAtTheFirstWordThatEndsTheReading) {
  struct Case {
    Words words;
    Ask ask;
    Words operands;
    Words flags;
    std::string unknown;
  };
  const Case cases[] = {
      {{"stage", "C:\\app", "-"}, Ask::kRun, {"stage", "C:\\app", "-"}, {}, ""},
      {{"--strict", "a.yaml", "--strict"}, Ask::kRun, {"a.yaml"}, {"--strict", "--strict"}, ""},
      {{"a.yaml", "--", "--help", "-x"}, Ask::kRun, {"a.yaml", "--help", "-x"}, {}, ""},
      {{"a.yaml", "-h", "-x"}, Ask::kHelp, {"a.yaml"}, {}, ""},
      {{"--version", "--help"}, Ask::kVersion, {}, {}, ""},
      {{"a.yaml", "-x", "--help"}, Ask::kUnknownOption, {"a.yaml"}, {}, "-x"},
      {{"--stricter"}, Ask::kUnknownOption, {}, {}, "--stricter"},
  };
  constexpr std::string_view kFlags[] = {"--strict"};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const ToolArguments read = readToolArguments(c.words, kFlags);
    EXPECT_EQ(read.ask, c.ask);
    EXPECT_EQ(read.operands, c.operands);
    EXPECT_EQ(read.flags, c.flags);
    EXPECT_EQ(read.unknown, c.unknown);
  }
}

}  // namespace
}  // namespace tovra
