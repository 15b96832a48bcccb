// The phases of a run, each with the line the run ends with should memory run out in it.
#pragma once

#include <string_view>

#include "base/output.h"

namespace tovra {

/// The phases in the order a run goes through them.
enum class RunPhase {
  kStart,                 ///< before the configuration path is known
  kReadingConfiguration,  ///< reading and decoding the configuration file
  kRollCopy,              ///< copying the staged update over the base directory
  kRollRemoval,           ///< removing the staged update
  kLaunch,                ///< the Java launch, before its run line
  kAfterRunLine,          ///< the Java launch, once the run line is written
};

/// Sets the out-of-memory text of `phase` on `out`, where the phase begins. `confPath` is
/// the configuration path, which only the configuration's text names.
void beginPhase(Output& out, RunPhase phase, std::string_view confPath = {});

}  // namespace tovra
