// Building the node tree of the first document from libyaml's events.
#include "launcher/config/yaml_tree.h"

#include <yaml.h>

#include <algorithm>
#include <string>

#include "launcher/config/escape_check.h"
#include "launcher/config/name_table.h"
#include "launcher/config/node_use.h"
#include "launcher/config/scalar_reading.h"

namespace tovra::config {
namespace {

constexpr std::string_view kIncompatibleVersion = "found incompatible YAML document";
constexpr std::string_view kStandardTagPrefix = "tag:yaml.org,2002:";

/// libyaml counts lines from 0; every line the launcher names counts from 1.
std::size_t lineOf(const yaml_mark_t& mark) { return mark.line + 1; }

class Parser {
 public:
  Parser() { ready_ = yaml_parser_initialize(&parser_) != 0; }
  ~Parser() {
    if (ready_) yaml_parser_delete(&parser_);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  bool ready() const { return ready_; }
  yaml_parser_t* get() { return &parser_; }

 private:
  yaml_parser_t parser_{};
  bool ready_ = false;
};

class Event {
 public:
  Event() = default;
  ~Event() {
    if (filled_) yaml_event_delete(&event_);
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  /// Fills the event with the parser's next one; false on a parse error.
  bool next(yaml_parser_t* parser) {
    filled_ = yaml_parser_parse(parser, &event_) != 0;
    return filled_;
  }
  const yaml_event_t& operator*() const { return event_; }
  const yaml_event_t* operator->() const { return &event_; }

 private:
  yaml_event_t event_{};
  bool filled_ = false;
};

Error yamlError(std::string_view text) { return Error::failure("yaml: " + std::string(text)); }

Error lineError(std::size_t line, std::string_view text) {
  return yamlError("line " + std::to_string(line) + ": " + std::string(text));
}

/// The parser's own problem as an error value. Problems in the bytes of the input (encoding,
/// forbidden characters) have no line; neither has a refused version, which concerns the
/// whole document.
Error parserError(const yaml_parser_t& parser) {
  if (parser.error == YAML_MEMORY_ERROR) return yamlError("out of memory");
  const std::string_view problem =
      parser.problem != nullptr ? parser.problem : "unknown problem parsing YAML content";
  if (parser.error == YAML_READER_ERROR || problem == kIncompatibleVersion) {
    return yamlError(problem);
  }
  return lineError(lineOf(parser.problem_mark), problem);
}

std::string_view text(const yaml_char_t* chars) {
  return chars != nullptr ? std::string_view(reinterpret_cast<const char*>(chars))
                          : std::string_view();
}

/// Tags as error texts show them: the standard ones as "!!name", "!" as none.
std::string shortTag(std::string_view tag) {
  if (tag == "!") return {};
  if (tag.substr(0, kStandardTagPrefix.size()) == kStandardTagPrefix) {
    return "!!" + std::string(tag.substr(kStandardTagPrefix.size()));
  }
  return std::string(tag);
}

/// What a key of a record mapping is, for the place of its value.
struct KeySeen {
  enum class Form { kCollection, kScalar, kAlias } form = Form::kCollection;
  /// The node the child left, or kNoNode.
  std::size_t node = kNoNode;
  std::string_view text;
  std::string_view tag;
  bool plain = false;
  std::size_t target = kNoNode;
};

/// Builds the tree from the events, keeping the nodes that decoding can read.
///
/// Every collection being read is a frame. A node's place comes from its parent's frame
/// (node_use.h); an anchor makes it and all it holds kept. A node that is not kept leaves
/// nothing, but for two marks that let decoding walk a mapping as before:
/// - a value left out sets its key's mark, so the next node is the next key;
/// - a value left out that holds anchored nodes gets a stand-in around them, made when the
///   first of them comes (until then nothing has been added since the key).
class TreeBuilder {
 public:
  explicit TreeBuilder(Keep keep) : keep_(keep) { frames_.reserve(16); }

  void scalar(const yaml_event_t& event, EscapeCheck& escapes, Error& error) {
    const auto& data = event.data.scalar;
    const std::string_view value(reinterpret_cast<const char*>(data.value), data.length);
    const Place place = nextPlace(data.anchor != nullptr);
    doc_.weight += 1 + value.size();
    const bool kept = place.use != Use::kNone;
    const std::string tag = shortTag(text(data.tag));
    const bool plain = data.style == YAML_PLAIN_SCALAR_STYLE;
    std::size_t index = kNoNode;
    if (kept) {
      // Made before its escapes are noted, which name it: adding it may add a stand-in first.
      index = add(
          Node::scalar(doc_.texts.copy(value), plain, internTag(tag), lineOf(event.start_mark)));
      if (data.anchor != nullptr) anchors_.set(text(data.anchor), index);
    }
    // Every token before this one has been checked as its own event.
    error = escapes.inScalar(event, index, kept ? &doc_.controlEscapes : nullptr);
    if (error) return;
    childDone({KeySeen::Form::kScalar, index, value, tag, plain, kNoNode});
  }

  void alias(const yaml_event_t& event, Error& error) {
    const std::string_view name = text(event.data.alias.anchor);
    const std::size_t* found = anchors_.find(name);
    if (found == nullptr) {
      error = yamlError("unknown anchor '" + std::string(name) + "' referenced");
      return;
    }
    const std::size_t target = *found;
    const Place place = nextPlace(false);
    doc_.weight += 1 + name.size();
    std::size_t index = kNoNode;
    if (place.use != Use::kNone) {
      const bool inside = std::any_of(frames_.begin(), frames_.end(),
                                      [&](const Frame& frame) { return frame.node == target; });
      index = add(Node::alias(doc_.texts.copy(name), target, inside, lineOf(event.start_mark)));
    }
    childDone({KeySeen::Form::kAlias, index, {}, {}, false, target});
  }

  void open(const yaml_event_t& event, bool mapping, const yaml_char_t* tagText,
            const yaml_char_t* anchor, Error& error) {
    const Place place = nextPlace(anchor != nullptr);
    doc_.weight += 1;
    const std::size_t line = lineOf(event.start_mark);
    Frame frame;
    frame.mapping = mapping;
    frame.line = line;
    if (place.use != Use::kNone) {
      frame.node = add(Node::collection(mapping ? NodeKind::kMapping : NodeKind::kSequence,
                                        internTag(shortTag(text(tagText))), line));
      frame.place = place;
      frame.children = UsePlan::children(place, mapping);
      if (anchor != nullptr) anchors_.set(text(anchor), frame.node);
    } else if (!frames_.empty() && frames_.back().children.walked) {
      // A mapping's value left out: a stand-in only if it turns out to hold anchored nodes.
      standInFrame_ = frames_.size();
    }
    frames_.push_back(frame);
    if (frames_.size() > kMaxNestingDepth) {
      error = yamlError("line " + std::to_string(line) + ": document nested deeper than " +
                        std::to_string(kMaxNestingDepth) + " levels");
    }
  }

  void close() {
    const Frame frame = frames_.back();
    if (standInFrame_ == frames_.size() - 1) standInFrame_ = kNoNode;
    frames_.pop_back();
    if (frame.node != kNoNode) doc_.nodes[frame.node].setEnd(doc_.nodes.size());
    childDone({KeySeen::Form::kCollection, frame.node, {}, {}, false, kNoNode});
  }

  Document take() { return std::move(doc_); }

  /// Whether another event could take the node count past what 32-bit links reach (an event
  /// adds two nodes at most): more memory than a process gets, so it reads as running out.
  bool full() const { return doc_.nodes.size() + 2 > UINT32_MAX; }

 private:
  struct Frame {
    /// The collection's node, a stand-in's, or kNoNode when it left none.
    std::size_t node = kNoNode;
    Place place;
    ChildPlaces children;
    bool mapping = false;
    std::size_t line = 0;
    /// In a mapping: the next child is a key.
    bool atKey = true;
    /// In a walked mapping: the key just read, and (in a record) the place of its value.
    std::size_t key = kNoNode;
    Place valuePlace;
  };

  /// The place of the node that the next event begins.
  Place nextPlace(bool anchored) const {
    if (anchored || keep_ == Keep::kEverything) return {Use::kEverything, 0};
    if (frames_.empty()) return UsePlan::root();
    const Frame& parent = frames_.back();
    if (!parent.mapping || parent.atKey) return parent.children.items;
    return parent.children.valuesByKey ? parent.valuePlace : parent.children.values;
  }

  std::size_t add(const Node& node) {
    if (standInFrame_ != kNoNode) {
      // The first anchored node inside a value left out: the value gets its stand-in first.
      Frame& value = frames_[standInFrame_];
      standInFrame_ = kNoNode;
      value.node = append(Node::collection(NodeKind::kUnused, 0, value.line));
    }
    const std::size_t index = append(node);
    if (frames_.empty()) doc_.root = index;
    return index;
  }

  // The parse stops before the links' 32 bits run out (full()).
  std::size_t append(const Node& node) { return doc_.nodes.push_back(node); }

  /// A child of the innermost collection is complete. In a walked mapping a key is noted,
  /// and in a record it decides the place of its value as decoding reads the key; a value
  /// that left no node marks its key.
  void childDone(const KeySeen& child) {
    if (frames_.empty()) return;
    Frame& parent = frames_.back();
    if (!parent.mapping) return;
    if (parent.atKey) {
      parent.key = child.node;
      if (parent.children.valuesByKey) parent.valuePlace = valuePlace(parent, child);
    } else if (child.node == kNoNode && parent.key != kNoNode && parent.children.walked) {
      doc_.nodes[parent.key].leaveValueOut();
    }
    parent.atKey = !parent.atKey;
  }

  Place valuePlace(const Frame& record, const KeySeen& key) const {
    std::string_view value = key.text;
    std::string_view tag = key.tag;
    bool plain = key.plain;
    if (key.form == KeySeen::Form::kCollection) return {};
    if (key.form == KeySeen::Form::kScalar && isMergeKey(value, tag, plain)) {
      return UsePlan::mergeValueOf(record.place);
    }
    if (key.form == KeySeen::Form::kAlias) {
      const Node& target = doc_.nodes[key.target];
      const bool insideTarget =
          std::any_of(frames_.begin(), frames_.end(),
                      [&](const Frame& frame) { return frame.node == key.target; });
      if (target.kind() != NodeKind::kScalar || insideTarget) return {};
      value = target.text();
      tag = doc_.tagOf(target);
      plain = target.plain();
    }
    const ScalarReading reading = readScalar(value, tag, plain);
    if (reading.failure != ScalarReading::Failure::kNone || reading.kind == ScalarKind::kNull) {
      return {};
    }
    return plan_.valueOf(record.place, reading.binary ? reading.bytes : value);
  }

  std::uint32_t internTag(const std::string& tag) {
    if (tag.empty()) return 0;
    const auto [id, added] = tagIds_.insert(tag, doc_.tags.size());
    if (added) doc_.tags.push_back(tag);
    return static_cast<std::uint32_t>(id);
  }

  const Keep keep_;
  const UsePlan plan_;
  Document doc_;
  std::vector<Frame> frames_;
  /// The frame of a value left out that has no stand-in yet, or kNoNode.
  std::size_t standInFrame_ = kNoNode;
  NameTable anchors_;
  NameTable tagIds_;
};

}  // namespace

std::span<const ControlEscape> Document::controlEscapesOf(std::size_t node) const {
  const auto first =
      std::lower_bound(controlEscapes.begin(), controlEscapes.end(), node,
                       [](const ControlEscape& escape, std::size_t n) { return escape.node < n; });
  auto last = first;
  while (last != controlEscapes.end() && last->node == node) ++last;
  return {first, last};
}

Result<Document> parseFirstDocument(std::string_view bytes, Keep keep) {
  Parser parser;
  if (!parser.ready()) return yamlError("out of memory");
  yaml_parser_set_input_string(parser.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                               bytes.size());
  EscapeCheck escapes(bytes);
  TreeBuilder tree(keep);
  for (;;) {
    if (tree.full()) return yamlError("out of memory");
    Event event;
    if (!event.next(parser.get())) {
      if (Error earlier = escapes.readAhead(*parser.get())) return earlier;
      return parserError(*parser.get());
    }
    Error error;
    switch (event->type) {
      case YAML_STREAM_END_EVENT:
      case YAML_DOCUMENT_END_EVENT:
        return tree.take();
      case YAML_DOCUMENT_START_EVENT: {
        // libyaml also takes 1.2; this reader knows only the 1.1 rules.
        const yaml_version_directive_t* version = event->data.document_start.version_directive;
        if (version != nullptr && (version->major != 1 || version->minor != 1)) {
          error = yamlError(kIncompatibleVersion);
        }
        break;
      }
      case YAML_ALIAS_EVENT:
        tree.alias(*event, error);
        break;
      case YAML_SCALAR_EVENT:
        tree.scalar(*event, escapes, error);
        // Its own "\/" comes before anything the scanner read after it.
        if (error) return error;
        break;
      case YAML_SEQUENCE_START_EVENT:
        tree.open(*event, false, event->data.sequence_start.tag, event->data.sequence_start.anchor,
                  error);
        break;
      case YAML_MAPPING_START_EVENT:
        tree.open(*event, true, event->data.mapping_start.tag, event->data.mapping_start.anchor,
                  error);
        break;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        tree.close();
        break;
      case YAML_STREAM_START_EVENT:
      case YAML_NO_EVENT:
        break;
    }
    if (error) {
      if (Error earlier = escapes.readAhead(*parser.get())) return earlier;
      return error;
    }
  }
}

}  // namespace tovra::config
