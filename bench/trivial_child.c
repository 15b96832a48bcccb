/* The child of the launch benchmark: a windowed program, as javaw.exe is, that ends at once. */
#include "platform/win32/windows_api.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR line, int show) {
  (void)instance;
  (void)previous;
  (void)line;
  (void)show;
  ExitProcess(0);
}
