// The phases of a run, each with the line the run ends with should memory run out in it.
#include "launcher/run_phase.h"

#include <string>

#include "base/quote.h"
#include "launcher/launch_errors.h"

namespace tovra {

// Running out of memory reads as the failure of the step under way, in that step's own
// failure line with "out of memory" for the system's words:
//   start                   "out of memory\n"
//   reading the conf        "in file <%q path>: yaml: out of memory\n"
//   the roll's copy         "update roll error out of memory\n"
//   the roll's removal      "update clean error out of memory"           (no line end)
//   the launch              "launch error out of memory\n"
//   after the run line      "\nlaunch error out of memory\n"  (the run line has no end)
void beginPhase(Output& out, RunPhase phase, std::string_view confPath) {
  switch (phase) {
    case RunPhase::kStart:
      out.setOutOfMemoryText(std::string(kOutOfMemory) + "\n");
      return;
    case RunPhase::kReadingConfiguration:
      out.setOutOfMemoryText("in file " + quoted(confPath) +
                             ": yaml: " + std::string(kOutOfMemory) + "\n");
      return;
    case RunPhase::kRollCopy:
      out.setOutOfMemoryText(rollErrorLine(kOutOfMemory));
      return;
    case RunPhase::kRollRemoval:
      out.setOutOfMemoryText(cleanErrorText(kOutOfMemory));
      return;
    case RunPhase::kLaunch:
      out.setOutOfMemoryText(launchErrorLine(kOutOfMemory));
      return;
    case RunPhase::kAfterRunLine:
      out.setOutOfMemoryText("\n" + launchErrorLine(kOutOfMemory));
      return;
  }
}

}  // namespace tovra
