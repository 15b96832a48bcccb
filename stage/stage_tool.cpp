// tovra-stage's command line: the words read, the command chosen, usage errors answered.
#include "stage/stage_tool.h"

#include <vector>

#include "base/quote.h"
#include "base/tool_arguments.h"

namespace tovra::stage {
namespace {

constexpr std::string_view kHelp =
    "\n"
    "stage    copies SOURCE, a tree laid out like BASEDIR, into BASEDIR's update\n"
    "         directory, merged with what is staged there already (SOURCE's files\n"
    "         winning), after checking that the launcher's next roll would succeed.\n"
    "         The update directory changes only when every check passes, and then at\n"
    "         once: a start in the meantime rolls the earlier update or the new one.\n"
    "check    prints the lines the next start's roll would print, then every further\n"
    "         problem on standard error; status 0 when the roll would succeed.\n"
    "discard  removes the staged update.\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed, 2 a wrong command line.\n";

struct Command {
  std::string_view name;
  size_t directories;
};

constexpr Command kCommands[] = {{"stage", 2}, {"check", 1}, {"discard", 1}};

int usageError(const Writer& err, const std::string& reason) {
  err("tovra-stage: " + reason + "\n" + std::string(kUsage));
  return kUsageError;
}

}  // namespace

// The command's own lines are escaped where the commands write them (SystemCommands).
int runStageTool(std::span<const std::string> args, std::string_view version,
                 StageCommands& commands, const Writer& rawOut, const Writer& rawErr) {
  const Writer out = [&rawOut](std::string_view text) { rawOut(shownLines(text)); };
  const Writer err = [&rawErr](std::string_view text) { rawErr(shownLines(text)); };
  const ToolArguments read = readToolArguments(args);
  switch (read.ask) {
    case ToolArguments::Ask::kHelp:
      out(std::string(kUsage) + std::string(kHelp));
      return kDone;
    case ToolArguments::Ask::kVersion:
      out("tovra-stage " + std::string(version) + "\n");
      return kDone;
    case ToolArguments::Ask::kUnknownOption:
      return usageError(err, "unknown option " + read.unknown);
    case ToolArguments::Ask::kRun:
      break;
  }
  const std::vector<std::string>& words = read.operands;
  if (words.empty()) return usageError(err, "no command given");

  for (const Command& command : kCommands) {
    if (words[0] != command.name) continue;
    if (words.size() - 1 != command.directories) {
      return usageError(err, std::string(command.name) + " takes " +
                                 (command.directories == 2 ? "BASEDIR and SOURCE" : "BASEDIR"));
    }
    // The launcher takes an empty base directory for the current one; on a command line an
    // empty word is far more likely a variable that was never set.
    if (words[1].empty()) return usageError(err, "BASEDIR is empty");
    if (command.name == "stage") return commands.stage(words[1], words[2]);
    if (command.name == "check") return commands.check(words[1]);
    return commands.discard(words[1]);
  }
  return usageError(err, "unknown command " + words[0]);
}

}  // namespace tovra::stage
