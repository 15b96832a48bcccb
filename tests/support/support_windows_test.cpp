// The test tools themselves: statuses arrive whole and the stand-in reports what it got.
#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"
#include "tests/support/child_process.h"
#include "tests/support/stand_in_report.h"
#include "tests/support/temp_tree.h"

namespace tovra::testing {
namespace {

// Each report in a directory of this test program's own, so parallel tests never share one.
std::wstring reportPath() {
  static const TempDir dir;
  return wide(dir / "stand-in-report.txt");
}

TEST(JavaStandIn, ExitsWithEveryBitOfTheRequestedStatus) {
  for (const uint32_t status : {0u, 1u, 3221225477u, 4294967295u}) {
    SCOPED_TRACE(status);
    ChildSpec spec;
    spec.program = binPath(L"java-stand-in.exe");
    spec.commandLine = L"java -Dstandin.exit=" + std::to_wstring(status) +
                       L" \"-Dstandin.stdout=out\\ntext\" -Dstandin.stderr=err";
    const ChildResult result = runChild(spec);
    ASSERT_TRUE(result.started) << result.startError;
    EXPECT_EQ(result.exitCode, status);
    EXPECT_EQ(result.out, "out\ntext");
    EXPECT_EQ(result.err, "err");
  }
}

TEST(JavaStandIn, ReportsCommandLineDirectoryHandlesAndEnvironment) {
  const std::wstring report = reportPath();
  DeleteFileW(report.c_str());
  ChildSpec spec;
  spec.program = binPath(L"java-stand-in.exe");
  spec.commandLine = L"java \"-Dstandin.report=" + report + L"\" \"a b\" c\\\"d \"\"";
  spec.workingDirectory = programDirectory();
  spec.environment = {{L"TOVRA_PROBE", L"x=y"}};
  const ChildResult result = runChild(spec);
  ASSERT_TRUE(result.started);

  const StandInReport seen = readStandInReport(report);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.commandLine, utf8(spec.commandLine));
  EXPECT_EQ(seen.argv, (std::vector<std::string>{"java", "-Dstandin.report=" + utf8(report), "a b",
                                                 "c\"d", ""}));
  EXPECT_EQ(seen.currentDirectory, utf8(programDirectory()));
  EXPECT_EQ(seen.stdinType, "char");  // NUL is a character device
  EXPECT_EQ(seen.stdinRead, "eof");
  EXPECT_EQ(seen.stdoutType, "disk");
  EXPECT_NE(std::find(seen.environment.begin(), seen.environment.end(), "TOVRA_PROBE=x=y"),
            seen.environment.end());
  DeleteFileW(report.c_str());
}

TEST(JavaStandIn, SeesNoStandardHandlesWhenStartedWithout) {
  const std::wstring report = reportPath();
  ChildSpec spec;
  spec.program = binPath(L"java-stand-in.exe");
  spec.commandLine = L"java \"-Dstandin.report=" + report + L"\" -Dstandin.exit=7";
  spec.handles = StdHandles::kNone;
  const ChildResult result = runChild(spec);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 7u);
  const StandInReport seen = readStandInReport(report);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.stdinType, "absent");
  EXPECT_EQ(seen.stdoutType, "absent");
  EXPECT_EQ(seen.stderrType, "absent");
  DeleteFileW(report.c_str());
}

TEST(TestRunner, PrintsTheChildsFullStatus) {
  ChildSpec spec;
  spec.program = binPath(L"test-runner.exe");
  spec.commandLine = L"test-runner --env TOVRA_X=1 \"" + binPath(L"java-stand-in.exe") +
                     L"\" \"java -Dstandin.exit=3221225477 -Dstandin.stdout=hello\"";
  const ChildResult result = runChild(spec);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_EQ(result.out, "helloexit status 3221225477\n");
}

}  // namespace
}  // namespace tovra::testing
