// The output seam carried out by the process's standard output.
#pragma once

#include <string_view>

#include "base/output.h"
#include "platform/win32/out_of_memory.h"
#include "platform/win32/standard_output.h"

namespace tovra::win32 {

/// The launcher's lines on the standard output the process was started with; running out of
/// memory writes the phase's text there too.
class SystemOutput final : public Output {
 public:
  explicit SystemOutput(StandardOutput out) : out_(out) {}

  void write(std::string_view text) override {
    if (!out_.write(text)) lost_ = true;
  }
  void setOutOfMemoryText(std::string_view text) override { setOutOfMemoryLine(out_, text); }

  /// True once a line did not go out: no standard output, or a failed write.
  bool lost() const { return lost_; }

 private:
  StandardOutput out_;
  bool lost_ = false;
};

}  // namespace tovra::win32
