// The only header that includes <windows.h>; everything Windows-specific includes this one.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// Windows Vista, the system the executables' headers promise: a newer function is then
// refused at compile time instead of failing to load. Set whatever came before, since every
// standard header brings in mingw's own default (Windows 10) before this one is read.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600

#include <windows.h>

// The launcher's own CopyFile (a byte copy with its own error texts) shares the name of the
// system's macro for CopyFileW, which the launcher never calls.
#undef CopyFile
