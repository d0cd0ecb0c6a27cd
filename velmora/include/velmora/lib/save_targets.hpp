#pragma once
// The files a configured match saves, checked before it starts.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include <pakko/file_io.hpp>

#include "velmora/lib/opt.hpp"

namespace velmora {

inline constexpr std::string_view CREATE_REPLAY_FAILED = "Failed to create replay file";

// Stops the program, naming the path, when the game log or the results file
// of `opt` could not be created, or when either is the same file as the
// other or as a file the program reads (`--config`, the game state the
// configuration loads, `--repeat`, `--replay`), by whatever name or link:
// saving would destroy it. A match must not be
// played, nor a player waited for, only to lose what it was played for. The
// check leaves no file behind and changes none.
void check_save_targets(const Opt& opt);

// Creates the game log's file, or truncates it; stops the program naming the
// path when it cannot.
std::unique_ptr<pakko::FileWriter> create_replay_file(const std::filesystem::path& path, std::size_t buffer_size);

}  // namespace velmora
