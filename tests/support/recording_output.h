// The one output of the tests: it records every call in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/output.h"

namespace tovra::testing {

/// Keeps every call in order, so a test sees where each out-of-memory text was set.
class RecordingOutput final : public Output {
 public:
  void write(std::string_view text) override { events.push_back("write " + std::string(text)); }
  void setOutOfMemoryText(std::string_view text) override {
    events.push_back("out of memory text " + std::string(text));
  }

  /// Every write, one element each.
  std::vector<std::string> writes() const {
    std::vector<std::string> all;
    for (const std::string& event : events) {
      if (event.starts_with("write ")) all.push_back(event.substr(6));
    }
    return all;
  }
  /// Everything written, as the standard output would hold it.
  std::string written() const {
    std::string all;
    for (const std::string& write : writes()) all += write;
    return all;
  }
  /// The out-of-memory text set last; empty when none was.
  std::string outOfMemoryText() const {
    constexpr std::string_view kSet = "out of memory text ";
    for (auto event = events.rbegin(); event != events.rend(); ++event) {
      if (event->starts_with(kSet)) return event->substr(kSet.size());
    }
    return {};
  }

  std::vector<std::string> events;
};

}  // namespace tovra::testing
