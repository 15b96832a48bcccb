// Building the node tree of the first document from libyaml's events.
#include "launcher/config/yaml_tree.h"

#include <yaml.h>

#include <algorithm>
#include <string>
#include <unordered_map>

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
Error parserError(const yaml_parser_t& parser, ProblemMark* mark) {
  if (parser.error == YAML_MEMORY_ERROR) return yamlError("out of memory");
  const std::string_view problem =
      parser.problem != nullptr ? parser.problem : "unknown problem parsing YAML content";
  if (parser.error == YAML_READER_ERROR || problem == kIncompatibleVersion) {
    return yamlError(problem);
  }
  if (mark != nullptr) {
    *mark = {true, std::string(problem), parser.problem_mark.index, parser.problem_mark.line,
             parser.problem_mark.column};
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

/// Builds the tree from the events: every node, each collection's children in order.
class TreeBuilder {
 public:
  void scalar(const yaml_event_t& event) {
    const auto& data = event.data.scalar;
    Node node;
    node.kind = NodeKind::kScalar;
    node.plain = data.style == YAML_PLAIN_SCALAR_STYLE;
    node.doubleQuoted = data.style == YAML_DOUBLE_QUOTED_SCALAR_STYLE;
    node.tag = tagOf(data.tag);
    node.text.assign(reinterpret_cast<const char*>(data.value), data.length);
    doc_.weight += 1 + node.text.size();
    add(std::move(node), event, data.anchor);
  }

  void alias(const yaml_event_t& event, Error& error) {
    const std::string_view name = text(event.data.alias.anchor);
    const auto found = anchors_.find(std::string(name));
    if (found == anchors_.end()) {
      error = yamlError("unknown anchor '" + std::string(name) + "' referenced");
      return;
    }
    Node node;
    node.kind = NodeKind::kAlias;
    node.text = name;
    node.target = found->second;
    node.insideTarget = std::find(open_.begin(), open_.end(), node.target) != open_.end();
    doc_.weight += 1 + name.size();
    add(std::move(node), event, nullptr);
  }

  void open(const yaml_event_t& event, bool mapping, const yaml_char_t* tag,
            const yaml_char_t* anchor, Error& error) {
    Node node;
    node.kind = mapping ? NodeKind::kMapping : NodeKind::kSequence;
    node.tag = tagOf(tag);
    doc_.weight += 1;
    // Anchored before its children, so that an alias among them is seen to stand inside it.
    open_.push_back(add(std::move(node), event, anchor));
    if (open_.size() > kMaxNestingDepth) {
      error = yamlError("line " + std::to_string(lineOf(event.start_mark)) +
                        ": document nested deeper than " + std::to_string(kMaxNestingDepth) +
                        " levels");
    }
  }

  void close() { open_.pop_back(); }

  Document take() { return std::move(doc_); }

 private:
  std::size_t add(Node node, const yaml_event_t& event, const yaml_char_t* anchor) {
    node.line = lineOf(event.start_mark);
    node.mark = event.start_mark.index;
    const std::size_t index = doc_.nodes.size();
    doc_.nodes.push_back(std::move(node));
    if (open_.empty()) {
      doc_.root = index;
    } else {
      doc_.nodes[open_.back()].children.push_back(index);
    }
    // A later anchor of the same name takes its place from here on.
    if (anchor != nullptr) anchors_.insert_or_assign(std::string(text(anchor)), index);
    return index;
  }

  std::string_view tagOf(const yaml_char_t* tag) {
    const std::string shortForm = shortTag(text(tag));
    if (shortForm.empty()) return {};
    return *doc_.tags.insert(shortForm).first;
  }

  Document doc_;
  /// The collections being read, outermost first.
  std::vector<std::size_t> open_;
  std::unordered_map<std::string, std::size_t> anchors_;
};

}  // namespace

Result<Document> parseFirstDocument(std::string_view bytes, ProblemMark* mark) {
  Parser parser;
  if (!parser.ready()) return yamlError("out of memory");
  yaml_parser_set_input_string(parser.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                               bytes.size());
  TreeBuilder tree;
  for (;;) {
    Event event;
    if (!event.next(parser.get())) return parserError(*parser.get(), mark);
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
        tree.scalar(*event);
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
    if (error) return error;
  }
}

}  // namespace tovra::config
