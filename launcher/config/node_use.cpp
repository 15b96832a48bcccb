// Which nodes decoding can ever read, by where they stand.
#include "launcher/config/node_use.h"

#include <variant>

namespace tovra::config {

UsePlan::UsePlan()
    : records_{recordOf(shape_), recordOf(shape_.Update), recordOf(shape_.TovraApplication)} {}

ChildPlaces UsePlan::children(Place place, bool mapping) {
  ChildPlaces children;
  const ChildPlaces duplicateCheck{true, {Use::kDuplicateKey, 0}, {Use::kNone, 0}, false};
  switch (place.use) {
    case Use::kEverything:
      return {true, place, place, false};
    case Use::kRecord:
    case Use::kMergeItem:
      if (mapping) return {true, {Use::kKey, 0}, {}, true};
      return children;
    case Use::kMergeValue:
      if (mapping) return {true, {Use::kKey, 0}, {}, true};
      return {true, {Use::kMergeItem, place.record}, {}, false};
    case Use::kKey:
    case Use::kText:
      return mapping ? duplicateCheck : children;
    case Use::kList:
      return mapping ? duplicateCheck : ChildPlaces{true, {Use::kText, 0}, {}, false};
    case Use::kDuplicateKey:
    case Use::kNone:
      return children;
  }
  return children;
}

Place UsePlan::valueOf(Place place, std::string_view key) const {
  const RecordTarget& record = records_[place.record];
  for (std::size_t i = 0; i < record.fieldCount; ++i) {
    const Field& field = record.fields[i];
    if (field.key != key) continue;
    if (std::holds_alternative<std::vector<std::string>*>(field.target)) return {Use::kList, 0};
    if (std::holds_alternative<UpdateConf*>(field.target)) return {Use::kRecord, 1};
    if (std::holds_alternative<TovraApplicationConf*>(field.target)) return {Use::kRecord, 2};
    return {Use::kText, 0};
  }
  return {};
}

}  // namespace tovra::config
