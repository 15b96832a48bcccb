// tovra-stage's command line: which command runs, and what a wrong command line gets.
#include "stage/stage_tool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovra::stage {
namespace {

// Records the command that ran and answers with a status of its own, so that the test
// sees the command's status passed on unchanged.
class RecordedCommands final : public StageCommands {
 public:
  std::string ran;
  int stage(const std::string& baseDir, const std::string& source) override {
    ran = "stage " + baseDir + " | " + source;
    return 7;
  }
  int check(const std::string& baseDir) override {
    ran = "check " + baseDir;
    return 8;
  }
  int discard(const std::string& baseDir) override {
    ran = "discard " + baseDir;
    return 9;
  }
};

struct ToolRun {
  int status;
  std::string ran;
  std::string out;
  std::string err;
};

ToolRun run(const std::vector<std::string>& args) {
  RecordedCommands commands;
  ToolRun result{};
  result.status = runStageTool(
      args, "2.4.1", commands, [&](std::string_view text) { result.out += text; },
      [&](std::string_view text) { result.err += text; });
  result.ran = commands.ran;
  return result;
}

TEST(StageTool, RunsTheNamedCommandAndGivesItsStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string ran;
  };
  const Case cases[] = {
      {{"stage", "C:\\app", "C:\\new"}, 7, "stage C:\\app | C:\\new"},
      {{"check", "C:\\app"}, 8, "check C:\\app"},
      {{"discard", "app"}, 9, "discard app"},
      // After "--" a directory may begin with a dash.
      {{"--", "check", "-app"}, 8, "check -app"},
      {{"stage", "--", "-app", "--help"}, 7, "stage -app | --help"},
      // A lone dash is a name, not an option.
      {{"check", "-"}, 8, "check -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ran);
    const ToolRun got = run(c.args);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.ran, c.ran);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "");
  }
}

TEST(StageTool, AWrongCommandLineRunsNothingAndGivesTwo) {
  const std::string usage(kUsage);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{}, "tovra-stage: no command given\n" + usage},
      {{"--"}, "tovra-stage: no command given\n" + usage},
      {{"roll", "C:\\app"}, "tovra-stage: unknown command roll\n" + usage},
      {{"Stage", "C:\\app", "C:\\new"}, "tovra-stage: unknown command Stage\n" + usage},
      {{"stage", "C:\\app"}, "tovra-stage: stage takes BASEDIR and SOURCE\n" + usage},
      {{"stage", "a", "b", "c"}, "tovra-stage: stage takes BASEDIR and SOURCE\n" + usage},
      {{"check"}, "tovra-stage: check takes BASEDIR\n" + usage},
      {{"discard", "a", "b"}, "tovra-stage: discard takes BASEDIR\n" + usage},
      {{"check", "--force", "a"}, "tovra-stage: unknown option --force\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const ToolRun got = run(c.args);
    EXPECT_EQ(got.status, kUsageError);
    EXPECT_EQ(got.ran, "");
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, c.err);
  }
}

TEST(StageTool, HelpAndVersionPrintOnStandardOutputAndGiveZero) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"check", "C:\\app", "--help"}}) {
    const ToolRun got = run(args);
    EXPECT_EQ(got.status, kDone);
    EXPECT_EQ(got.ran, "");
    EXPECT_EQ(got.out.substr(0, kUsage.size()), kUsage);
    EXPECT_NE(got.out.find("\ndiscard  removes the staged update.\n"), std::string::npos);
    EXPECT_EQ(got.err, "");
  }
  const ToolRun version = run({"--version"});
  EXPECT_EQ(version.status, kDone);
  EXPECT_EQ(version.out, "tovra-stage 2.4.1\n");
  EXPECT_EQ(version.err, "");
}

}  // namespace
}  // namespace tovra::stage
