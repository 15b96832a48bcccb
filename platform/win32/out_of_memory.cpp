// How a run ends when memory runs out: as the failure of the step under way.
#include "platform/win32/out_of_memory.h"

#include <utility>

#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

// -1: how every failed run ends.
constexpr uint32_t kFailed = 0xFFFFFFFFu;

// Namespace-scope state with constant initialization: nothing here runs before main, and
// nothing needs a lock, since a run has one thread.
StandardOutput gOutput;
StandardOutput::Prepared gLine;
uint32_t gStatus = kFailed;

}  // namespace

void setOutOfMemoryLine(const StandardOutput& out, std::string_view line, uint32_t status) {
  StandardOutput::Prepared prepared = out.prepare(line);
  gOutput = out;
  gLine = std::move(prepared);
  gStatus = status;
}

void endRunOutOfMemory() noexcept {
  gOutput.write(gLine);
  ExitProcess(gStatus);
}

void endRunAtFault() noexcept { ExitProcess(kFailed); }

}  // namespace tovra::win32
