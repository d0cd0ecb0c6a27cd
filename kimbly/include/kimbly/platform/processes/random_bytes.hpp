#pragma once
// The system's source of unpredictable bytes, for seeding generators whose
// values nobody replays.
#include <cstddef>
#include <span>

namespace kimbly::platform {

// Fills all of `bytes` from the kernel's random source, waiting until it is
// ready and going on after a signal cut a request short. Throws
// Error(Operation::Read, …) when the source cannot be read.
void fill_random_bytes(std::span<std::byte> bytes);

}  // namespace kimbly::platform
