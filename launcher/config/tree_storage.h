// Storage for a document's nodes and texts that grows without moving what it holds: no
// reallocation copies a large block into fresh pages, and no page is touched before use.
#pragma once

#include <bit>
#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tovra::config {

/// A sequence of `T` in segments of 64, 128, 256 ... elements, each allocated once: an
/// element never moves, and the storage is at most twice what is in use.
template <typename T>
class SegmentedVector {
  // A new segment is left as the system gives it, so that its pages stay untouched.
  static_assert(std::is_trivially_default_constructible_v<T> &&
                std::is_trivially_destructible_v<T>);

 public:
  std::size_t size() const { return size_; }

  T& operator[](std::size_t index) { return at(index); }
  const T& operator[](std::size_t index) const {
    return const_cast<SegmentedVector&>(*this).at(index);
  }

  /// Appends `value` and gives its index.
  std::size_t push_back(const T& value) {
    const std::size_t index = size_;
    if (index == capacity_) {
      const std::size_t length = kFirst << segments_.size();
      segments_.push_back(std::unique_ptr<T[]>(new T[length]));
      capacity_ += length;
    }
    at(index) = value;
    ++size_;
    return index;
  }

 private:
  static constexpr std::size_t kFirstBits = 6;
  static constexpr std::size_t kFirst = std::size_t{1} << kFirstBits;

  /// Segment k holds kFirst << k elements from kFirst * (2^k - 1) on.
  T& at(std::size_t index) {
    const std::size_t units = (index >> kFirstBits) + 1;
    const std::size_t segment = static_cast<std::size_t>(std::bit_width(units)) - 1;
    return segments_[segment][index - ((std::size_t{1} << segment) - 1) * kFirst];
  }

  std::vector<std::unique_ptr<T[]>> segments_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

/// Texts copied into blocks that are never moved, so that views of them stay valid; a text
/// too large to share a block gets one of its own, of its size.
class TextArena {
 public:
  std::string_view copy(std::string_view text);

 private:
  static constexpr std::size_t kFirstBlock = 1024;
  static constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t left_ = 0;
  std::size_t nextBlock_ = kFirstBlock;
};

}  // namespace tovra::config
