// How a plain scalar reads: null, boolean, merge key, integer, float, date or text.
#pragma once

#include <string_view>

namespace tovra::config {

/// The kinds a scalar can read as.
enum class ScalarKind { kNull, kBool, kMerge, kInt, kFloat, kTimestamp, kStr };

/// The kind's tag as error texts name it: "!!null", "!!bool", "!!merge", "!!int", "!!float",
/// "!!timestamp", "!!str".
std::string_view kindTag(ScalarKind kind);

/// The kind a plain (unquoted, untagged) scalar with this text reads as; also the kind that a
/// checked tag ("!!int", "!!bool" ...) compares with.
ScalarKind plainKind(std::string_view text);

/// For a text of kind kBool: its value.
bool plainBoolValue(std::string_view text);

}  // namespace tovra::config
