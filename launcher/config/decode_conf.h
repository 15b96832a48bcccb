// Decoding the bytes of a configuration file into the record.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/error.h"
#include "launcher/config/app_conf.h"

namespace tovra::config {

/// Alias expansion allowed while decoding, in units of one node or one byte of copied text:
/// this much, plus kAliasExpansionFactor times the document's own size. Beyond it a document
/// is refused with "document contains excessive aliasing".
inline constexpr std::size_t kAliasExpansionAllowance = 250'000;
inline constexpr std::size_t kAliasExpansionFactor = 10;

/// Mismatch entries kept for the error text; decoding goes on past them (a later fatal error
/// still wins), but further entries are left out of the text.
inline constexpr std::size_t kMaxMismatchEntries = 1000;
inline constexpr std::size_t kMaxMismatchBytes = std::size_t{64} * 1024;

}  // namespace tovra::config

namespace tovra {

/// Decodes the first YAML document of `bytes` into a record whose fields start at their
/// defaults. On failure gives the decoder's text, which begins with "yaml: ": a syntax or
/// encoding problem, one fatal decoding error, or "yaml: unmarshal errors:" with every
/// mismatch on its own line. Never a partly filled record.
Result<AppConf> decodeConf(std::string_view bytes);

}  // namespace tovra
