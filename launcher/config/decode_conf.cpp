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
#include <vector>

#include "base/quote.h"
#include "launcher/config/conf_fields.h"
#include "launcher/config/scalar_reading.h"
#include "launcher/config/yaml_tree.h"

namespace tovra::config {
namespace {

constexpr std::string_view kExcessiveAliasing = "document contains excessive aliasing";
constexpr std::string_view kMergeWantsMap =
    "map merge requires map or sequence of maps as the value";
constexpr std::string_view kInvalidBase64 = "!!binary value contains invalid base64 data";

/// What a scalar reads as, with the text a text field takes from it.
class Reading {
 public:
  Reading() = default;
  Reading(ScalarKind kind, std::string_view own) : kind_(kind), own_(own) {}
  static Reading binary(std::string bytes) {
    Reading reading;
    reading.binary_ = true;
    reading.decoded_ = std::move(bytes);
    return reading;
  }

  ScalarKind kind() const { return kind_; }
  /// The node's own text, or the bytes that "!!binary" gave; empty for a null.
  std::string_view text() const { return binary_ ? std::string_view(decoded_) : own_; }

 private:
  ScalarKind kind_ = ScalarKind::kStr;
  std::string_view own_;
  bool binary_ = false;
  std::string decoded_;
};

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

class Decoder {
 public:
  Decoder(const Document& doc, std::string_view input, DecodeObserver* observer)
      : doc_(doc),
        input_(input),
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
      const std::string_view value = n.text;
      entry += " `";
      if (value.size() > 10) {
        entry += value.substr(0, 7);
        entry += "...";
      } else {
        entry += value;
      }
      entry += '`';
    }
    entry += " into ";
    entry += target;
    addEntry(std::move(entry));
  }

  /// A sequence or a mapping where `target` wants something else: a mismatch entry, but a
  /// mapping with duplicate keys reports those instead.
  void collectionMismatch(std::size_t index, std::string_view target) {
    const Node& n = node(index);
    if (n.kind == NodeKind::kSequence) {
      mismatch(n, "!!seq", target);
    } else if (!hasDuplicateKeys(index)) {
      mismatch(n, "!!map", target);
    }
  }

  /// Resolves aliases, then hands the node's index to `decodeNode`; gives what it gives.
  template <typename DecodeNode>
  bool visit(std::size_t index, DecodeNode&& decodeNode) {
    if (!charge(1)) return false;
    const Node& n = node(index);
    if (n.kind != NodeKind::kAlias) return decodeNode(index);
    if (n.insideTarget) {
      fail("anchor '" + n.text + "' value contains itself");
      return false;
    }
    ++aliasDepth_;
    const bool applied = visit(n.target, decodeNode);
    --aliasDepth_;
    return applied;
  }

  std::optional<Reading> read(const Node& n) {
    ScalarReading scalar = readScalar(n.text, n.tag, n.plain);
    switch (scalar.failure) {
      case ScalarReading::Failure::kInvalidBase64:
        fail(std::string(kInvalidBase64));
        return std::nullopt;
      case ScalarReading::Failure::kTagMismatch:
        fail("cannot decode " + std::string(kindTag(scalar.kind)) + " `" + n.text + "` as a " +
             std::string(n.tag));
        return std::nullopt;
      case ScalarReading::Failure::kNone:
        break;
    }
    if (scalar.binary) return Reading::binary(std::move(scalar.bytes));
    return Reading(scalar.kind, scalar.kind == ScalarKind::kNull ? std::string_view() : n.text);
  }

  /// A key's identity for duplicates: its node kind and its text (a collection's is empty).
  std::pair<NodeKind, std::string_view> keyId(std::size_t key) const {
    const Node& n = node(key);
    const bool textual = n.kind == NodeKind::kScalar || n.kind == NodeKind::kAlias;
    return {n.kind, textual ? std::string_view(n.text) : std::string_view()};
  }

  /// Checks a mapping for keys of the same identity; reports every later one against every
  /// earlier one, in the order of the earlier, then the later key. True when there were any
  /// (or decoding stopped).
  bool hasDuplicateKeys(std::size_t map) {
    const std::vector<std::size_t>& children = node(map).children;
    const std::size_t count = children.size() / 2;
    if (count < 2) return false;
    if (!charge(count)) return true;
    const auto keyAt = [&](std::size_t i) { return children[2 * i]; };
    // Sorted by identity, keys of the same one stand together in the order of the mapping;
    // next[i] is then the next key like key i, or count.
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return keyId(keyAt(a)) < keyId(keyAt(b));
    });
    std::vector<std::size_t> next(count, count);
    bool any = false;
    for (std::size_t k = 1; k < count; ++k) {
      if (keyId(keyAt(order[k - 1])) == keyId(keyAt(order[k]))) {
        next[order[k - 1]] = order[k];
        any = true;
      }
    }
    if (!any) return false;
    for (std::size_t i = 0; i < count && !entriesFull(); ++i) {
      const Node& earlier = node(keyAt(i));
      for (std::size_t j = next[i]; j != count; j = next[j]) {
        addEntry("line " + std::to_string(node(keyAt(j)).line) + ": mapping key " +
                 quoted(keyId(keyAt(j)).second) + " already defined at line " +
                 std::to_string(earlier.line));
      }
    }
    return true;
  }

  /// A key's or a value's text; `source` is the scalar it came from.
  bool decodeText(std::size_t index, Reading& out, std::size_t* source = nullptr) {
    return visit(index, [&](std::size_t at) {
      const Node& n = node(at);
      if (n.kind != NodeKind::kScalar) {
        collectionMismatch(at, kTextName);
        return false;
      }
      std::optional<Reading> reading = read(n);
      if (!reading || reading->kind() == ScalarKind::kNull) return false;
      if (!charge(reading->text().size())) return false;
      out = std::move(*reading);
      if (source != nullptr) *source = at;
      return true;
    });
  }

  /// decodeText for a value, which the observer hears of.
  bool decodeValueText(std::size_t index, std::string& out) {
    Reading reading;
    std::size_t source = kNoNode;
    if (!decodeText(index, reading, &source)) return false;
    out.assign(reading.text());
    const Node& n = node(source);
    if (observer_ != nullptr && n.doubleQuoted) {
      observer_->quotedTextValue(source, {input_, n.mark, n.line});
    }
    return true;
  }

  bool decodeBool(std::size_t index, bool& out) {
    return visit(index, [&](std::size_t at) {
      const Node& n = node(at);
      if (n.kind != NodeKind::kScalar) {
        collectionMismatch(at, kBoolName);
        return false;
      }
      const std::optional<Reading> reading = read(n);
      if (!reading || reading->kind() == ScalarKind::kNull) return false;
      std::optional<bool> value;
      if (reading->kind() == ScalarKind::kBool) value = plainBoolValue(n.text);
      if (reading->kind() == ScalarKind::kStr) value = boolWord(reading->text());
      if (!value) {
        mismatch(n, kindTag(reading->kind()), kBoolName);
        return false;
      }
      out = *value;
      return true;
    });
  }

  bool decodeList(std::size_t index, std::vector<std::string>& out) {
    return visit(index, [&](std::size_t at) {
      const Node& n = node(at);
      if (n.kind == NodeKind::kMapping) {
        collectionMismatch(at, kListName);
        return false;
      }
      if (n.kind == NodeKind::kScalar) {
        const std::optional<Reading> reading = read(n);
        if (!reading) return false;
        if (reading->kind() == ScalarKind::kNull) {
          out.clear();
          return true;
        }
        mismatch(n, kindTag(reading->kind()), kListName);
        return false;
      }
      std::vector<std::string> items;
      items.reserve(n.children.size());
      for (const std::size_t child : n.children) {
        std::string item;
        if (decodeValueText(child, item)) items.push_back(std::move(item));
        if (fatal_) return false;
      }
      out = std::move(items);
      return true;
    });
  }

  bool decodeRecordValue(std::size_t index, const RecordTarget& record) {
    return visit(index, [&](std::size_t at) {
      const Node& n = node(at);
      if (n.kind == NodeKind::kMapping) return decodeRecord(at, record);
      if (n.kind == NodeKind::kSequence) {
        mismatch(n, "!!seq", record.name);
        return false;
      }
      const std::optional<Reading> reading = read(n);
      if (reading && reading->kind() != ScalarKind::kNull) {
        mismatch(n, kindTag(reading->kind()), record.name);
      }
      return false;
    });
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

  bool decodeRecord(std::size_t map, const RecordTarget& record) {
    if (hasDuplicateKeys(map)) return false;
    // Without aliases, merges nest no deeper than the document itself.
    if (recordDepth_ >= kMaxNestingDepth) {
      fail(std::string(kExcessiveAliasing));
      return false;
    }
    ++recordDepth_;
    std::array<bool, kMaxFields> done{};
    const std::vector<std::size_t>& children = node(map).children;
    for (std::size_t i = 0; i + 1 < children.size() && !fatal_; i += 2) {
      decodeEntry(children[i], children[i + 1], record, done);
    }
    --recordDepth_;
    return true;
  }

  void decodeEntry(std::size_t keyIndex, std::size_t valueIndex, const RecordTarget& record,
                   std::array<bool, kMaxFields>& done) {
    const Node& key = node(keyIndex);
    if (key.kind == NodeKind::kScalar && isMergeKey(key.text, key.tag, key.plain)) {
      merge(valueIndex, record);
      return;
    }
    Reading name;
    if (!decodeText(keyIndex, name)) return;
    std::size_t field = 0;
    while (field < record.fieldCount && record.fields[field].key != name.text()) ++field;
    if (field == record.fieldCount) {
      if (observer_ != nullptr) observer_->unknownKey(keyIndex, key.line, name.text(), record.name);
      return;
    }
    if (observer_ != nullptr) observer_->fieldKey(name.text(), key.line);
    if (done[field]) {
      addEntry("line " + std::to_string(key.line) + ": field " + std::string(name.text()) +
               " already set in type " + std::string(record.name));
      return;
    }
    done[field] = true;
    decodeField(valueIndex, record.fields[field].target);
  }

  const Document& doc_;
  std::string_view input_;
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

/// The launcher's form of a decoder error for the file `filename`.
Error inFile(std::string_view filename, std::string_view text) {
  return Error::failure("in file " + quoted(filename) + ": " + std::string(text));
}

}  // namespace
}  // namespace tovra::config

namespace tovra {

Result<AppConf> decodeConf(std::string_view bytes, config::DecodeObserver* observer) {
  config::ProblemMark mark;
  Result<config::Document> doc =
      config::parseFirstDocument(bytes, observer != nullptr ? &mark : nullptr);
  if (!doc.ok()) {
    if (mark.found) {
      observer->syntaxProblem({bytes, mark.problem, mark.index, mark.line, mark.column});
    }
    return doc.error();
  }
  AppConf conf;
  if (Error error = config::Decoder(doc.value(), bytes, observer).decode(conf)) return error;
  return conf;
}

Result<AppConf> decodeConfFile(std::string_view filename, std::string_view bytes,
                               config::DecodeObserver* observer) {
  Result<AppConf> conf = decodeConf(bytes, observer);
  if (!conf.ok()) return config::inFile(filename, conf.error().text());
  return conf;
}

Error confTooLarge(std::string_view filename) {
  return config::inFile(filename, config::kConfTooLarge);
}

}  // namespace tovra
