// The launcher's standard output (and error): taken once at start, one unbuffered write per
// line.
#pragma once

#include <string>
#include <string_view>

namespace tovra::win32 {

/// Writes whole lines to the standard output (or error) the process was started with. A console
/// gets the UTF-16 text, so it shows the same characters whatever its code page; a file or pipe
/// gets the UTF-8 bytes. A failed write is ignored: output never changes a run.
class StandardOutput {
 public:
  /// A text in the form the output takes it: writing it needs no memory.
  struct Prepared {
    std::string bytes;
    std::wstring wide;
  };

  /// Takes the process's standard output handle as it is now.
  static StandardOutput take();
  /// Takes the process's standard error handle as it is now, written the same way.
  static StandardOutput takeError();

  /// Writes `text` with one system call; adds nothing, not even a line end. False when the
  /// text did not go out whole: there is no handle, or the write failed.
  bool write(std::string_view text) const { return write(prepare(text)); }

  /// `text` converted for this output now, to be written later.
  Prepared prepare(std::string_view text) const;
  /// Writes a prepared text with one system call; false as above.
  bool write(const Prepared& text) const noexcept;

 private:
  static StandardOutput of(unsigned long which);

  void* handle_ = nullptr;
  bool console_ = false;
};

}  // namespace tovra::win32
