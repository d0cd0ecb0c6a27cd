#pragma once
// Where a save lands, found as the save finds it: the file there, and the
// folder and name it has or would take there. A file known only by itself
// (through a descriptor, or one that is read) has no folder.
#include <filesystem>
#include <functional>
#include <optional>

#include "kimbly/platform/core/file_identity.hpp"

namespace kimbly::platform {

struct LandingPlace {
    std::optional<FileIdentity> file;    // none for a file still to be made
    std::optional<FileIdentity> folder;  // the folder that holds it
    std::filesystem::path name;          // its name in `folder`
    bool operator==(const LandingPlace&) const = default;

    // One place: the same file, or the same name in the same folder (a file
    // made there since, or one put in the place of another).
    bool same_as(const LandingPlace& other) const {
        return (file && file == other.file) || (folder && folder == other.folder && name == other.name);
    }
};

// Throws when a save may not land on `place`. A save asks it each time it
// finds where it lands: when it is opened, and again just before the new
// file takes its place, so that a name linked meanwhile to a file that must
// stay is still refused.
using PlaceCheck = std::function<void(const LandingPlace&)>;

}  // namespace kimbly::platform
