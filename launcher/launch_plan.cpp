// What the Java launch starts, decided before the system is asked to start anything.
#include "launcher/launch_plan.h"

#include "base/ascii.h"
#include "base/unicode.h"
#include "launcher/command_line.h"
#include "launcher/java_command.h"
#include "launcher/launch_errors.h"

namespace tovra {
namespace {

// cmd.exe reads a batch file's command line again: these characters end the command, pipe
// or redirect it, escape, expand variables (also inside quotes), group, or quote by cmd's
// own rules, which the Windows quoting of the words cannot undo.
constexpr std::string_view kBatchUnsafe = "&|<>^%!()\"\r\n";

// cmd.exe also reads word 0, the configured text, and runs what that names by its own
// rules. A batch file is started only when word 0:
// - is not a bare name (it holds ":", "\" or "/"), so cmd.exe does no search of its own,
//   which would look in the current directory first;
// - ends with the found file's extension, any letter case (trailing dots and blanks aside):
//   cmd.exe completes a name without one from its own PATHEXT, the child's, which may pick
//   run.bat where the lookup found run.cmd, or a program that no batch rule has checked;
// - holds none of "%", "!", '"', CR and LF anywhere: cmd.exe expands variables even inside
//   quotes, and a quote or a line end would end the name early;
// - when it holds no blank or tab (the encoding then leaves it unquoted), holds none of
//   "&", "|", "<", ">", "^", "(", ")", ",", ";" and "=" either, at which cmd.exe would end,
//   redirect or split the command.
constexpr std::string_view kBatchNameUnsafe = "%!\"\r\n";
constexpr std::string_view kBatchNameUnsafeUnquoted = "&|<>^(),;=";

// The system drops trailing dots and blanks from a file name: "run.bat. " is run.bat.
std::string_view withoutTrailingDotsAndBlanks(std::string_view name) {
  const size_t end = name.find_last_not_of(". ");
  return name.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

bool namesBatchFileSafely(std::string_view javaPath, std::string_view programPath) {
  if (isBareName(javaPath) || javaPath.find_first_of(kBatchNameUnsafe) != std::string_view::npos) {
    return false;
  }
  // isBatchFile has seen one of the two four-letter extensions at the found file's end.
  const std::string_view found = withoutTrailingDotsAndBlanks(programPath);
  if (!endsWithIgnoringAsciiCase(withoutTrailingDotsAndBlanks(javaPath),
                                 found.substr(found.size() - 4))) {
    return false;
  }
  const bool quoted = javaPath.find_first_of(" \t") != std::string_view::npos;
  return quoted || javaPath.find_first_of(kBatchNameUnsafeUnquoted) == std::string_view::npos;
}

}  // namespace

bool isBatchFile(std::string_view programPath) {
  programPath = withoutTrailingDotsAndBlanks(programPath);
  return endsWithIgnoringAsciiCase(programPath, ".bat") ||
         endsWithIgnoringAsciiCase(programPath, ".cmd");
}

Error batchFileRefusal(std::string_view javaPath, std::string_view programPath,
                       const std::vector<std::string>& params) {
  if (!isBatchFile(programPath)) return {};
  if (!namesBatchFileSafely(javaPath, programPath)) {
    return Error::failure(unsafeBatchNameText(javaPath));
  }
  for (const std::string& param : params) {
    if (param.find_first_of(kBatchUnsafe) != std::string::npos) {
      return Error::failure(unsafeBatchArgumentsText(javaPath));
    }
  }
  return {};
}

bool passesExactly(std::string_view word) {
  // A replacement character would make the word another word.
  return word.find('\0') == std::string_view::npos && toUtf16Exact(word).has_value();
}

bool fitsCommandLine(std::string_view commandLine) {
  return utf16Length(commandLine) <= kMaxCommandLineLength;
}

Result<LaunchPlan> planJavaLaunch(std::string_view javaPath, const std::vector<std::string>& params,
                                  const LookupEnvironment& env, const FileProbe& files,
                                  const SystemTexts& system) {
  Result<std::string> program = locateProgram(javaPath, env, files);
  if (!program.ok()) return program.error();
  LaunchPlan plan;
  plan.programPath = std::move(program).value();

  if (Error refused = batchFileRefusal(javaPath, plan.programPath, params)) return refused;

  const std::vector<std::string> words = javaCommand(javaPath, params);
  for (const std::string& word : words) {
    if (!passesExactly(word)) {
      return Error::failure(stepText("CreateProcess", plan.programPath, kInvalidArgument));
    }
  }
  for (const std::string& word : words) {
    if (!passesExactlyInAnsi(word, system.ansiForm)) {
      return Error::failure(ansiArgumentText(javaPath));
    }
  }
  plan.commandLine = buildCommandLine(words);
  // Refused here as the system would refuse it, rather than cut short by a system that
  // does not (Wine starts the program with the line cut at the limit).
  if (!fitsCommandLine(plan.commandLine)) {
    return Error::failure(
        stepText("CreateProcess", plan.programPath, system.message(kCommandLineTooLongError)));
  }
  return plan;
}

}  // namespace tovra
