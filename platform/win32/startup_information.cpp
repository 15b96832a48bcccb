// Start-up information whose attribute list names exactly the handles a child inherits.
#include "platform/win32/startup_information.h"

namespace tovra::win32 {

StartupInformation::~StartupInformation() {
  if (initialized_) DeleteProcThreadAttributeList(info_.lpAttributeList);
}

uint32_t StartupInformation::initialize(std::vector<HANDLE> inherited, const char*& failedStep) {
  inherited_ = std::move(inherited);
  info_.StartupInfo.cb = sizeof info_;
  SIZE_T size = 0;
  // The first call only reports the size it needs, and fails saying so.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  buffer_.resize(size);
  info_.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
  if (size == 0 || !InitializeProcThreadAttributeList(info_.lpAttributeList, 1, 0, &size)) {
    failedStep = "InitializeProcThreadAttributeList";
    info_.lpAttributeList = nullptr;
    return GetLastError();
  }
  initialized_ = true;
  if (!UpdateProcThreadAttribute(info_.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                 inherited_.data(), inherited_.size() * sizeof(HANDLE), nullptr,
                                 nullptr)) {
    failedStep = "UpdateProcThreadAttribute";
    return GetLastError();
  }
  return 0;
}

}  // namespace tovra::win32
