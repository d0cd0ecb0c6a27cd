#pragma once
// How a failure of a file the user named is told, the same in batch mode and
// in the window: always with the path.
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarnwick {

// The quoted path, ": " and the error.
std::string at_path(const std::filesystem::path& path, std::string_view error);
// The same for a thrown error. One of the platform layer's names its file
// itself: its cause alone follows the path, which is told once.
std::string at_path(const std::filesystem::path& path, const std::exception& error);

// Why a file chosen as a game log could not be read, with its path: an error
// of the system as it is, any other as a file that is not a game log.
std::string game_log_failure(const std::filesystem::path& path, const std::exception& error);

}  // namespace tarnwick
