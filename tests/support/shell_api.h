// CommandLineToArgvW for the test programs; shellapi.h needs <windows.h> before it.
#pragma once

// clang-format off
#include "platform/win32/windows_api.h"
#include <shellapi.h>
// clang-format on
