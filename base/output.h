// Where the launcher's lines go: standard output, as the system gives it, or a test's record.
#pragma once

#include <string_view>

namespace tovra {

/// An output that takes the launcher's lines, one write per line.
class Output {
 public:
  virtual ~Output() = default;
  /// Writes `text` in one write and adds nothing, not even a line end. A failed write is
  /// ignored: it never changes the run.
  virtual void write(std::string_view text) = 0;
  /// The text written, should memory run out before the next call, before the run ends
  /// with -1. Each phase of a run sets its own where it begins, so that running out of
  /// memory reads as the failure of the step under way.
  virtual void setOutOfMemoryText(std::string_view text) = 0;
};

}  // namespace tovra
