// Opening an item only to ask the system about it.
#include "platform/win32/open_to_ask.h"

namespace tovra::win32 {

KernelHandle openToAsk(const std::wstring& path, DWORD access) {
  return KernelHandle(CreateFileW(path.c_str(), access,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

}  // namespace tovra::win32
