#pragma once
// Ports for tests that listen, so that suites may run in parallel and beside
// whatever else listens on the machine.
#include <cstdint>

namespace test_support {

// A TCP port of 127.0.0.1 that nobody listens on right now, as the system
// hands out for port 0. Throws std::runtime_error when it cannot ask.
std::uint16_t free_port();

}  // namespace test_support
