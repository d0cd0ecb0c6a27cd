/*
 * Turns a program name into the paths exec would try, in PATH order, and picks the first one the
 * effective ids may run.
 */
#include "kimbly/platform/paths/program_lookup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kimbly::platform {

namespace {

// PATH, or the path the C library's exec searches without one.
std::string search_path() {
    // A PATH that is set but empty yields no candidates, as no folder in it starts with '/'.
    if (const char* path = std::getenv("PATH")) return path;
    const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size == 0) return "/bin:/usr/bin";
    std::string path(size, '\0');
    ::confstr(_CS_PATH, path.data(), size);
    // The size counts the ending null, which is dropped: 14 for "/bin:/usr/bin" keeps its 13
    // characters.
    path.resize(size - 1);
    return path;
}

}  // namespace

std::vector<std::filesystem::path> program_candidates(std::string_view program) {
    if (program.empty()) return {};
    // A name with a slash, a relative one too, is the only candidate: nothing is searched.
    if (program.find('/') != std::string_view::npos) return {std::filesystem::path(program)};
    const std::string path = search_path();
    std::vector<std::filesystem::path> candidates;
    std::string_view folders(path);
    while (true) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // Empty and relative folders are skipped: "a::/b" gives only "/b/" followed by the
        // program.
        if (folder.starts_with('/')) candidates.push_back(std::filesystem::path(folder) / program);
        if (colon == std::string_view::npos) return candidates;
        folders.remove_prefix(colon + 1);
    }
}

std::optional<std::filesystem::path> find_program(std::string_view program) {
    for (auto& candidate : program_candidates(program)) {
        struct stat facts {};
        // exec judges by the effective ids, and runs no folder.
        if (::stat(candidate.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
            ::faccessat(AT_FDCWD, candidate.c_str(), X_OK, AT_EACCESS) == 0) {
            // The first candidate that passes both checks wins; stat follows links to what they
            // name.
            return std::move(candidate);
        }
    }
    return std::nullopt;
}

}  // namespace kimbly::platform
