#include "kimbly/platform/paths/executable.hpp"

#include <system_error>

#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

std::filesystem::path executable_path() {
    // The kernel's own link: argv[0] may be relative, a link or made up.
    const std::filesystem::path self = "/proc/self/exe";
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink(self, error);
    if (error) throw Error(Operation::ReadLink, self, error.value());
    return path;
}

}  // namespace kimbly::platform
