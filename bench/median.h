#pragma once

// The figure every benchmark reports of its runs.
#include <algorithm>
#include <vector>

namespace quorvenex::bench {

// The middle of `values` once sorted (of an even number, the upper of the two middle ones).
// `values` must not be empty.
template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace quorvenex::bench
