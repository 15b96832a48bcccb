// Decoding a configuration document into the record.
//
// Rules, in the order the code applies them:
// - Only the first document counts; no document, or a null at the top, gives the defaults.
// - An alias decodes its anchored node anew; one inside the node it names is fatal.
// - A scalar is read first: untagged quoted scalars and "!!str" are text; "!!binary" is
//   Base64 (invalid data is fatal); untagged plain scalars read by their form
//   (scalar_kind.h); "!!int", "!!float", "!!bool", "!!null" and "!!timestamp" must match that
//   reading ("!!float" also takes an integer) or decoding stops; any other tag gives text.
// - A null leaves a text, a boolean or a record unchanged and empties a list.
// - Every mapping decoded is checked for duplicate keys (same node kind, same text) first;
//   one with duplicates reports each later key against each earlier one and is not applied.
// - Text: any non-null scalar as written (Base64 decoded for "!!binary").
// - Boolean: a boolean reading, or text that is y/Y/yes/Yes/YES/on/On/ON (true) or
//   n/N/no/No/NO/off/Off/OFF (false).
// - List: a sequence; elements decode as text, and nulls and collections are left out.
// - Record: a mapping, key by key in order; unknown and null keys are ignored; a key naming a
//   field that an earlier key of another form already set is reported and skipped; a plain
//   "<<" merges a mapping, an alias of one, or a sequence of those (last first) in its place.
// - Anything else is a mismatch entry naming the value's kind and the target's name.
#include "launcher/config/decode_conf.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "launcher/config/base64.h"
#include "launcher/config/conf_fields.h"
#include "launcher/config/quote.h"
#include "launcher/config/scalar_kind.h"
#include "launcher/config/yaml_tree.h"

namespace tovra::config {
namespace {

constexpr std::string_view kExcessiveAliasing = "document contains excessive aliasing";
constexpr std::string_view kMergeWantsMap =
    "map merge requires map or sequence of maps as the value";
constexpr std::string_view kInvalidBase64 = "!!binary value contains invalid base64 data";

/// What a scalar reads as, with the text a text field takes from it.
struct Reading {
  ScalarKind kind = ScalarKind::kStr;
  std::string text;
};

bool isCheckedTag(std::string_view tag) {
  return tag == "!!int" || tag == "!!float" || tag == "!!bool" || tag == "!!null" ||
         tag == "!!timestamp";
}

std::optional<bool> boolWord(std::string_view text) {
  static constexpr std::string_view kTrue[] = {"y", "Y", "yes", "Yes", "YES", "on", "On", "ON"};
  static constexpr std::string_view kFalse[] = {"n", "N", "no", "No", "NO", "off", "Off", "OFF"};
  for (const std::string_view word : kTrue) {
    if (text == word) return true;
  }
  for (const std::string_view word : kFalse) {
    if (text == word) return false;
  }
  return std::nullopt;
}

struct KeyId {
  NodeKind kind;
  std::string_view text;
  bool operator==(const KeyId&) const = default;
};

struct KeyIdHash {
  std::size_t operator()(const KeyId& id) const {
    return std::hash<std::string_view>{}(id.text) * 31 + static_cast<std::size_t>(id.kind);
  }
};

class Decoder {
 public:
  Decoder(const Document& doc, DecodeObserver* observer)
      : doc_(doc),
        observer_(observer),
        aliasBudget_(kAliasExpansionAllowance + kAliasExpansionFactor * doc.weight) {}

  Error decode(AppConf& conf) {
    if (doc_.root != kNoNode) decodeRecordValue(doc_.root, recordOf(conf));
    if (fatal_) return Error::failure("yaml: " + *fatal_);
    if (entryCount_ == 0) return {};
    std::string text = "yaml: unmarshal errors:";
    for (const std::string& entry : entries_) {
      text += "\n  ";
      text += entry;
    }
    return Error::failure(std::move(text));
  }

 private:
  const Node& node(std::size_t index) const { return doc_.nodes[index]; }

  void fail(std::string text) {
    if (!fatal_) fatal_ = std::move(text);
  }

  /// Counts work done on behalf of aliases; false (and fatal) once it is beyond the budget.
  bool charge(std::size_t units) {
    if (fatal_) return false;
    if (aliasDepth_ == 0) return true;
    aliasWork_ += units;
    if (aliasWork_ > aliasBudget_) {
      fail(std::string(kExcessiveAliasing));
      return false;
    }
    return true;
  }

  bool entriesFull() const {
    return entries_.size() >= kMaxMismatchEntries || entryBytes_ >= kMaxMismatchBytes;
  }

  void addEntry(std::string entry) {
    ++entryCount_;
    if (entriesFull()) return;
    entryBytes_ += entry.size();
    entries_.push_back(std::move(entry));
  }

  /// "line N: cannot unmarshal KIND[ `VALUE`] into TARGET"; a value over 10 bytes shows its
  /// first 7 and "...".
  void mismatch(const Node& n, std::string_view kind, std::string_view target) {
    if (!n.tag.empty()) kind = n.tag;
    std::string entry = "line " + std::to_string(n.line) + ": cannot unmarshal ";
    entry += kind;
    if (n.kind == NodeKind::kScalar) {
      entry += " `";
      if (n.value.size() > 10) {
        entry.append(n.value, 0, 7);
        entry += "...";
      } else {
        entry += n.value;
      }
      entry += '`';
    }
    entry += " into ";
    entry += target;
    addEntry(std::move(entry));
  }

  /// Resolves aliases, then hands the node to `decodeNode`; gives what it gives.
  template <typename DecodeNode>
  bool visit(std::size_t index, DecodeNode&& decodeNode) {
    if (!charge(1)) return false;
    const Node& n = node(index);
    if (n.kind != NodeKind::kAlias) return decodeNode(n);
    if (n.insideTarget) {
      fail("anchor '" + n.value + "' value contains itself");
      return false;
    }
    ++aliasDepth_;
    const bool applied = visit(n.target, decodeNode);
    --aliasDepth_;
    return applied;
  }

  std::optional<Reading> read(const Node& n) {
    Reading reading;
    if (n.tag == "!!binary") {
      std::optional<std::string> bytes = decodeBase64(n.value);
      if (!bytes) {
        fail(std::string(kInvalidBase64));
        return std::nullopt;
      }
      reading.text = std::move(*bytes);
      return reading;
    }
    // Untagged plain scalars and the checked tags read by their form; the rest is text.
    if (!(n.tag.empty() && n.plain) && !isCheckedTag(n.tag)) {
      reading.text = n.value;
      return reading;
    }
    reading.kind = plainKind(n.value);
    const std::string_view kind = kindTag(reading.kind);
    if (!n.tag.empty() && n.tag != kind) {
      if (n.tag != "!!float" || reading.kind != ScalarKind::kInt) {
        fail("cannot decode " + std::string(kind) + " `" + n.value + "` as a " + n.tag);
        return std::nullopt;
      }
      reading.kind = ScalarKind::kFloat;
    }
    if (reading.kind != ScalarKind::kNull) reading.text = n.value;
    return reading;
  }

  /// Checks a mapping for keys of the same node kind and text; reports every later one
  /// against every earlier one, in the order of the earlier, then the later key. True when
  /// there were any (or decoding stopped).
  bool hasDuplicateKeys(const Node& map) {
    const std::size_t keys = map.children.size() / 2;
    if (keys < 2) return false;
    if (!charge(keys)) return true;
    std::unordered_map<KeyId, std::vector<std::size_t>, KeyIdHash> groups;
    groups.reserve(keys);
    bool any = false;
    for (std::size_t i = 0; i < keys; ++i) {
      const Node& key = node(map.children[2 * i]);
      auto& group = groups[KeyId{key.kind, key.value}];
      group.push_back(i);
      any = any || group.size() > 1;
    }
    if (!any) return false;
    for (std::size_t i = 0; i < keys && !entriesFull(); ++i) {
      const Node& earlier = node(map.children[2 * i]);
      const auto& group = groups[KeyId{earlier.kind, earlier.value}];
      for (const std::size_t j : group) {
        if (j <= i) continue;
        const Node& later = node(map.children[2 * j]);
        addEntry("line " + std::to_string(later.line) + ": mapping key " + quoted(later.value) +
                 " already defined at line " + std::to_string(earlier.line));
      }
    }
    return true;
  }

  /// A text field's value, or a key's text; `source` is the scalar the text came from.
  bool decodeText(std::size_t index, std::string& out, const Node** source = nullptr) {
    return visit(index, [&](const Node& n) {
      switch (n.kind) {
        case NodeKind::kScalar: {
          std::optional<Reading> reading = read(n);
          if (!reading || reading->kind == ScalarKind::kNull) return false;
          if (!charge(reading->text.size())) return false;
          out = std::move(reading->text);
          if (source != nullptr) *source = &n;
          return true;
        }
        case NodeKind::kSequence:
          mismatch(n, "!!seq", kTextName);
          return false;
        case NodeKind::kMapping:
          if (!hasDuplicateKeys(n)) mismatch(n, "!!map", kTextName);
          return false;
        case NodeKind::kAlias:
          break;
      }
      return false;
    });
  }

  bool decodeBool(std::size_t index, bool& out) {
    return visit(index, [&](const Node& n) {
      switch (n.kind) {
        case NodeKind::kScalar: {
          const std::optional<Reading> reading = read(n);
          if (!reading || reading->kind == ScalarKind::kNull) return false;
          std::optional<bool> value;
          if (reading->kind == ScalarKind::kBool) value = plainBoolValue(n.value);
          if (reading->kind == ScalarKind::kStr) value = boolWord(reading->text);
          if (!value) {
            mismatch(n, kindTag(reading->kind), kBoolName);
            return false;
          }
          out = *value;
          return true;
        }
        case NodeKind::kSequence:
          mismatch(n, "!!seq", kBoolName);
          return false;
        case NodeKind::kMapping:
          if (!hasDuplicateKeys(n)) mismatch(n, "!!map", kBoolName);
          return false;
        case NodeKind::kAlias:
          break;
      }
      return false;
    });
  }

  bool decodeList(std::size_t index, std::vector<std::string>& out) {
    return visit(index, [&](const Node& n) {
      switch (n.kind) {
        case NodeKind::kScalar: {
          const std::optional<Reading> reading = read(n);
          if (!reading) return false;
          if (reading->kind == ScalarKind::kNull) {
            out.clear();
            return true;
          }
          mismatch(n, kindTag(reading->kind), kListName);
          return false;
        }
        case NodeKind::kSequence: {
          std::vector<std::string> items;
          for (const std::size_t child : n.children) {
            std::string item;
            if (decodeValueText(child, item)) items.push_back(std::move(item));
            if (fatal_) return false;
          }
          out = std::move(items);
          return true;
        }
        case NodeKind::kMapping:
          if (!hasDuplicateKeys(n)) mismatch(n, "!!map", kListName);
          return false;
        case NodeKind::kAlias:
          break;
      }
      return false;
    });
  }

  bool decodeRecordValue(std::size_t index, const RecordTarget& record) {
    return visit(index, [&](const Node& n) {
      switch (n.kind) {
        case NodeKind::kScalar: {
          const std::optional<Reading> reading = read(n);
          if (reading && reading->kind != ScalarKind::kNull) {
            mismatch(n, kindTag(reading->kind), record.name);
          }
          return false;
        }
        case NodeKind::kSequence:
          mismatch(n, "!!seq", record.name);
          return false;
        case NodeKind::kMapping:
          return decodeRecord(n, record);
        case NodeKind::kAlias:
          break;
      }
      return false;
    });
  }

  /// decodeText for a value, which the observer hears of.
  bool decodeValueText(std::size_t index, std::string& out) {
    const Node* source = nullptr;
    if (!decodeText(index, out, &source)) return false;
    if (observer_ != nullptr) {
      const std::size_t node = static_cast<std::size_t>(source - doc_.nodes.data());
      observer_->textValue(node, controlEscapesOf(node));
    }
    return true;
  }

  std::span<const ControlEscape> controlEscapesOf(std::size_t node) const {
    const auto& all = doc_.controlEscapes;
    const auto first =
        std::lower_bound(all.begin(), all.end(), node,
                         [](const ControlEscape& e, std::size_t n) { return e.node < n; });
    auto last = first;
    while (last != all.end() && last->node == node) ++last;
    return {first, last};
  }

  void decodeField(std::size_t index, const FieldTarget& target) {
    if (auto* const* text = std::get_if<std::string*>(&target)) {
      decodeValueText(index, **text);
    } else if (auto* const* flag = std::get_if<bool*>(&target)) {
      decodeBool(index, **flag);
    } else if (auto* const* list = std::get_if<std::vector<std::string>*>(&target)) {
      decodeList(index, **list);
    } else if (auto* const* update = std::get_if<UpdateConf*>(&target)) {
      decodeRecordValue(index, recordOf(**update));
    } else if (auto* const* app = std::get_if<TovraApplicationConf*>(&target)) {
      decodeRecordValue(index, recordOf(**app));
    }
  }

  static bool isMergeKey(const Node& key) {
    return key.kind == NodeKind::kScalar && key.value == "<<" &&
           ((key.tag.empty() && key.plain) || key.tag == "!!merge");
  }

  bool isMapping(const Node& n) const {
    return n.kind == NodeKind::kMapping ||
           (n.kind == NodeKind::kAlias && node(n.target).kind == NodeKind::kMapping);
  }

  /// The value of a "<<" key: a mapping or an alias of one, or a sequence of those merged
  /// from the last to the first so that the first one's values win.
  void merge(std::size_t index, const RecordTarget& record) {
    const Node& value = node(index);
    if (isMapping(value)) {
      decodeRecordValue(index, record);
      return;
    }
    if (value.kind != NodeKind::kSequence) {
      fail(std::string(kMergeWantsMap));
      return;
    }
    for (auto item = value.children.rbegin(); item != value.children.rend(); ++item) {
      if (!isMapping(node(*item))) {
        fail(std::string(kMergeWantsMap));
        return;
      }
      decodeRecordValue(*item, record);
      if (fatal_) return;
    }
  }

  bool decodeRecord(const Node& map, const RecordTarget& record) {
    if (hasDuplicateKeys(map)) return false;
    // Without aliases, merges nest no deeper than the document itself.
    if (recordDepth_ >= kMaxNestingDepth) {
      fail(std::string(kExcessiveAliasing));
      return false;
    }
    ++recordDepth_;
    std::array<bool, kMaxFields> done{};
    for (std::size_t i = 0; i + 1 < map.children.size() && !fatal_; i += 2) {
      const Node& key = node(map.children[i]);
      if (isMergeKey(key)) {
        merge(map.children[i + 1], record);
        continue;
      }
      std::string name;
      if (!decodeText(map.children[i], name)) continue;
      std::size_t field = 0;
      while (field < record.fieldCount && record.fields[field].key != name) ++field;
      if (field == record.fieldCount) {
        if (observer_ != nullptr)
          observer_->unknownKey(map.children[i], key.line, name, record.name);
        continue;
      }
      if (observer_ != nullptr) observer_->fieldKey(name, key.line);
      if (done[field]) {
        addEntry("line " + std::to_string(key.line) + ": field " + name + " already set in type " +
                 std::string(record.name));
        continue;
      }
      done[field] = true;
      decodeField(map.children[i + 1], record.fields[field].target);
    }
    --recordDepth_;
    return true;
  }

  const Document& doc_;
  DecodeObserver* observer_;
  std::optional<std::string> fatal_;
  std::vector<std::string> entries_;
  std::size_t entryCount_ = 0;
  std::size_t entryBytes_ = 0;
  std::size_t aliasDepth_ = 0;
  std::size_t aliasWork_ = 0;
  std::size_t aliasBudget_;
  std::size_t recordDepth_ = 0;
};

}  // namespace
}  // namespace tovra::config

namespace tovra::config {

Result<AppConf> decodeDocument(const Document& doc, DecodeObserver* observer) {
  AppConf conf;
  if (Error error = Decoder(doc, observer).decode(conf)) return error;
  return conf;
}

}  // namespace tovra::config

namespace tovra {

Result<AppConf> decodeConf(std::string_view bytes, config::DecodeObserver* observer) {
  Result<config::Document> doc = config::parseFirstDocument(bytes);
  if (!doc.ok()) return doc.error();
  return config::decodeDocument(doc.value(), observer);
}

Result<AppConf> decodeConfFile(std::string_view filename, std::string_view bytes,
                               config::DecodeObserver* observer) {
  Result<AppConf> conf = decodeConf(bytes, observer);
  if (!conf.ok()) {
    return Error::failure("in file " + config::quoted(filename) + ": " + conf.error().text());
  }
  return conf;
}

}  // namespace tovra
