// Which nodes decoding can ever read, by where they stand in the document: the tree keeps
// those and leaves out the rest (a value under an unknown key needs only valid syntax).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "launcher/config/app_conf.h"
#include "launcher/config/conf_fields.h"

namespace tovra::config {

/// What decoding does with a node at a place.
enum class Use : std::uint8_t {
  kNone,          ///< nothing: the node is not kept, unless it is anchored
  kEverything,    ///< anything: anchored (an alias may take it anywhere), or inside such a node
  kRecord,        ///< decoded into a record: a mapping walked key by key
  kMergeValue,    ///< the value of "<<" in a record: a mapping, or a sequence of them
  kMergeItem,     ///< an item of a sequence under "<<"
  kKey,           ///< a key of a record mapping, read as text
  kText,          ///< read as a text or a boolean: a field's value or a list's item
  kList,          ///< a list field's value
  kDuplicateKey,  ///< a key of a mapping that is only checked for duplicate keys
};

/// Where a node stands: its use, and for the record uses which record.
struct Place {
  Use use = Use::kNone;
  std::uint8_t record = 0;
};

/// How decoding reads the children of a collection.
struct ChildPlaces {
  /// Decoding walks the children one by one: a mapping's value left out then marks its
  /// key, and one that holds anchored nodes gets a stand-in around them.
  bool walked = false;
  /// A sequence's items, or a mapping's keys.
  Place items;
  /// A mapping's values; for a record the key decides (UsePlan::valueOf).
  Place values;
  bool valuesByKey = false;
};

/// The places of the configuration record's document.
class UsePlan {
 public:
  UsePlan();
  UsePlan(const UsePlan&) = delete;
  UsePlan& operator=(const UsePlan&) = delete;

  /// The top node's place: the whole record.
  static Place root() { return {Use::kRecord, 0}; }

  /// The places of the children of a sequence or mapping standing at `place`:
  ///   record, merge item   mapping: keys as keys, values by key; sequence: not read
  ///   merge value          mapping: as a record; sequence: items as merge items
  ///   key, text            mapping: keys checked for duplicates only; sequence: not read
  ///   list                 sequence: items as texts; mapping: as under text
  ///   duplicate key, none  not read
  ///   everything           everything
  static ChildPlaces children(Place place, bool mapping);

  /// The place of the value under the key `key` (read as text) of a record mapping at
  /// `place`: its field's, or none for a key that names no field.
  Place valueOf(Place place, std::string_view key) const;

  /// The place of the value under a "<<" key of a record mapping at `place`.
  static Place mergeValueOf(Place place) { return {Use::kMergeValue, place.record}; }

 private:
  AppConf shape_;
  std::array<RecordTarget, 3> records_;
};

}  // namespace tovra::config
