// What every fuzz target shares: a broken property prints what broke it and aborts, so
// libFuzzer keeps the input as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tovra::fuzz {

/// `bytes` for a report line: printable ASCII as it is, a backslash doubled, every other
/// byte as \xhh.
inline std::string shown(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return out;
}

/// Aborts with `property` and the texts that show the failure when `holds` is false.
inline void require(bool holds, std::string_view property, std::string_view input = {},
                    std::string_view got = {}, std::string_view expected = {}) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %.*s\n  input:    \"%s\"\n  got:      \"%s\"\n",
               static_cast<int>(property.size()), property.data(), shown(input).c_str(),
               shown(got).c_str());
  if (!expected.empty()) std::fprintf(stderr, "  expected: \"%s\"\n", shown(expected).c_str());
  std::abort();
}

}  // namespace tovra::fuzz
