// What a run asks of the system it runs on: its command line and environment, the system's
// texts, and the start of the Java process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "launcher/java_environment.h"
#include "launcher/launch_plan.h"

namespace tovra {

/// What to start; texts UTF-8 except the block, which goes to the system as it is.
struct ProcessStart {
  std::string programPath;          ///< the file to run; the system searches nothing
  std::string commandLine;          ///< handed over exactly, word 0 included
  std::u16string environmentBlock;  ///< entries each ended by a zero character, then one more
};

/// The launcher's own process and the processes it starts. The launcher's implementation is
/// the system itself; tests hand in a fake that records what it was asked.
class LaunchSystem {
 public:
  virtual ~LaunchSystem() = default;

  /// The command line the launcher was started with, unsplit.
  virtual std::u16string commandLine() const = 0;
  /// The value of the variable `name` (matched as the system matches names); empty when it
  /// does not exist, an empty text when it exists with an empty value.
  virtual std::optional<std::u16string> environmentVariable(std::u16string_view name) const = 0;
  /// Every entry of the launcher's environment ("NAME=value"), in the system's order.
  virtual std::vector<std::u16string> environmentEntries() const = 0;
  /// The system's comparison of environment names. It and the texts below are plain
  /// functions because the core's rules take them as such.
  virtual EnvironmentNamesEqual environmentNamesEqual() const = 0;
  /// The ANSI form of a text and the message for a Windows error code.
  virtual SystemTexts texts() const = 0;

  /// Starts the program with NUL as standard input and the launcher's standard output and
  /// error (those it has) as the only handles it inherits, in the launcher's current
  /// directory; waits without a time limit and gives the exit code, all 32 bits. A failed
  /// step gives "<call> [<path>]: <system message>".
  virtual Result<uint32_t> runAndWait(const ProcessStart& start) = 0;
};

}  // namespace tovra
