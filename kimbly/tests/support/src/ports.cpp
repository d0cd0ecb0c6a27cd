/*
 * Finds a TCP port on the loopback address that was free a moment ago, for a test's server to use.
 */
#include "test_support/ports.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <kimbly/platform/core/owned_fd.hpp>

namespace test_support {

std::uint16_t free_port() {
    const auto fail = [](const char* step) {
        return std::runtime_error(std::string("Cannot find a free port: ") + step + ": " + std::strerror(errno));
    };
    const kimbly::platform::OwnedFd probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!probe.valid()) throw fail("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    // Port 0 lets the kernel choose, and getsockname then reads back which port it chose.
    if (::bind(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) throw fail("bind");
    socklen_t length = sizeof address;
    if (::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) throw fail("getsockname");
    // The probe closes on return, which leaves the port unbound for the test.
    return ntohs(address.sin_port);
}

}  // namespace test_support
