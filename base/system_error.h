// How a system step fails, in the one vocabulary the core decides on: Windows error codes,
// with a type of their own, and the table of those the core and its doubles name.
#pragma once

#include <cstdint>
#include <string_view>

namespace tovra {

/// A Windows error code, as GetLastError gives it; 0 is success. Another system's codes are
/// never read as these: its file system maps the few it meets at its seam (and keeps its own
/// code for the message, SystemError::nativeCode).
class WindowsCode {
 public:
  constexpr WindowsCode() = default;
  constexpr explicit WindowsCode(uint32_t value) : value_(value) {}
  constexpr uint32_t value() const { return value_; }
  /// True for a failure.
  constexpr explicit operator bool() const { return value_ != 0; }
  constexpr bool operator==(const WindowsCode&) const = default;

 private:
  uint32_t value_ = 0;
};

/// The Windows codes that the core decides on, and that the file systems give.
inline constexpr WindowsCode kErrorInvalidFunction{1};
inline constexpr WindowsCode kErrorFileNotFound{2};
inline constexpr WindowsCode kErrorPathNotFound{3};
inline constexpr WindowsCode kErrorAccessDenied{5};
inline constexpr WindowsCode kErrorNotSameDevice{17};
inline constexpr WindowsCode kErrorSharingViolation{32};
inline constexpr WindowsCode kErrorNotSupported{50};
inline constexpr WindowsCode kErrorBadNetPath{53};
inline constexpr WindowsCode kErrorInvalidParameter{87};
inline constexpr WindowsCode kErrorDirNotEmpty{145};
inline constexpr WindowsCode kErrorAlreadyExists{183};
inline constexpr WindowsCode kErrorFilenameExcedRange{206};
inline constexpr WindowsCode kErrorDirectory{267};
inline constexpr WindowsCode kErrorCantResolveFilename{1921};

/// Codes of our own, with bit 29 set, which Windows leaves to applications and never uses
/// for its own codes: a path the system cannot be handed (a zero character, text that is not
/// UTF-8), a write that the system reported as done without taking a byte, and a failure of
/// another system that no Windows code stands for (its own code tells it in the message).
inline constexpr WindowsCode kErrorInvalidArgument{0x20000001};
inline constexpr WindowsCode kErrorShortWrite{0x20000002};
inline constexpr WindowsCode kErrorOtherSystem{0x20000003};

/// True for the codes with which a path counts as not there: 2, 3 and 53.
constexpr bool isAbsentError(WindowsCode code) {
  return code == kErrorFileNotFound || code == kErrorPathNotFound || code == kErrorBadNetPath;
}

/// The outcome of a system step: success, or the code of its failure, with the word of the
/// step for the operations whose failure names its own (the status query, the listing), and
/// the system's own code where that is not a Windows one (errno), which the message is for.
struct SystemError {
  /// Success.
  constexpr SystemError() = default;
  /// A failure with `code` (success when `code` is 0); a code converts, so that a step can
  /// return its code alone.
  constexpr SystemError(WindowsCode failed,  // NOLINT(google-explicit-constructor)
                        std::string_view word = {}, int own = 0)
      : code(failed), step(word), nativeCode(own) {}

  /// True for a failure.
  constexpr explicit operator bool() const { return static_cast<bool>(code); }

  WindowsCode code;
  std::string_view step;  ///< a literal that outlives the call; empty where the caller names it
  int nativeCode = 0;     ///< 0: the message is the Windows code's
};

/// A value the system gave, or the failure that prevented it.
template <typename T>
struct SystemResult {
  T value{};
  SystemError error;
  bool ok() const { return !error; }
};

}  // namespace tovra
