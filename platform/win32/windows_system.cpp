// The launch's questions to the system answered by Windows itself.
#include "platform/win32/windows_system.h"

#include "platform/win32/ansi_code_page.h"
#include "platform/win32/environment.h"
#include "platform/win32/process_command_line.h"
#include "platform/win32/process_run.h"
#include "platform/win32/system_message.h"

namespace tovra::win32 {

std::u16string WindowsSystem::commandLine() const { return processCommandLine(); }

std::optional<std::u16string> WindowsSystem::environmentVariable(std::u16string_view name) const {
  return win32::environmentVariable(name);
}

std::vector<std::u16string> WindowsSystem::environmentEntries() const {
  return win32::environmentEntries();
}

EnvironmentNamesEqual WindowsSystem::environmentNamesEqual() const {
  return win32::environmentNamesEqual;
}

SystemTexts WindowsSystem::texts() const { return SystemTexts{ansiForm, systemMessage}; }

Result<uint32_t> WindowsSystem::runAndWait(const ProcessStart& start) {
  return win32::runAndWait(start);
}

}  // namespace tovra::win32
