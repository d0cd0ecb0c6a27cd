#pragma once
// The files a program reads and writes, kept so that no save lands on one
// of them: written, it would destroy a file still being read, or another
// save. Each is judged by the file itself, whatever name, link, hard link
// or descriptor name (/dev/stdout, /dev/fd/N) leads to it; a file not made
// yet is judged by the folder and name it would take.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kimbly/platform/files/landing_place.hpp"
#include "kimbly/platform/files/files.hpp"
#include "kimbly/platform/files/judged_save.hpp"

namespace kimbly::platform {

class FilesInUse {
public:
    struct Entry {
        std::string label;  // how the user named it, such as "--config"
        std::filesystem::path path;
        LandingPlace place;
    };

    // A file the program reads, recorded as the file that was reached: one
    // opened, one at a place the door found to be read (identity_of), or
    // `file`, named `path`. A place that holds nothing adds nothing.
    void add_read(std::string label, const FileReader& file);
    void add_read(std::string label, const Place& place);
    void add_read(std::string label, std::filesystem::path path, std::optional<FileIdentity> file);
    // A file the program writes, recorded where a save of `target` lands: a
    // file not made yet by the folder and name it will take. What holds no
    // file (a device, a pipe) adds nothing, and neither does a save whose
    // folder cannot be reached. Named as the target names its path, or as
    // `path`.
    void add_written(std::string label, const SaveTarget& target);
    void add_written(std::string label, std::filesystem::path path, const SaveTarget& target);

    // The first entry at `place`, other than `own` (a save of a listed file
    // onto its own place is no clash).
    const Entry* clash(const LandingPlace& place, const Entry* own = nullptr) const;

    const std::vector<Entry>& entries() const { return entries_; }

    // The check a save of `path` (as the user named it) asks where it
    // lands: it refuses a file of the list other than `own`, naming both.
    // This is the list's one rule and one wording, for start-up, the end of
    // a match and the window's saves alike.
    PlaceCheck guard(const std::filesystem::path& path, const Entry* own) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace kimbly::platform
