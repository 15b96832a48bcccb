// What the Java launch starts, decided before the system is asked to start anything.
#include "launcher/launch_plan.h"

#include "launcher/command_line.h"
#include "launcher/launch_errors.h"

namespace tovra {
namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    const char c =
        tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    if (c != suffix[i]) return false;
  }
  return true;
}

// cmd.exe reads a batch file's command line again: these characters end the command, pipe
// or redirect it, escape, expand variables (also inside quotes), group, or quote by cmd's
// own rules, which the Windows quoting of the words cannot undo.
constexpr std::string_view kBatchUnsafe = "&|<>^%!()\"\r\n";

}  // namespace

bool isBatchFile(std::string_view programPath) {
  // The system drops trailing dots and blanks from a file name: "run.bat. " is run.bat.
  const size_t end = programPath.find_last_not_of(". ");
  programPath = programPath.substr(0, end == std::string_view::npos ? 0 : end + 1);
  return endsWithIgnoringCase(programPath, ".bat") || endsWithIgnoringCase(programPath, ".cmd");
}

Result<LaunchPlan> planJavaLaunch(std::string_view javaPath, const std::vector<std::string>& params,
                                  const LookupEnvironment& env, const FileProbe& files) {
  Result<std::string> program = locateProgram(javaPath, env, files);
  if (!program.ok()) return program.error();
  LaunchPlan plan;
  plan.programPath = std::move(program).value();

  if (isBatchFile(plan.programPath)) {
    for (const std::string& param : params) {
      if (param.find_first_of(kBatchUnsafe) != std::string::npos) {
        return Error::failure(unsafeBatchArgumentsText(javaPath));
      }
    }
  }

  std::vector<std::string> words;
  words.reserve(params.size() + 1);
  words.emplace_back(javaPath);
  words.insert(words.end(), params.begin(), params.end());
  for (const std::string& word : words) {
    if (word.find('\0') != std::string::npos) {
      return Error::failure(stepText("CreateProcess", plan.programPath, kInvalidArgument));
    }
  }
  plan.commandLine = buildCommandLine(words);
  return plan;
}

}  // namespace tovra
