// The decision of what to start: program path, command line, and the refusals before a start.
#include "launcher/launch_plan.h"

#include <gtest/gtest.h>

#include "tests/launcher/probe_files.h"

namespace tovra {
namespace {

using testing::ProbeFiles;
using Words = std::vector<std::string>;

// Code page 1252 as Windows converts to it: its own characters, best fits for some others,
// "?" for the rest.
std::string fakeAnsi(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c == 0x00E9) {
      out.push_back('\xE9');  // é is in the code page
    } else if (c == 0xFF02) {
      out.push_back('"');  // fullwidth quotation mark
    } else if (c == 0xFF3C) {
      out.push_back('\\');  // fullwidth reverse solidus
    } else if (c == 0x3000) {
      out.push_back(' ');  // ideographic space
    } else if (c == 0x0100) {
      out.push_back('A');  // Ā: a best fit that splits nothing
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      continue;  // the second half of a pair: one "?" for the pair
    } else {
      out.push_back('?');
    }
  }
  return out;
}

std::string fakeMessage(uint32_t code) { return "message " + std::to_string(code); }

const SystemTexts kSystem{fakeAnsi, fakeMessage};

LookupEnvironment jdkOnPath() {
  LookupEnvironment env;
  env.path = "C:\\jdk\\bin;C:\\tools";
  return env;
}

Result<LaunchPlan> plan(std::string_view javaPath, const Words& params, const ProbeFiles& files) {
  return planJavaLaunch(javaPath, params, jdkOnPath(), files, kSystem);
}

std::string outcome(const Result<LaunchPlan>& planned) {
  return planned.ok() ? "starts " + planned.value().programPath : planned.error().text();
}

TEST(PlanJavaLaunch, RunsTheFoundProgramWithTheConfiguredTextAsWordZero) {
  ProbeFiles files;
  files.addFile("C:\\jdk\\bin\\java.exe");
  const Result<LaunchPlan> planned =
      plan("java", {"-jar", "boot.jar", "C:\\My App\\", "", ""}, files);
  ASSERT_TRUE(planned.ok()) << planned.error().text();
  EXPECT_EQ(planned.value().programPath, "C:\\jdk\\bin\\java.exe");
  EXPECT_EQ(planned.value().commandLine, "java -jar boot.jar \"C:\\My App\\\\\" \"\" \"\"");
}

TEST(PlanJavaLaunch, PassesLookupRefusalsOn) {
  ProbeFiles files;
  EXPECT_EQ(outcome(plan("java", {"-jar"}, files)), "java: executable file not found");
}

TEST(PlanJavaLaunch, StartsABatchFileOnlyWhenWordZeroNamesItForCmd) {
  const std::string refused = ": batch file cannot be named safely to cmd.exe";
  struct Case {
    std::string javaPath;
    bool starts;
  };
  const Case cases[] = {
      {"C:\\tools\\run.bat", true},
      {"C:/tools/run.bat", true},
      {"tools\\run.bat", true},
      {"C:run.bat", true},
      {"C:\\tools\\run", true},                         // completed from the extension list
      {"C:\\Program Files (x86)\\app\\run.bat", true},  // quoted: cmd.exe reads it whole
      {"C:\\R&D app\\run;1,a=b^c.cmd", true},
      {"C:\\p\\a\tb&c.bat", true},
      {"run.bat", false},  // bare: cmd.exe would search, the current directory first
      {"run", false},
      {"C:\\p\\a&b.bat", false},
      {"C:\\R&D\\app\\launch.bat", false},
      {"C:\\p\\a|b.bat", false},
      {"C:\\p\\a<b.bat", false},
      {"C:\\p\\a>b.bat", false},
      {"C:\\p\\a^b.bat", false},
      {"C:\\p\\x(1).bat", false},
      {"C:\\p\\a,b.bat", false},
      {"C:\\p\\a;b.bat", false},
      {"C:\\p\\a=b.bat", false},
      {"%OS%\\run.bat", false},
      {"C:\\My Files\\%OS%\\run.bat", false},  // expanded even inside quotes
      {"C:\\My Files\\a!b.bat", false},
      {"C:\\p\\a!b.bat", false},
      {"C:\\My Files\\a\"b.bat", false},
      {"C:\\My Files\\a\rb.bat", false},
      {"C:\\My Files\\a\nb.bat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.javaPath);
    ProbeFiles files;
    // A path names the file itself, or its completed form; a bare name is found on PATH.
    if (!isBareName(c.javaPath)) {
      files.addFile(c.javaPath);
      files.addFile(c.javaPath + ".bat");
    }
    files.addFile("C:\\tools\\run.bat");
    const Result<LaunchPlan> planned = plan(c.javaPath, {"-jar", "boot.jar"}, files);
    if (c.starts) {
      EXPECT_TRUE(planned.ok()) << planned.error().text();
    } else {
      EXPECT_EQ(outcome(planned), c.javaPath + refused);
    }
  }

  // The name is checked before the arguments, and only for a batch file.
  ProbeFiles files;
  files.addFile("C:\\p\\a&b.bat");
  files.addFile("C:\\p\\a&b.exe");
  EXPECT_EQ(outcome(plan("C:\\p\\a&b.bat", {"x&y"}, files)), "C:\\p\\a&b.bat" + refused);
  EXPECT_EQ(outcome(plan("C:\\p\\a&b.exe", {"x&y"}, files)), "starts C:\\p\\a&b.exe");
  // Found on PATH by a bare name: refused, whichever file a search by cmd.exe would find.
  files.addFile("C:\\tools\\java.cmd");
  EXPECT_EQ(outcome(plan("java", {"-jar"}, files)), "java" + refused);
}

TEST(PlanJavaLaunch, RefusesArgumentsThatCmdWouldReadAsCommands) {
  ProbeFiles files;
  files.addFile("C:\\tools\\java.CMD");
  files.addFile("C:\\tools\\run.bat");
  files.addFile("C:\\jdk\\bin\\java.exe");
  const std::string refused = ": arguments cannot be passed safely to a batch file";
  for (const char* unsafe : {"&", "|", "<", ">", "^", "%", "!", "(", ")", "\"", "\r", "\n"}) {
    SCOPED_TRACE(unsafe);
    const Words params = {"-jar", std::string("a") + unsafe + "b"};
    EXPECT_EQ(outcome(plan("C:\\tools\\java", params, files)), "C:\\tools\\java" + refused);
    // Any other program gets the words exactly as configured.
    EXPECT_TRUE(plan("java", params, files).ok());
  }

  // Windows drops trailing dots and blanks from a file name, so these name the batch file.
  for (const char* name : {"C:\\tools\\run.bat.", "C:\\tools\\run.bat ", "C:\\tools\\run.Bat. ."}) {
    SCOPED_TRACE(name);
    files.addFile(name);
    EXPECT_EQ(outcome(plan(name, {"a&b"}, files)), name + refused);
  }

  const Result<LaunchPlan> safe =
      plan("C:\\tools\\run", {"-jar", "C:\\My App", "https://h/u?a=1", ""}, files);
  ASSERT_TRUE(safe.ok()) << safe.error().text();
  EXPECT_EQ(safe.value().programPath, "C:\\tools\\run.bat");
  EXPECT_EQ(safe.value().commandLine, "C:\\tools\\run -jar \"C:\\My App\" https://h/u?a=1 \"\"");
}

TEST(PlanJavaLaunch, RefusesAWordThatCannotBeHandedOverExactly) {
  ProbeFiles files;
  files.addFile("C:\\jdk\\bin\\java.exe");
  const std::string refused = "CreateProcess C:\\jdk\\bin\\java.exe: invalid argument";
  for (const std::string& word : {std::string("a\0b", 3), std::string("java-\xFF"),
                                  std::string("\xED\xA0\x80"), std::string("\xC3")}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(outcome(plan("java", {"-jar", word}, files)), refused);
  }
}

TEST(PlanJavaLaunch, RefusesAWordThatTheAnsiCodePageSplitsDifferently) {
  ProbeFiles files;
  files.addFile("C:\\jdk\\bin\\java.exe");
  const std::string refused =
      "java: an argument cannot be passed exactly to a program that reads the ANSI command line";
  struct Case {
    const char* what;
    std::string word;
    bool starts;
  };
  const Case cases[] = {
      {"fullwidth quotation mark", "a\xEF\xBC\x82 b", false},
      {"fullwidth reverse solidus", "c\xEF\xBC\xBC\"d", false},
      {"ideographic space", "e\xE3\x80\x80-f", false},
      {"the four themselves", "x \"y\" \\z\t", true},
      {"a character of the code page", "\xC3\xA9", true},
      {"a best fit that splits nothing", "\xC4\x80", true},
      {"characters that come out as ?", "\xE4\xB8\x80\xF0\x9F\x98\x80", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(outcome(plan("java", {"-jar", "boot.jar", c.word}, files)),
              c.starts ? "starts C:\\jdk\\bin\\java.exe" : refused);
  }
  // Word 0 is a word like every other.
  files.addFile("C:\\\xEF\xBC\x82jdk\\java.exe");
  EXPECT_EQ(outcome(plan("C:\\\xEF\xBC\x82jdk\\java.exe", {"-jar"}, files)),
            "C:\\\xEF\xBC\x82jdk\\java.exe: an argument cannot be passed exactly to a program "
            "that reads the ANSI command line");
}

TEST(PlanJavaLaunch, RefusesACommandLineTooLongForTheSystem) {
  ProbeFiles files;
  files.addFile("C:\\jdk\\bin\\java.exe");
  // "java -jar " is 10 characters; the rest is one word of a's, then é's or 😀's (two units).
  struct Case {
    const char* what;
    Words params;
    bool starts;
  };
  const auto repeated = [](size_t count, const std::string& unit) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += unit;
    return text;
  };
  const Case cases[] = {
      {"32,766 characters", {"-jar", std::string(32756, 'a')}, true},
      {"32,767 characters", {"-jar", std::string(32757, 'a')}, false},
      {"32,766 in two-byte characters", {"-jar", repeated(32756, "\xC3\xA9")}, true},
      {"32,767 in two-byte characters", {"-jar", repeated(32757, "\xC3\xA9")}, false},
      {"32,766 in surrogate pairs", {"-jar", repeated(16378, "\xF0\x9F\x98\x80")}, true},
      {"32,768 in surrogate pairs", {"-jar", repeated(16379, "\xF0\x9F\x98\x80")}, false},
      // Encoded as a quote, the a's, a blank, a backslash and a quote, b, a quote.
      {"quotes and escapes count", {"-jar", std::string(32750, 'a') + " \"b"}, true},
      {"quotes and escapes count, one more", {"-jar", std::string(32751, 'a') + " \"b"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(outcome(plan("java", c.params, files)),
              c.starts ? "starts C:\\jdk\\bin\\java.exe"
                       : "CreateProcess C:\\jdk\\bin\\java.exe: message 206");
  }
}

}  // namespace
}  // namespace tovra
