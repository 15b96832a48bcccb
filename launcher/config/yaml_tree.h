// The first document of a YAML stream as a tree of all its nodes: node kind (an alias is a
// kind of its own), explicit tag, whether a scalar is plain, the line, and for an alias the
// node it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/error.h"

namespace tovra::config {

enum class NodeKind : std::uint8_t { kScalar, kSequence, kMapping, kAlias };

inline constexpr std::size_t kNoNode = SIZE_MAX;

/// Collections nested deeper than this are refused while parsing, so that nothing that
/// walks the tree later can run out of stack.
inline constexpr std::size_t kMaxNestingDepth = 100;

struct Node {
  NodeKind kind = NodeKind::kScalar;
  /// A scalar written without quotes and without a block indicator.
  bool plain = false;
  /// A scalar written between double quotes, whose escapes only its source shows.
  bool doubleQuoted = false;
  /// For an alias: it stands inside the very node it names.
  bool insideTarget = false;
  /// Where the node begins, counted from 1.
  std::size_t line = 0;
  /// Where the node begins (its anchor or tag, if any) as libyaml counts: characters of the
  /// input after its byte order mark, from 0.
  std::size_t mark = 0;
  /// The explicit tag in short form ("!!str" for tag:yaml.org,2002:str, "!local" as
  /// written), one of Document::tags; empty when the node has none or only the
  /// non-specific "!".
  std::string_view tag;
  /// A scalar's text (quotes removed, escapes resolved, lines folded); an alias's name.
  std::string text;
  /// For an alias: the node anchored under its name.
  std::size_t target = kNoNode;
  /// A sequence's items in order; a mapping's keys and values, alternating.
  std::vector<std::size_t> children;
};

struct Document {
  Document() = default;
  // Nodes view the tags, which must stay where they are.
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;

  std::vector<Node> nodes;
  /// Every explicit tag once; a set's elements never move, so views of them stay valid.
  std::unordered_set<std::string> tags;
  /// The top node; kNoNode when the stream holds no document.
  std::size_t root = kNoNode;
  /// Nodes plus bytes of scalar text: the yardstick for how much alias expansion is fair.
  std::size_t weight = 0;
};

/// Where the parser met a problem that its error text gives the line of, as libyaml counts:
/// characters of the input after its byte order mark, lines and columns, all from 0.
struct ProblemMark {
  bool found = false;
  std::string problem;  ///< the parser's own text for it
  std::size_t index = 0;
  std::size_t line = 0;
  std::size_t column = 0;
};

/// Parses the first document of `bytes` (UTF-8, or UTF-8 or UTF-16 with a byte order
/// mark) whole; later documents are never looked at. Errors are the full decoder texts
/// beginning with "yaml: ": the parser's problem (with "line N: " unless the problem is in
/// the bytes of the input), a refused "%YAML" version, an unknown anchor, or a nesting
/// deeper than kMaxNestingDepth. `mark`, when given, tells where a problem with a line lies.
Result<Document> parseFirstDocument(std::string_view bytes, ProblemMark* mark = nullptr);

}  // namespace tovra::config
