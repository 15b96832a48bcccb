// The exit status of a run that fails, whichever layer ends it.
#pragma once

#include <cstdint>

namespace tovra {

/// The exit status of a run that fails before the Java process ends (-1): a failed step,
/// memory running out, or a fault the C++ runtime detects.
inline constexpr uint32_t kFailureStatus = 0xFFFFFFFFu;

}  // namespace tovra
