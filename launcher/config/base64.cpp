// Standard Base64 decoding.
#include "launcher/config/base64.h"

#include <cstdint>

namespace tovra::config {
namespace {

/// The six bits a character stands for; -1 outside the alphabet.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
  std::string symbols;
  symbols.reserve(text.size());
  for (const char c : text) {
    if (c != '\r' && c != '\n') symbols.push_back(c);
  }
  if (symbols.size() % 4 != 0) return std::nullopt;

  std::string out;
  out.reserve(symbols.size() / 4 * 3);
  for (std::size_t at = 0; at < symbols.size(); at += 4) {
    const bool last = at + 4 == symbols.size();
    // Padding: only in the last group, as "xx==" or "xxx=".
    std::size_t padding = 0;
    if (last && symbols[at + 3] == '=') padding = symbols[at + 2] == '=' ? 2 : 1;
    uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      if (i >= 4 - padding) {
        bits <<= 6;
        continue;
      }
      const int value = sextet(symbols[at + i]);
      if (value < 0) return std::nullopt;
      bits = (bits << 6) | static_cast<uint32_t>(value);
    }
    out.push_back(static_cast<char>((bits >> 16) & 0xFF));
    if (padding < 2) out.push_back(static_cast<char>((bits >> 8) & 0xFF));
    if (padding < 1) out.push_back(static_cast<char>(bits & 0xFF));
  }
  return out;
}

}  // namespace tovra::config
