#pragma once
// The one way the layer reads a value whose size it cannot know before it
// asks: an extended attribute, or the list of a file's attribute names.
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>

namespace kimbly::platform {

// Calls `call(buffer, size)` for the size first (a null buffer), then for
// the value, and again when the value grew in between. The value, or none
// with the error number in `error_number`.
template <class Call>
std::optional<std::string> read_sized(Call call, int& error_number) {
    std::string value;
    while (true) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) break;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = call(value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) break;
    }
    error_number = errno;
    return std::nullopt;
}

}  // namespace kimbly::platform
