/*
 * Reports how many heap bytes malloc has handed out, and tunes malloc so that freed memory stays
 * in the process.
 */
#include "kimbly/platform/this_process/heap.hpp"

#include <malloc.h>

namespace kimbly::platform {

std::size_t heap_in_use() { return mallinfo2().uordblks; }

void keep_freed_memory() {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

}  // namespace kimbly::platform
