#pragma once
// Steps shared by the tests of files written through the platform layer.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "kimbly/platform/error.hpp"
#include "pakko/io.hpp"

namespace kimbly::platform::file_steps {

inline void put_text(pakko::Writer& writer, std::string_view text) {
    writer.write_all(std::as_bytes(std::span(text.data(), text.size())));
}

// The text of the Error that `step` throws; empty when it throws none.
inline std::string thrown_by(const std::function<void()>& step) {
    try {
        step();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

}  // namespace kimbly::platform::file_steps
