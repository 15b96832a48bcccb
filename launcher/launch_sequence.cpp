// The order of one run: configuration, update roll, Java launch.
#include "launcher/launch_sequence.h"

#include "platform/win32/standard_output.h"

namespace tovra {

uint32_t runLauncher() {
  const auto out = win32::StandardOutput::take();
  out.write("usage: tovra-launcher CONFIG\n");
  return 0xFFFFFFFFu;
}

}  // namespace tovra
