// Error values: every failing operation returns one carrying the exact text the launcher prints.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tovra {

/// The message that stands in for the system's when a path or a word holds a zero
/// character, which no Windows call can take.
inline constexpr std::string_view kInvalidArgument = "invalid argument";

/// The text of a failed step that was handed a path: "<step> <path>: <message>", the blank
/// written even for an empty path, since the path is what the step was given.
inline std::string pathStepText(std::string_view step, std::string_view path,
                                std::string_view message) {
  std::string text;
  text.reserve(step.size() + path.size() + message.size() + 3);
  text.append(step).append(" ").append(path).append(": ").append(message);
  return text;
}

/// The text of a failed system step: "<step> <path>: <message>", or "<step>: <message>" for
/// a step that takes no path.
inline std::string stepText(std::string_view step, std::string_view path,
                            std::string_view message) {
  if (path.empty()) return std::string(step).append(": ").append(message);
  return pathStepText(step, path, message);
}

/// The outcome of an operation: success, or a failure with its finished text.
class [[nodiscard]] Error {
 public:
  /// Success.
  Error() = default;
  /// A failure whose text is printed exactly as given.
  static Error failure(std::string text) {
    Error error;
    error.failed_ = true;
    error.text_ = std::move(text);
    return error;
  }

  /// True when the operation failed.
  explicit operator bool() const { return failed_; }
  /// The failure's text; empty for success.
  const std::string& text() const { return text_; }

 private:
  bool failed_ = false;
  std::string text_;
};

/// A value or the failure that prevented it.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  /// `error` must be a failure.
  Result(Error error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return value_.has_value(); }
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const Error& error() const { return error_; }

 private:
  std::optional<T> value_;
  Error error_;
};

}  // namespace tovra
