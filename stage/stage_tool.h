// tovra-stage's command line: which command runs on which directories, and the statuses.
//
//   tovra-stage stage BASEDIR SOURCE   stage SOURCE's tree as the next update of BASEDIR
//   tovra-stage check BASEDIR          predict the next start's roll of what is staged
//   tovra-stage discard BASEDIR        remove what is staged
//   tovra-stage --help | --version
//
// Exit status: what the command gives (0 done or the roll would succeed, 1 refused or
// failed), 2 for a command line that names no command, an unknown one or option, or the
// wrong number of directories; --help and --version print to standard output and give 0.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tovra::stage {

/// Takes a piece of output, written as it is.
using Writer = std::function<void(std::string_view text)>;

inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;
inline constexpr int kUsageError = 2;

inline constexpr std::string_view kUsage =
    "usage: tovra-stage stage BASEDIR SOURCE\n"
    "       tovra-stage check BASEDIR\n"
    "       tovra-stage discard BASEDIR\n";

/// The three commands, carried out on a platform; each writes its own lines and gives the
/// exit status.
class StageCommands {
 public:
  virtual ~StageCommands() = default;
  virtual int stage(const std::string& baseDir, const std::string& source) = 0;
  virtual int check(const std::string& baseDir) = 0;
  virtual int discard(const std::string& baseDir) = 0;
};

/// Runs the command that `args` (the words after the program's name) name, and gives its
/// exit status. `version` is what --version prints after the name.
int runStageTool(std::span<const std::string> args, std::string_view version,
                 StageCommands& commands, const Writer& out, const Writer& err);

}  // namespace tovra::stage
