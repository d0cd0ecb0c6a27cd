/*
 * Clears one capability from the calling thread's effective set, and aborts if the sets cannot be
 * read or written.
 */
#include "test_support/capabilities.hpp"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

namespace test_support {

void drop_effective_capability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) std::abort();
    // Capability 33, for example, falls in the second word at bit 1.
    data[capability / 32].effective &= ~(1u << (capability % 32));
    if (::syscall(SYS_capset, &header, data) != 0) std::abort();
}

}  // namespace test_support
