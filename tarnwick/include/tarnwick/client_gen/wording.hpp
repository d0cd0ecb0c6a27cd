#pragma once
// How client generation speaks: the target its log lines go under, and the
// way its messages name a path.
#include <filesystem>
#include <string>
#include <string_view>

namespace tarnwick::client_gen {

inline constexpr std::string_view LOG_TARGET = "tarnwick::client_gen";

// `path` quoted as messages show names (kimbly::quoted_text).
std::string quoted(const std::filesystem::path& path);

}  // namespace tarnwick::client_gen
