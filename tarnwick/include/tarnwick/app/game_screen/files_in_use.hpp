#pragma once
// The files a shown match is read from or written to: its game log being
// written, the log it repeats or replays, its configuration. A save from the
// screen must never replace one of them: the live log would go on into a
// removed file while its name held a snapshot. A file is judged by itself,
// so another name or a link that leads to it is the same file.
#include <filesystem>
#include <optional>
#include <vector>

#include <kimbly/platform/file_identity.hpp>

namespace tarnwick::app::game_screen {

class FilesInUse {
public:
    // The file the path names now; a path that names nothing adds nothing.
    void add(const std::filesystem::path& path);
    // Whether the path names one of the files added.
    bool holds(const std::filesystem::path& path) const;

private:
    std::vector<kimbly::platform::FileIdentity> files_;
};

}  // namespace tarnwick::app::game_screen
