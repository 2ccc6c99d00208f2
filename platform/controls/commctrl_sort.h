// The sort the list and tree views share: a bottom-up merge sort that keeps
// equal elements in order and never reads out of range whatever the
// program's comparison answers (it need not be consistent). The caller's
// `stop` is asked after every comparison, so a callback that changed the
// control can end the sort before anything was moved.
#pragma once

#include <algorithm>
#include <vector>

namespace kp::controls {

// `compare(a, b) > 0` puts b before a. Returns false, leaving `order`
// unchanged, when `stop()` said so.
template <class T, class Compare, class Stop>
bool stable_merge_sort(std::vector<T>& order, Compare compare, Stop stop) {
  const std::size_t n = order.size();
  std::vector<T> work = order, scratch(n);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        const bool right_first = compare(work[i], work[j]) > 0;
        if (stop()) return false;
        scratch[k++] = right_first ? work[j++] : work[i++];
      }
      while (i < mid) scratch[k++] = work[i++];
      while (j < hi) scratch[k++] = work[j++];
    }
    work.swap(scratch);
  }
  order = std::move(work);
  return true;
}

}  // namespace kp::controls
