// The windowed launcher's desktop: whether its lines went nowhere, whether a user can see a
// box, and the box itself.
#pragma once

#include <string_view>

#include "launcher/failure_dialog.h"
#include "platform/win32/system_output.h"

namespace tovra::win32 {

/// The resource id of the product's name in the executables' string table
/// (launcher/resources/launcher.rc.in), the box's title.
inline constexpr unsigned kProductNameString = 1;

/// Carries out the box on the system. user32.dll is loaded only when a box may be shown, so
/// that a run that does not fail never loads it and the executables import kernel32.dll and
/// msvcrt.dll alone.
class Win32FailureDesktop final : public FailureDesktop {
 public:
  explicit Win32FailureDesktop(const SystemOutput& out) : out_(out) {}

  bool outputLost() const override { return out_.lost(); }
  /// False in session 0, which has had no user since Windows Vista (services run there), and
  /// on a window station that is not visible (a task run whether or not its user is logged
  /// on, a service): there a box waits for a click that never comes.
  bool interactive() override;
  void show(std::string_view text) override;

 private:
  /// user32.dll, loaded at the first call; null when it cannot be.
  void* user32();

  const SystemOutput& out_;
  void* user32_ = nullptr;
};

}  // namespace tovra::win32
