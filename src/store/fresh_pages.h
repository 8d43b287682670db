#pragma once

#include <cstddef>

namespace quorvenex {

// Memory at least this large is worth mapping in one go before it is first written.
inline constexpr size_t kPrefaultBytes = 256 * 1024;

// Maps the whole pages of [data, data + size), memory of this process not yet written, in one
// system call, as writing them would one page fault each; their content stays as it is. A
// hint only: where the system cannot, the pages are mapped when first written, as always.
// Does nothing for less than kPrefaultBytes.
void PrefaultPages(void* data, size_t size);

}  // namespace quorvenex
