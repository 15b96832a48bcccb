// Opening an item only to ask the system about it.
#pragma once

#include <string>

#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace tovra::win32 {

/// Opens the item at the system path `path` with links followed, with no access rights
/// beyond `access` and every sharing mode, so that asking about an item never stands in the
/// way of anyone using it; backup semantics lets a directory be opened too.
KernelHandle openToAsk(const std::wstring& path, DWORD access = 0);

}  // namespace tovra::win32
