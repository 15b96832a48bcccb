// Starting a program through the launch layer: statuses whole, the words back through the
// real parser, NUL as input, the environment block as given, and each failure's text.
#include "platform/win32/process_run.h"

#include <gtest/gtest.h>

#include "launcher/command_line.h"
#include "platform/win32/system_message.h"
#include "platform/win32/windows_api.h"
#include "tests/launcher/launch_fakes.h"
#include "tests/launcher/word_lists.h"
#include "tests/support/child_process.h"
#include "tests/support/stand_in_report.h"
#include "tests/support/temp_tree.h"

namespace tovra::win32 {
namespace {

using tovra::testing::blockOf;
using tovra::testing::StandInReport;
using Words = std::vector<std::string>;

class ProcessRunTest : public ::testing::Test {
 protected:
  std::string standIn = testing::utf8(testing::binPath(L"java-stand-in.exe"));
  testing::TempDir dir;
  std::string report = dir / "report.txt";

  ProcessStart startOf(const Words& words) const {
    ProcessStart start;
    start.programPath = standIn;
    start.commandLine = buildCommandLine(words);
    start.environmentBlock = blockOf({u"TOVRA_B=2", u"TOVRA_A=1", u"SYSTEMROOT=" + systemRoot()});
    return start;
  }
  static std::u16string systemRoot() {
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"SYSTEMROOT", buffer, MAX_PATH);
    return std::u16string(buffer, buffer + n);
  }
  StandInReport run(const Words& words) const {
    const Result<uint32_t> status = runAndWait(startOf(words));
    EXPECT_TRUE(status.ok()) << status.error().text();
    return testing::readStandInReport(testing::wide(report));
  }
};

TEST_F(ProcessRunTest, PassesTheExitCodeOnWhole) {
  for (const uint32_t code : {0u, 1u, 3221225477u}) {
    SCOPED_TRACE(code);
    const Result<uint32_t> status =
        runAndWait(startOf({"java", "-Dstandin.exit=" + std::to_string(code)}));
    ASSERT_TRUE(status.ok()) << status.error().text();
    EXPECT_EQ(status.value(), code);
  }
}

TEST_F(ProcessRunTest, TheChildSplitsTheEncodedLineIntoTheWords) {
  std::vector<Words> lists = {
      {"", "C:\\App\\lib", "C:\\Program Files\\App", "C:\\Program Files\\App\\"},
      {"-Dq=a\"b", "-Dq=a\\\"b", "a\tb", "\\\\server\\share\\", "\"\"",
       "\xC3\xA9 \xF0\x9F\x98\x80"},
  };
  for (Words& words : tovra::testing::generatedWordLists(40, 7)) lists.push_back(words);
  for (Words words : lists) {
    words.insert(words.begin(), {"java", "-Dstandin.report=" + report});
    SCOPED_TRACE(buildCommandLine(words));
    const StandInReport seen = run(words);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.commandLine, buildCommandLine(words));
    EXPECT_EQ(seen.argv, words);
  }
}

// The program name knows no escapes: its backslashes arrive as written, also before the
// closing quote of a name with a blank.
TEST_F(ProcessRunTest, TheChildGetsWord0AsWritten) {
  for (const char* name :
       {"", "C:\\Program Files\\App\\", "C:\\a b\\\\", "a\tb\\", "\\\\server\\share\\"}) {
    const Words words = {name, "-Dstandin.report=" + report, "x y\\"};
    SCOPED_TRACE(buildCommandLine(words));
    const StandInReport seen = run(words);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.argv, words);
  }
}

TEST_F(ProcessRunTest, GivesNulAsInputAndTheBlockAsEnvironment) {
  const StandInReport seen = run({"java", "-Dstandin.report=" + report});
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.stdinType, "char");
  EXPECT_EQ(seen.stdinRead, "eof");
  // The block's order, not sorted. Wine appends variables of its own and rewrites
  // SYSTEMROOT in the child, so only the entries it leaves alone are compared.
  ASSERT_GE(seen.environment.size(), 2u);
  EXPECT_EQ(Words(seen.environment.begin(), seen.environment.begin() + 2),
            (Words{"TOVRA_B=2", "TOVRA_A=1"}));
  EXPECT_EQ(seen.currentDirectory, [] {
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, buffer);
    return testing::utf8(std::wstring(buffer, n));
  }());
}

TEST_F(ProcessRunTest, NamesTheFailedStep) {
  ProcessStart missing = startOf({"java"});
  missing.programPath = dir / "missing\\java.exe";
  const Result<uint32_t> notStarted = runAndWait(missing);
  ASSERT_FALSE(notStarted.ok());
  EXPECT_EQ(notStarted.error().text(),
            "CreateProcess " + missing.programPath + ": " + systemMessage(ERROR_PATH_NOT_FOUND));

  ProcessStart zero = startOf({"java"});
  zero.commandLine.append(std::string("a\0b", 3));
  const Result<uint32_t> refused = runAndWait(zero);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "CreateProcess " + standIn + ": invalid argument");
}

}  // namespace
}  // namespace tovra::win32
