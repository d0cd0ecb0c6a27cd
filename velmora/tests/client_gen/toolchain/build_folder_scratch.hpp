#pragma once
// Scratch folders for tests of packages whose tools read what the folders
// above the package hold: below a folder that anyone may add to (the tests'
// temporary folder, /tmp), such a package is refused before its tools
// start. They go below the build folder, or, where that lies below such a
// folder (a clone in /tmp), below the home folder, so that the tests run
// wherever the clone lies.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <test_support/scratch_folder.hpp>

namespace build_folder_scratch {

// The first folder from `folder` up that everyone may write; none where no
// such folder is on its way.
inline std::optional<std::filesystem::path> open_to_everyone_above(std::filesystem::path folder) {
    for (;; folder = folder.parent_path()) {
        struct stat facts {};
        if (::stat(folder.c_str(), &facts) == 0 && (facts.st_mode & S_IWOTH) != 0) return folder;
        if (folder == folder.root_path()) return std::nullopt;
    }
}

// The user's home folder: from HOME, else from the password database.
inline std::filesystem::path home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* user = ::getpwuid(::geteuid());
    return user ? user->pw_dir : "";
}

// Where the scratch folders go; none where neither folder will do. Told
// once, at the first ask, before a test gives its tools a home of its own.
inline const std::optional<std::filesystem::path>& parent() {
    static const std::optional<std::filesystem::path> chosen = []() -> std::optional<std::filesystem::path> {
        if (!open_to_everyone_above(VELMORA_BINARY_DIR)) return std::filesystem::path(VELMORA_BINARY_DIR) / "scratch";
        const std::filesystem::path home = home_folder();
        if (home.is_absolute() && std::filesystem::is_directory(home) && !open_to_everyone_above(home)) return home;
        return std::nullopt;
    }();
    return chosen;
}

// Why no folder will hold them: one on the way to the build folder, and to
// the home folder, that everyone may write. None where one will.
inline std::optional<std::string> why_not() {
    if (parent()) return std::nullopt;
    const auto build = open_to_everyone_above(VELMORA_BINARY_DIR);
    const std::filesystem::path home = home_folder();
    const auto above_home = home.is_absolute() ? open_to_everyone_above(home) : std::nullopt;
    return "the build folder lies below " + build->string() + ", which everyone may write, and so does the home folder" +
           (above_home ? ", below " + above_home->string() : " (" + home.string() + ")");
}

// A fresh folder there, kept when the test fails; only where why_not()
// found none in the way.
inline test_support::ScratchFolder make(const std::string& prefix) {
    const std::filesystem::path folder = parent().value();
    std::filesystem::create_directories(folder);
    // The scratch folder's prefix goes below the tests' temporary folder,
    // unless it names a folder from the root.
    return test_support::ScratchFolder((folder / prefix).string(), test_support::Leftover::KeptOnFailure);
}

}  // namespace build_folder_scratch
