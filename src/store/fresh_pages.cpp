#include "store/fresh_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace quorvenex {

void PrefaultPages(void* data, size_t size) {
#ifdef MADV_POPULATE_WRITE
  if (size < kPrefaultBytes) return;
  static const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto address = reinterpret_cast<uintptr_t>(data);
  const uintptr_t begin = (address + page - 1) & ~(page - 1);
  const uintptr_t end = (address + size) & ~(page - 1);
  // Only pages wholly inside: a neighbour's bytes are never written, not even as if.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace quorvenex
