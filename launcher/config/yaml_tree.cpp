// Building the node tree of the first document from libyaml's events.
#include "launcher/config/yaml_tree.h"

#include <yaml.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "launcher/config/escape_check.h"

namespace tovra::config {
namespace {

constexpr std::string_view kIncompatibleVersion = "found incompatible YAML document";
constexpr std::string_view kStandardTagPrefix = "tag:yaml.org,2002:";

/// libyaml counts lines from 0; every line the launcher names counts from 1.
int lineOf(const yaml_mark_t& mark) { return static_cast<int>(mark.line) + 1; }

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

Error lineError(int line, std::string_view text) {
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
std::string shortTag(const yaml_char_t* chars) {
  const std::string_view tag = text(chars);
  if (tag == "!") return {};
  if (tag.substr(0, kStandardTagPrefix.size()) == kStandardTagPrefix) {
    return "!!" + std::string(tag.substr(kStandardTagPrefix.size()));
  }
  return std::string(tag);
}

class TreeBuilder {
 public:
  /// Adds a node below the innermost open collection and registers its anchor.
  std::size_t add(Node node, const yaml_char_t* anchor) {
    const std::size_t index = doc_.nodes.size();
    doc_.weight += 1 + node.value.size();
    doc_.nodes.push_back(std::move(node));
    if (open_.empty()) {
      doc_.root = index;
    } else {
      doc_.nodes[open_.back()].children.push_back(index);
    }
    if (anchor != nullptr) anchors_[std::string(text(anchor))] = index;
    return index;
  }

  /// Adds a collection and makes it the innermost open one.
  Error open(Node node, const yaml_char_t* anchor) {
    const int line = node.line;
    open_.push_back(add(std::move(node), anchor));
    if (open_.size() > kMaxNestingDepth) {
      return yamlError("line " + std::to_string(line) + ": document nested deeper than " +
                       std::to_string(kMaxNestingDepth) + " levels");
    }
    return {};
  }

  void close() { open_.pop_back(); }

  Error alias(const yaml_event_t& event) {
    const std::string_view name = text(event.data.alias.anchor);
    const auto found = anchors_.find(std::string(name));
    if (found == anchors_.end()) {
      return yamlError("unknown anchor '" + std::string(name) + "' referenced");
    }
    Node node;
    node.kind = NodeKind::kAlias;
    node.value = std::string(name);
    node.line = lineOf(event.start_mark);
    node.target = found->second;
    node.insideTarget = std::find(open_.begin(), open_.end(), found->second) != open_.end();
    add(std::move(node), nullptr);
    return {};
  }

  /// The index the next node added gets.
  std::size_t nextIndex() const { return doc_.nodes.size(); }
  std::vector<ControlEscape>& controlEscapes() { return doc_.controlEscapes; }

  Document take() { return std::move(doc_); }

 private:
  Document doc_;
  std::vector<std::size_t> open_;
  std::unordered_map<std::string, std::size_t> anchors_;
};

}  // namespace

Result<Document> parseFirstDocument(std::string_view bytes) {
  Parser parser;
  if (!parser.ready()) return yamlError("out of memory");
  yaml_parser_set_input_string(parser.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                               bytes.size());
  EscapeCheck escapes(bytes);
  TreeBuilder tree;
  for (;;) {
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
        error = tree.alias(*event);
        break;
      case YAML_SCALAR_EVENT: {
        // Every token before this one has been checked as its own event.
        if (Error slash = escapes.inScalar(*event, tree.nextIndex(), tree.controlEscapes())) {
          return slash;
        }
        Node node;
        node.plain = event->data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        node.tag = shortTag(event->data.scalar.tag);
        node.value.assign(reinterpret_cast<const char*>(event->data.scalar.value),
                          event->data.scalar.length);
        node.line = lineOf(event->start_mark);
        tree.add(std::move(node), event->data.scalar.anchor);
        break;
      }
      case YAML_SEQUENCE_START_EVENT: {
        Node node;
        node.kind = NodeKind::kSequence;
        node.tag = shortTag(event->data.sequence_start.tag);
        node.line = lineOf(event->start_mark);
        error = tree.open(std::move(node), event->data.sequence_start.anchor);
        break;
      }
      case YAML_MAPPING_START_EVENT: {
        Node node;
        node.kind = NodeKind::kMapping;
        node.tag = shortTag(event->data.mapping_start.tag);
        node.line = lineOf(event->start_mark);
        error = tree.open(std::move(node), event->data.mapping_start.anchor);
        break;
      }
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
