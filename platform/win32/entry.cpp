// Process entry of both executables: runs one launch on the system's own objects and ends
// the process with its status. TOVRA_WINDOWED makes it the windowed launcher's.
//
// The system starts the executables here, not in the C runtime's start-up code, which has
// nothing to do for them: the launcher asks the system itself for its command line and its
// handles, the C runtime DLL prepares its own heap when it is loaded, and the executables
// have no pseudo-relocations (the link refuses them) and no thread-local data (the check of
// the executables refuses a TLS directory). Leaving that code out keeps a few kilobytes off
// every start.
#include <cstddef>
#include <cstdint>

#include "launcher/failure_dialog.h"
#include "launcher/launch_sequence.h"
#include "platform/win32/failure_desktop.h"
#include "platform/win32/system_output.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_lock_file.h"
#include "platform/win32/windows_api.h"
#include "platform/win32/windows_system.h"

namespace {

uint32_t runOnTheSystem() {
  tovra::win32::SystemOutput out(tovra::win32::StandardOutput::take());
  tovra::win32::WindowsSystem system;
  tovra::win32::Win32FileSystem files;
  tovra::win32::Win32LockFiles locks;
#ifdef TOVRA_WINDOWED
  // Only the windowed launcher has no console to print on: its failure is shown in a box
  // when its lines went nowhere.
  tovra::win32::Win32FailureDesktop desktop(out);
  return tovra::runWindowedLauncher({out, system, files, locks}, desktop);
#else
  return tovra::runLauncher({out, system, files, locks});
#endif
}

}  // namespace

extern "C" {

// The linker's list of static constructors: a -1 marker, the constructors, then a null.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the linker's own name.
extern void (*__CTOR_LIST__[])();

[[noreturn]] void tovraStart() {
  // Run in the order the C runtime's start-up runs them: the last listed first.
  std::size_t count = 0;
  while (__CTOR_LIST__[count + 1] != nullptr) ++count;
  for (; count > 0; --count) __CTOR_LIST__[count]();
  // ExitProcess takes the status as all 32 bits. Static destructors never run: they would
  // only free memory.
  ExitProcess(runOnTheSystem());
}

}  // extern "C"
