// Process entry of both executables: runs one launch and ends the process with its status.
#include "launcher/launch_sequence.h"
#include "platform/win32/windows_api.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // ExitProcess takes the status as all 32 bits; returning from here would pass it through
  // the C runtime's int and its exit handlers, which have nothing left to do.
  ExitProcess(tovra::runLauncher());
}
