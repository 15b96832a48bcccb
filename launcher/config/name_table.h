// A map from the names of one document (anchors, tags) to numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovra::config {

/// Names to numbers by open addressing over owned copies of the names: the standard hash
/// maps would bring a second hashing and rehashing policy into the executable for two
/// small tables.
class NameTable {
 public:
  /// The number of `name`, or nullptr when it has none.
  const std::size_t* find(std::string_view name) const;

  /// Gives `name` the number `value`, replacing any it had.
  void set(std::string_view name, std::size_t value) { place(name, value).first = value; }

  /// Gives `name` the number `value` unless it has one; returns its number and whether it
  /// was added.
  std::pair<std::size_t, bool> insert(std::string_view name, std::size_t value) {
    const auto [number, added] = place(name, value);
    return {number, added};
  }

 private:
  struct Slot {
    std::string name;
    std::size_t value = 0;
    bool used = false;
  };

  /// The slot where `name` is or would go.
  std::size_t slotOf(std::string_view name) const;
  /// The number of `name`, given `value` first when it has none; and whether it was added.
  std::pair<std::size_t&, bool> place(std::string_view name, std::size_t value);

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace tovra::config
