// How a scalar node reads, its tag included.
#pragma once

#include <string>
#include <string_view>

#include "launcher/config/scalar_kind.h"

namespace tovra::config {

/// A scalar's reading, or why it cannot be read.
struct ScalarReading {
  enum class Failure { kNone, kInvalidBase64, kTagMismatch };

  ScalarKind kind = ScalarKind::kStr;
  Failure failure = Failure::kNone;
  /// For "!!binary": the decoded bytes, which are the scalar's text.
  bool binary = false;
  std::string bytes;
};

/// Reads a scalar whose value is `value`, tag `tag` (short form, empty for none):
/// - "!!binary": Base64, decoded (invalid data is a failure);
/// - no tag and plain, or a checked tag ("!!int", "!!float", "!!bool", "!!null",
///   "!!timestamp"): by its form (scalar_kind.h); a checked tag must name that kind
///   ("!!float" also takes an integer, then reading as a float), or it is a failure;
/// - anything else: text.
ScalarReading readScalar(std::string_view value, std::string_view tag, bool plain);

/// Whether a key merges its value into the record: a plain "<<", or "<<" tagged "!!merge".
bool isMergeKey(std::string_view value, std::string_view tag, bool plain);

}  // namespace tovra::config
