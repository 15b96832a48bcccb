// Owners for system handles, so that no path out of a function leaks or double-closes one.
#pragma once

#include <utility>

#include "platform/win32/windows_api.h"

namespace tovra::win32 {

/// Owns one handle of the kind `Traits` describes and closes it exactly once.
template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~UniqueHandle() { reset(); }

  explicit operator bool() const { return Traits::isValid(handle_); }
  Handle get() const { return handle_; }

  /// Gives up ownership without closing.
  Handle release() { return std::exchange(handle_, Traits::invalid()); }

  /// Closes the owned handle, if any, and takes `handle`.
  void reset(Handle handle = Traits::invalid()) {
    if (Traits::isValid(handle_)) Traits::close(handle_);
    handle_ = handle;
  }

  /// Closes the owned handle now and reports whether the system accepted the close;
  /// for the callers whose result depends on it (a file being written).
  bool close() {
    const bool closed = !Traits::isValid(handle_) || Traits::close(handle_);
    handle_ = Traits::invalid();
    return closed;
  }

 private:
  Handle handle_ = Traits::invalid();
};

/// Kernel objects: files, processes, threads. Both null and INVALID_HANDLE_VALUE mean none,
/// since different calls report failure with different ones.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle invalid() { return INVALID_HANDLE_VALUE; }
  static bool isValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static bool close(Handle h) { return CloseHandle(h) != FALSE; }
};

/// Directory searches from FindFirstFileW.
struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle invalid() { return INVALID_HANDLE_VALUE; }
  static bool isValid(Handle h) { return h != INVALID_HANDLE_VALUE; }
  static bool close(Handle h) { return FindClose(h) != FALSE; }
};

using KernelHandle = UniqueHandle<KernelHandleTraits>;
using FindHandle = UniqueHandle<FindHandleTraits>;

}  // namespace tovra::win32
