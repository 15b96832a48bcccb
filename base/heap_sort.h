// Sorting where the code's size counts for more than its speed.
#pragma once

#include <algorithm>

namespace tovra {

/// Sorts [first, last) by `less`, not stably, in O(n log n) at worst. Its code in the
/// executable is a third of std::sort's (which adds an insertion sort and a partitioning
/// loop per element type), and the sorts it serves, of one directory's entries, cost next
/// to nothing beside the system calls that listed them.
template <typename Iterator, typename Less>
void heapSort(Iterator first, Iterator last, Less less) {
  std::make_heap(first, last, less);
  std::sort_heap(first, last, less);
}

/// The same, by the elements' own order.
template <typename Iterator>
void heapSort(Iterator first, Iterator last) {
  std::make_heap(first, last);
  std::sort_heap(first, last);
}

}  // namespace tovra
