/*
 * Puts a program in a fresh scratch folder that other users may enter, by hard link or else by
 * copy, and marks it runnable by all. why_unreachable then walks up from that folder to find any
 * ancestor that keeps other users out.
 */
#include "test_support/program_copy.hpp"

#include <sys/stat.h>

#include <system_error>

namespace test_support {

ProgramCopy::ProgramCopy(const std::filesystem::path& program) : path_(folder_.path() / program.filename()) {
    namespace fs = std::filesystem;
    // Made private; every user may enter it, as a folder made with the usual mask.
    fs::permissions(folder_.path(), fs::perms(0755));
    std::error_code not_linked;
    // A hard link cannot cross file systems, so failure here is expected when the temporary folder
    // is on another one; the error is kept rather than thrown.
    fs::create_hard_link(program, path_, not_linked);
    if (not_linked) fs::copy_file(program, path_);
    // When linked, the copy shares the original's inode, so this mode applies to the original file
    // as well.
    fs::permissions(path_, fs::perms(0755));
}

std::optional<std::string> ProgramCopy::why_unreachable() const {
    // Climbs from the copy's folder to the root: for /tmp/x/prog it checks /tmp/x, then /tmp, then
    // /.
    for (std::filesystem::path folder = path_.parent_path();; folder = folder.parent_path()) {
        struct stat status {};
        // A folder that cannot be examined counts as unreachable, the same as one without the
        // execute bit for others.
        if (::stat(folder.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) {
            return "other users cannot enter " + folder.string() + ", which holds the tests' temporary folder";
        }
        // Only the root is its own parent, so this ends the walk once the root has passed.
        if (folder == folder.parent_path()) return std::nullopt;
    }
}

}  // namespace test_support
