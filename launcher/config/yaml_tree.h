// The first document of a YAML stream as a tree of the nodes that decoding can read: node
// kind (an alias is a kind of its own), explicit tag, whether a scalar is plain, the line,
// and for an alias the node it names. Content that decoding never reads (a value under an
// unknown key) leaves nothing, unless an anchor makes part of it reachable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "launcher/config/tree_storage.h"

namespace tovra::config {

enum class NodeKind : std::uint8_t {
  kScalar,
  kSequence,
  kMapping,
  kAlias,
  /// Stands in for a mapping's value that decoding never reads but that holds anchored
  /// nodes, which are kept within its range.
  kUnused,
};

inline constexpr std::size_t kNoNode = SIZE_MAX;

/// Collections nested deeper than this are refused while parsing, so that nothing that
/// walks the tree later can run out of stack.
inline constexpr std::size_t kMaxNestingDepth = 100;

/// One node in 32 bytes. Nodes stand in document order, each before its children, so a
/// collection's children are the nodes after it up to its end, each followed by its own
/// subtree (Document::next steps over one); a mapping's keys and values alternate, but for
/// a key whose value is left out.
class Node {
 public:
  static Node scalar(std::string_view text, bool plain, std::uint32_t tag, std::size_t line) {
    return Node(NodeKind::kScalar, text, tag, line, plain ? kPlain : 0);
  }
  static Node collection(NodeKind kind, std::uint32_t tag, std::size_t line) {
    return Node(kind, {}, tag, line, 0);
  }
  static Node alias(std::string_view name, std::size_t target, bool insideTarget,
                    std::size_t line) {
    Node node(NodeKind::kAlias, name, 0, line, insideTarget ? kInsideTarget : 0);
    node.link_ = static_cast<std::uint32_t>(target);
    return node;
  }

  NodeKind kind() const { return static_cast<NodeKind>((bits_ >> kKindShift) & 0xFF); }
  /// A scalar written without quotes and without a block indicator.
  bool plain() const { return (bits_ & kPlain) != 0; }
  /// A scalar's text (quotes removed, escapes resolved, lines folded); an alias's name.
  std::string_view text() const { return {textData_, textSize_}; }
  /// Where the node begins, counted from 1.
  std::size_t line() const { return static_cast<std::size_t>(bits_ & kLineMask); }
  /// The explicit tag's index in Document::tags; 0 when the node has none.
  std::uint32_t tag() const { return tag_; }
  /// For an alias: the node anchored under its name, and whether the alias stands inside it.
  std::size_t target() const { return link_; }
  bool insideTarget() const { return (bits_ & kInsideTarget) != 0; }
  /// For a collection or a stand-in: the index after its subtree.
  std::size_t end() const { return link_; }
  void setEnd(std::size_t end) { link_ = static_cast<std::uint32_t>(end); }
  /// For a mapping's key: its value is not in the tree (decoding never reads it), so the
  /// next node is the next key.
  bool valueLeftOut() const { return (bits_ & kValueLeftOut) != 0; }
  void leaveValueOut() { bits_ |= kValueLeftOut; }

  Node() = default;

 private:
  static constexpr unsigned kKindShift = 48;
  static constexpr std::uint64_t kLineMask = (std::uint64_t{1} << kKindShift) - 1;
  static constexpr std::uint64_t kPlain = std::uint64_t{1} << 56;
  static constexpr std::uint64_t kInsideTarget = std::uint64_t{1} << 57;
  static constexpr std::uint64_t kValueLeftOut = std::uint64_t{1} << 58;

  Node(NodeKind kind, std::string_view text, std::uint32_t tag, std::size_t line,
       std::uint64_t flags)
      : textData_(text.data()),
        textSize_(text.size()),
        // A line beyond 2^48 needs a file larger than any memory; it cannot occur.
        bits_((static_cast<std::uint64_t>(line) & kLineMask) |
              (static_cast<std::uint64_t>(kind) << kKindShift) | flags),
        tag_(tag) {}

  // Not a string_view, whose constructor would write every node of a fresh segment.
  const char* textData_;
  std::size_t textSize_;
  std::uint64_t bits_;
  std::uint32_t link_;
  std::uint32_t tag_;
};

/// An escape in a double-quoted scalar's source that gave a control character.
struct ControlEscape {
  /// The scalar's node in its document.
  std::size_t node = 0;
  /// The backslash's line, counted from 1.
  std::size_t line = 0;
  /// The character after the backslash, and the character the escape gave.
  char32_t letter = 0;
  char32_t value = 0;
};

struct Document {
  SegmentedVector<Node> nodes;
  TextArena texts;
  /// Explicit tags in short form ("!!str" for tag:yaml.org,2002:str, "!local" as written);
  /// tags[0] is the empty text of a node with none or only the non-specific "!".
  std::vector<std::string> tags{std::string()};
  /// The top node; kNoNode when the stream holds no document.
  std::size_t root = kNoNode;
  /// Nodes plus bytes of scalar text of the whole document, kept or not: the yardstick for
  /// how much alias expansion is fair.
  std::size_t weight = 0;
  /// Escapes of double-quoted scalars that gave control characters, by node and in order.
  std::vector<ControlEscape> controlEscapes;

  std::string_view tagOf(const Node& node) const { return tags[node.tag()]; }

  /// The index after the subtree at `index`: the next sibling's, when there is one.
  std::size_t next(std::size_t index) const {
    const Node& node = nodes[index];
    return node.kind() == NodeKind::kScalar || node.kind() == NodeKind::kAlias ? index + 1
                                                                               : node.end();
  }

  /// The escapes of the scalar at `node` that gave control characters.
  std::span<const ControlEscape> controlEscapesOf(std::size_t node) const;
};

/// What a parse keeps.
enum class Keep {
  /// The nodes decoding can read and every anchored node with all it holds; a mapping's
  /// value that decoding never reads is left out, or leaves a stand-in around the anchored
  /// nodes it holds.
  kWhatDecodingReads,
  /// Every node: the tree the former selection must decode exactly like.
  kEverything,
};

/// Parses the first document of `bytes` (UTF-8, or UTF-8 or UTF-16 with a byte order
/// mark) whole; later documents are never looked at. Errors are the full decoder texts
/// beginning with "yaml: ": the parser's problem (with "line N: " unless the problem is in
/// the bytes of the input), a refused "%YAML" version, an unknown anchor, or a nesting
/// deeper than kMaxNestingDepth.
Result<Document> parseFirstDocument(std::string_view bytes, Keep keep = Keep::kWhatDecodingReads);

}  // namespace tovra::config
