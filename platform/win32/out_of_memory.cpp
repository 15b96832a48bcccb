// How a run ends when memory runs out: as the failure of the step under way.
#include "platform/win32/out_of_memory.h"

#include "base/exit_status.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

// Namespace-scope state with constant initialization and no destructor: nothing here runs
// before the launch or at the end of the process, and nothing needs a lock, since a run has
// one thread. The line lives on the heap and is never freed while it may be written.
StandardOutput gOutput;
StandardOutput::Prepared* gLine = nullptr;

}  // namespace

void setOutOfMemoryLine(const StandardOutput& out, std::string_view line) {
  // Made in full before it replaces the line of the step before: running out of memory
  // while making it is still that step's failure.
  auto* prepared = new StandardOutput::Prepared(out.prepare(line));
  delete gLine;
  gOutput = out;
  gLine = prepared;
}

void endRunOutOfMemory() noexcept {
  if (gLine != nullptr) gOutput.write(*gLine);
  ExitProcess(kFailureStatus);
}

void endRunAtFault() noexcept { ExitProcess(kFailureStatus); }

}  // namespace tovra::win32
