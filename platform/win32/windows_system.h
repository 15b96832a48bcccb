// The launch's questions to the system answered by Windows itself.
#pragma once

#include "launcher/launch_system.h"

namespace tovra::win32 {

/// The launcher's own process as Windows keeps it, and the processes it starts.
class WindowsSystem final : public LaunchSystem {
 public:
  std::u16string commandLine() const override;
  std::optional<std::u16string> environmentVariable(std::u16string_view name) const override;
  std::vector<std::u16string> environmentEntries() const override;
  EnvironmentNamesEqual environmentNamesEqual() const override;
  SystemTexts texts() const override;
  Result<uint32_t> runAndWait(const ProcessStart& start) override;
};

}  // namespace tovra::win32
