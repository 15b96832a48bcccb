// The first document of a YAML stream as a tree of nodes that keeps what decoding needs:
// node kind (an alias is a kind of its own), explicit tag, whether a scalar is plain, the
// line, and for an alias the node it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tovra::config {

enum class NodeKind { kScalar, kSequence, kMapping, kAlias };

inline constexpr std::size_t kNoNode = SIZE_MAX;

/// Collections nested deeper than this are refused while parsing, so that nothing that
/// walks the tree later can run out of stack.
inline constexpr std::size_t kMaxNestingDepth = 100;

struct Node {
  NodeKind kind = NodeKind::kScalar;
  /// A scalar written without quotes and without a block indicator.
  bool plain = false;
  /// The explicit tag in short form ("!!str" for tag:yaml.org,2002:str, "!local" as
  /// written); empty when the node has none or only the non-specific "!".
  std::string tag;
  /// A scalar's text (quotes removed, escapes resolved, lines folded); an alias's name.
  std::string value;
  /// Where the node begins, counted from 1.
  int line = 0;
  /// For an alias: the node anchored under its name.
  std::size_t target = kNoNode;
  /// For an alias: it stands inside the very node it names.
  bool insideTarget = false;
  /// Sequence items in order; for a mapping its keys and values alternating.
  std::vector<std::size_t> children;
};

/// An escape in a double-quoted scalar's source that gave a control character.
struct ControlEscape {
  /// The scalar's node in its document.
  std::size_t node = 0;
  /// The backslash's line, counted from 1.
  int line = 0;
  /// The character after the backslash, and the character the escape gave.
  char32_t letter = 0;
  char32_t value = 0;
};

struct Document {
  std::vector<Node> nodes;
  /// The top node; kNoNode when the stream holds no document.
  std::size_t root = kNoNode;
  /// Nodes plus bytes of scalar text: the yardstick for how much alias expansion is fair.
  std::size_t weight = 0;
  /// Escapes of double-quoted scalars that gave control characters, by node and in order.
  std::vector<ControlEscape> controlEscapes;
};

/// Parses the first document of `bytes` (UTF-8, or UTF-8 or UTF-16 with a byte order
/// mark) whole; later documents are never looked at. Errors are the full decoder texts
/// beginning with "yaml: ": the parser's problem (with "line N: " unless the problem is in
/// the bytes of the input), a refused "%YAML" version, an unknown anchor, or a nesting
/// deeper than kMaxNestingDepth.
Result<Document> parseFirstDocument(std::string_view bytes);

}  // namespace tovra::config
