// Open addressing with linear probing, at most two thirds full.
#include "launcher/config/name_table.h"

#include <functional>

namespace tovra::config {

std::size_t NameTable::slotOf(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = std::hash<std::string_view>{}(name)&mask;
  while (slots_[slot].used && slots_[slot].name != name) slot = (slot + 1) & mask;
  return slot;
}

const std::size_t* NameTable::find(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const Slot& slot = slots_[slotOf(name)];
  return slot.used ? &slot.value : nullptr;
}

std::pair<std::size_t&, bool> NameTable::place(std::string_view name, std::size_t value) {
  if (3 * (count_ + 1) > 2 * slots_.size()) {
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>(old.empty() ? 8 : 2 * old.size());
    for (Slot& moved : old) {
      if (moved.used) slots_[slotOf(moved.name)] = std::move(moved);
    }
  }
  Slot& slot = slots_[slotOf(name)];
  if (slot.used) return {slot.value, false};
  slot.name = std::string(name);
  slot.value = value;
  slot.used = true;
  ++count_;
  return {slot.value, true};
}

}  // namespace tovra::config
