#pragma once
// Scratch folders below the build folder, for tests of packages whose tools
// read what the folders above the package hold: below the tests' temporary
// folder (/tmp), which anyone may add to, such a package is refused before
// its tools start.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include <test_support/scratch_folder.hpp>

namespace build_folder_scratch {

// Why the build folder cannot hold them: a folder on its way that everyone
// may write. None where it can.
inline std::optional<std::string> why_not() {
    for (std::filesystem::path folder = VELMORA_BINARY_DIR;; folder = folder.parent_path()) {
        struct stat facts {};
        if (::stat(folder.c_str(), &facts) == 0 && (facts.st_mode & S_IWOTH) != 0) {
            return "the build folder lies below " + folder.string() + ", which everyone may write";
        }
        if (folder == folder.root_path()) return std::nullopt;
    }
}

// A fresh folder below the build folder, kept when the test fails.
inline test_support::ScratchFolder make(const std::string& prefix) {
    const std::filesystem::path parent = std::filesystem::path(VELMORA_BINARY_DIR) / "scratch";
    std::filesystem::create_directories(parent);
    // The scratch folder's prefix goes below the tests' temporary folder,
    // unless it names a folder from the root.
    return test_support::ScratchFolder((parent / prefix).string(), test_support::Leftover::KeptOnFailure);
}

}  // namespace build_folder_scratch
