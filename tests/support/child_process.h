// Starts a program exactly as a test asks and reports what it did, with the full 32-bit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/unique_handle.h"

namespace tovra::testing {

/// How the child's standard handles are set up.
enum class StdHandles {
  kFiles,    ///< stdout and stderr go to files that the result carries back; stdin is NUL
  kNone,     ///< no standard handles at all, as a windowed program started from the desktop
  kInherit,  ///< the caller's own handles
};

struct ChildSpec {
  std::wstring program;           ///< the file to run; empty lets the system take it from the line
  std::wstring commandLine;       ///< handed to the system exactly as written
  std::wstring workingDirectory;  ///< empty: the caller's
  /// Environment edits applied to the caller's environment in order: a value sets the
  /// variable, no value removes it.
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> environment;
  /// Entries appended after the edits exactly as written ("Name=value"): a second spelling
  /// of a name, which an edit would replace.
  std::vector<std::wstring> addedEntries;
  StdHandles handles = StdHandles::kFiles;
};

struct ChildResult {
  bool started = false;
  uint32_t startError = 0;  ///< GetLastError of a failed start
  uint32_t exitCode = 0;
  std::string out;  ///< what the child wrote to stdout (kFiles only)
  std::string err;  ///< what the child wrote to stderr (kFiles only)
};

/// Runs the child to its end.
ChildResult runChild(const ChildSpec& spec);

/// A child that runs while the test goes on, so that the test can end it at a moment of its
/// choosing, as a crash or a power cut would.
class RunningChild {
 public:
  /// The status a terminated child ends with.
  static constexpr uint32_t kTerminatedStatus = 0xDEAD;

  /// Starts the child as runChild does.
  explicit RunningChild(const ChildSpec& spec);
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;
  /// Ends a child that still runs, and removes its output files.
  ~RunningChild();

  bool started() const { return static_cast<bool>(process_); }
  /// Waits up to `milliseconds` for the child to end; true when it has (or never started).
  bool waitFor(uint32_t milliseconds) const;
  /// Ends the child now with TerminateProcess and waits until it is gone; true when it was
  /// still running.
  bool terminate();
  /// Waits for the end and gives what the child did.
  ChildResult finish();
  /// What the child has written so far to stdout, or to stderr (kFiles only).
  std::string outSoFar() const;
  std::string errSoFar() const;
  /// Waits until what the child wrote to stdout (or stderr) holds `text`, for at most a
  /// minute, which only a broken child needs; true when it came.
  bool awaitOutput(std::string_view text, bool onStderr = false) const;

 private:
  void removeOutput();

  win32::KernelHandle process_;
  uint32_t startError_ = 0;
  std::wstring outPath_;
  std::wstring errPath_;
};

/// The directory holding the running program: the build's bin folder, where the launcher,
/// the runner and the java stand-in are.
std::wstring programDirectory();

/// A path in `programDirectory()`.
std::wstring binPath(const std::wstring& fileName);

/// UTF-8 forms of wide texts, for comparing with what the launcher prints.
std::string utf8(const std::wstring& wide);
std::wstring wide(const std::string& utf8);

}  // namespace tovra::testing
