/*
 * Copies each entry of environ, in order, into a vector of strings; a null environ gives an empty
 * vector.
 */
#include "kimbly/platform/this_process/environment.hpp"

#include <unistd.h>

extern char** environ;

namespace kimbly::platform {

std::vector<std::string> own_environment() {
    std::vector<std::string> variables;
    for (char** variable = environ; variable != nullptr && *variable != nullptr; ++variable) {
        variables.emplace_back(*variable);
    }
    return variables;
}

}  // namespace kimbly::platform
