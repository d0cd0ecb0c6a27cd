#pragma once
// Where a program named by its name alone is found: on PATH, as the
// system's exec looks for it. Starting a child and asking whether a program
// is there look the same way, so that what is found is what would run.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kimbly::platform {

// The files that starting `program` tries, in order. A name with a slash is
// that file alone; any other name is tried in each folder on PATH in turn
// (an empty entry is the working directory), or on the system's default
// path when PATH is unset. No name is no file.
std::vector<std::filesystem::path> program_candidates(std::string_view program);

// The file that starting `program` would run: the first candidate that is an
// executable file. None when there is no such file.
std::optional<std::filesystem::path> find_program(std::string_view program);

}  // namespace kimbly::platform
