#pragma once
// The allocator's heap: how much of it is handed out, and whether freed
// memory goes back to the system.
#include <cstddef>

namespace kimbly::platform {

// Bytes in use in the allocator's main heap now (blocks given out and not
// yet freed); large blocks mapped on their own are not counted.
std::size_t heap_in_use();

// Keeps freed blocks, large ones included, for reuse instead of handing them
// back to the system: a program that frees and allocates the same large
// blocks again and again then stops paying page faults for fresh pages.
void keep_freed_memory();

}  // namespace kimbly::platform
