#pragma once
// The name of what is made beside a saved file to take its place once it
// is whole.
#include <string>

namespace kimbly::platform {

// Beside `target`, with its name cut short where the whole would pass the
// limit of a file name. Its middle is random: a name anybody could foresee
// could be taken first, in a folder others may write, to make the
// replacement fail.
std::string temporary_name(const std::string& target);

}  // namespace kimbly::platform
