// Standard Base64 (RFC 4648) for "!!binary" scalars.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovra::config {

/// The bytes that `text` encodes in the standard alphabet with "=" padding; line breaks
/// (CR, LF) anywhere are skipped, as block scalars carry them. Nothing when any other
/// character is out of the alphabet, the padding is wrong or the length is not a multiple of 4.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace tovra::config
