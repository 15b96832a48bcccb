// The environment the Java process gets: the launcher's own, with duplicate names resolved.
#include "launcher/java_environment.h"

#include "base/ascii.h"

namespace tovra {

bool asciiNamesEqual(std::u16string_view first, std::u16string_view second) {
  return equalIgnoringAsciiCase(first, second);
}

std::u16string_view environmentName(std::u16string_view entry) {
  return entry.substr(0, entry.find(u'=', entry.empty() ? 0 : 1));
}

// Composition rules:
// - every entry in the system's order, the "=C:" drive entries included;
// - of several entries with the same name (without regard to case), the last one stays, at
//   its own place; empty entries go;
// - "SYSTEMROOT=" with the launcher's value is appended when no entry has that name;
// - never sorted.
std::vector<std::u16string> composeEnvironment(const std::vector<std::u16string>& entries,
                                               const std::optional<std::u16string>& systemRoot,
                                               EnvironmentNamesEqual namesEqual) {
  std::vector<std::u16string_view> names;
  names.reserve(entries.size());
  for (const std::u16string& entry : entries) names.push_back(environmentName(entry));
  // The comparison is ordinal, so names of different lengths are never one variable, and
  // most pairs are told apart without asking it.
  const auto same = [&](std::u16string_view first, std::u16string_view second) {
    return first.size() == second.size() && namesEqual(first, second);
  };

  std::vector<std::u16string> composed;
  composed.reserve(entries.size() + 1);
  bool hasSystemRoot = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].empty()) continue;
    bool overridden = false;
    for (size_t later = i + 1; later < entries.size() && !overridden; ++later) {
      overridden = !entries[later].empty() && same(names[i], names[later]);
    }
    if (overridden) continue;
    hasSystemRoot = hasSystemRoot || same(names[i], u"SYSTEMROOT");
    composed.push_back(entries[i]);
  }
  if (!hasSystemRoot) composed.push_back(u"SYSTEMROOT=" + systemRoot.value_or(u""));
  return composed;
}

std::optional<std::u16string> environmentBlock(const std::vector<std::u16string>& entries) {
  std::u16string block;
  for (const std::u16string& entry : entries) {
    if (entry.find(u'\0') != std::u16string::npos) return std::nullopt;
    block.append(entry).push_back(u'\0');
  }
  // An empty block still needs its two zero characters.
  if (entries.empty()) block.push_back(u'\0');
  block.push_back(u'\0');
  return block;
}

}  // namespace tovra
