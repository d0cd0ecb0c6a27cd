#pragma once
// The system's source of unpredictable bytes, for seeding generators whose
// values nobody replays, and for names nobody can foresee.
#include <cstddef>
#include <span>
#include <string>

namespace kimbly::platform {

// Fills all of `bytes` from the kernel's random source, waiting until it is
// ready and going on after a signal cut a request short. Throws
// Error(Operation::Read, …) when the source cannot be read.
void fill_random_bytes(std::span<std::byte> bytes);

// `byte_count` random bytes as lowercase hexadecimal digits, two a byte: a
// part of a name that another user could not take first. Throws as
// fill_random_bytes does.
std::string random_hex(std::size_t byte_count);

}  // namespace kimbly::platform
