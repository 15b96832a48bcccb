// How a scalar node reads, its tag included.
#include "launcher/config/scalar_reading.h"

#include <optional>

#include "launcher/config/base64.h"

namespace tovra::config {
namespace {

bool isCheckedTag(std::string_view tag) {
  return tag == "!!int" || tag == "!!float" || tag == "!!bool" || tag == "!!null" ||
         tag == "!!timestamp";
}

}  // namespace

ScalarReading readScalar(std::string_view value, std::string_view tag, bool plain) {
  ScalarReading reading;
  if (tag == "!!binary") {
    std::optional<std::string> bytes = decodeBase64(value);
    if (!bytes) {
      reading.failure = ScalarReading::Failure::kInvalidBase64;
      return reading;
    }
    reading.binary = true;
    reading.bytes = std::move(*bytes);
    return reading;
  }
  if (!(tag.empty() && plain) && !isCheckedTag(tag)) return reading;
  reading.kind = plainKind(value);
  if (tag.empty() || tag == kindTag(reading.kind)) return reading;
  if (tag == "!!float" && reading.kind == ScalarKind::kInt) {
    reading.kind = ScalarKind::kFloat;
  } else {
    reading.failure = ScalarReading::Failure::kTagMismatch;
  }
  return reading;
}

bool isMergeKey(std::string_view value, std::string_view tag, bool plain) {
  return value == "<<" && ((tag.empty() && plain) || tag == "!!merge");
}

}  // namespace tovra::config
