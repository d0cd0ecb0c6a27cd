#pragma once
// The program's own environment, for a child that is to have it with a few
// variables changed.
#include <string>
#include <vector>

namespace kimbly::platform {

// Every variable of the program's environment as "NAME=value", in the
// order the system keeps them: what a child gets when its command names no
// environment of its own.
std::vector<std::string> own_environment();

}  // namespace kimbly::platform
