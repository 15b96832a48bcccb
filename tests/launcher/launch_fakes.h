// The launch's seams in memory: an output that records, and a system that answers from
// tables and records the processes it was asked to start; and the texts a launch is
// expected to hand them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "launcher/config/app_conf.h"
#include "launcher/java_command.h"
#include "launcher/launch_system.h"
#include "tests/support/recording_output.h"

namespace tovra::testing {

/// The run line a launch of `conf` prints.
inline std::string runLineOf(const AppConf& conf) {
  return runLine(conf.TovraApplication.JavaExecutable, cmdParams(conf));
}

/// An environment block: each entry ended by a zero character, then one more.
inline std::u16string blockOf(const std::vector<std::u16string>& entries) {
  std::u16string block;
  for (const std::u16string& entry : entries) block.append(entry).push_back(u'\0');
  block.push_back(u'\0');
  return block;
}

class FakeSystem final : public LaunchSystem {
 public:
  std::u16string commandLine() const override { return line; }
  std::optional<std::u16string> environmentVariable(std::u16string_view name) const override {
    const auto it = variables.find(std::u16string(name));
    if (it == variables.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::u16string> environmentEntries() const override { return entries; }
  EnvironmentNamesEqual environmentNamesEqual() const override { return namesEqual; }
  SystemTexts texts() const override { return SystemTexts{asciiOnly, message}; }
  Result<uint32_t> runAndWait(const ProcessStart& start) override {
    started.push_back(start);
    return outcome;
  }

  /// ASCII as it is, "?" for anything else: no word changes its boundaries.
  static std::string asciiOnly(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
  }
  static std::string message(uint32_t code) { return "message " + std::to_string(code); }

  std::u16string line;
  /// What environmentVariable finds, by the exact name.
  std::map<std::u16string, std::u16string> variables;
  std::vector<std::u16string> entries;
  EnvironmentNamesEqual namesEqual = asciiNamesEqual;
  Result<uint32_t> outcome = 0u;

  std::vector<ProcessStart> started;
};

}  // namespace tovra::testing
