// Start-up information whose attribute list names exactly the handles a child inherits.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/windows_api.h"

namespace tovra::win32 {

/// Owns a STARTUPINFOEXW and the buffer of its attribute list, and deletes the list when it
/// goes. The attribute list keeps a pointer to the handle values, not a copy, so this
/// object keeps them; the handles themselves must stay open until the child is created.
class StartupInformation {
 public:
  StartupInformation() = default;
  StartupInformation(const StartupInformation&) = delete;
  StartupInformation& operator=(const StartupInformation&) = delete;
  ~StartupInformation();

  /// Sets up the list with `inherited` as PROC_THREAD_ATTRIBUTE_HANDLE_LIST (at least one
  /// handle). Gives 0, or the Windows error code and in `failedStep` the call that failed.
  uint32_t initialize(std::vector<HANDLE> inherited, const char*& failedStep);

  /// The start-up information to hand to CreateProcessW with EXTENDED_STARTUPINFO_PRESENT.
  STARTUPINFOW* startupInfo() { return &info_.StartupInfo; }

 private:
  std::vector<HANDLE> inherited_;
  std::vector<unsigned char> buffer_;
  STARTUPINFOEXW info_{};
  bool initialized_ = false;
};

}  // namespace tovra::win32
