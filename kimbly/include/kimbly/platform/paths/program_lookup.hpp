#pragma once
// Where a program named by its name alone is found: on PATH, as the
// system's exec looks for it, but only in folders named from the root.
// Starting a child and asking whether a program is there look the same way,
// so that what is found is what would run.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kimbly::platform {

// The files that starting `program` tries, in order. A name with a slash is
// that file alone, as named: a relative one is taken from the folder the
// child starts in (its working directory when it has one). Any other name is
// tried in each folder on PATH in turn, or on the system's default path when
// PATH is unset. An empty or relative entry of PATH is passed over: it
// would take the program from whatever folder the child starts in, where a
// package's or a download's file named like a tool would run in its place.
// No name is no file.
std::vector<std::filesystem::path> program_candidates(std::string_view program);

// The file that starting `program` would run: the first candidate that is an
// executable file. None when there is no such file. A relative name with a
// slash is judged from the caller's working directory.
std::optional<std::filesystem::path> find_program(std::string_view program);

}  // namespace kimbly::platform
