/* The least a launcher can do: start the command line it was given, wait, and end with the
 * child's status. Built as a GUI and as a console program, the floors of the two launchers. */
#include "platform/win32/windows_api.h"

/* What follows the program's own name on the command line, by the rule the system uses for
 * word 0: a quoted name ends at the next quote, an unquoted one at the first blank or tab. */
static wchar_t* afterProgramName(wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

/* CreateProcessW may write into the command line it is given; this copy is ours to lend. */
static wchar_t commandLine[32768];

static int run(void) {
  STARTUPINFOW startup;
  PROCESS_INFORMATION process;
  DWORD status = 0;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  lstrcpynW(commandLine, afterProgramName(GetCommandLineW()), 32768);
  if (!CreateProcessW(NULL, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
    ExitProcess((UINT)-1);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &status);
  ExitProcess(status);
}

#ifdef FLOOR_CONSOLE
int wmain(void) { return run(); }
#else
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR line, int show) {
  (void)instance;
  (void)previous;
  (void)line;
  (void)show;
  return run();
}
#endif
