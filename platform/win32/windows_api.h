// The only header that includes <windows.h>; everything Windows-specific includes this one.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// Windows 10: the oldest system the manifest declares support for.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif

#include <windows.h>

// The launcher's own CopyFile (a byte copy with its own error texts) shares the name of the
// system's macro for CopyFileW, which the launcher never calls.
#undef CopyFile
