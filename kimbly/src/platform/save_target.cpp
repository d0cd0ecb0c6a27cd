#include "save_target.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>


namespace kimbly::platform {
namespace {

bool lies_in_proc(const std::filesystem::path& folder) {
    std::error_code error;
    const auto real = std::filesystem::canonical(folder, error);
    return !error && (real == "/proc" || real.string().starts_with("/proc/"));
}

// The number N of /proc/self/fd/N and the names that lead there, without
// opening anything.
std::optional<int> own_descriptor(const std::filesystem::path& file) {
    std::error_code error;
    const auto folder = std::filesystem::canonical(folder_of(file), error);
    if (error) return std::nullopt;
    const bool own = folder == std::filesystem::canonical("/proc/self/fd", error) ||
                     folder == std::filesystem::canonical("/proc/thread-self/fd", error);
    if (!own) return std::nullopt;
    const std::string name = file.filename().string();
    int number = -1;
    const auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (failed != std::errc() || end != name.data() + name.size() || number < 0) return std::nullopt;
    return number;
}

// The kernel follows a link in a sticky folder that anybody may write (such
// as /tmp) only for the link's owner or the folder's: anybody could have
// planted it there to turn a save onto a file of the saver's. The program
// follows links itself, so it keeps the same rule, for the superuser too.
void refuse_planted_link(const std::filesystem::path& path, const std::filesystem::path& link,
                         const struct stat& status) {
    if (status.st_uid == ::geteuid()) return;
    struct stat folder {};
    if (::stat(folder_of(link).c_str(), &folder) != 0) return;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (!shared || folder.st_uid == status.st_uid) return;
    throw Error("follow link", path, pakko::ErrorKind::PermissionDenied,
                fmt::format("{:?} is a link owned by another user in a shared folder, which is not followed",
                            link.string()));
}

}  // namespace

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.parent_path().empty() ? "." : file.parent_path();
}

SaveTarget find_save_target(const std::filesystem::path& path) {
    constexpr int MAX_LINKS = 40;
    std::filesystem::path file = path;
    for (int followed = 0; followed < MAX_LINKS; ++followed) {
        if (const auto descriptor = own_descriptor(file)) return {SaveTarget::Kind::Descriptor, path, *descriptor};
        // Other processes' descriptors and the like: what they name is
        // theirs, never replaced.
        if (lies_in_proc(folder_of(file))) return {SaveTarget::Kind::Stream, path};
        struct stat link {};
        if (::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        refuse_planted_link(path, file, link);
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(file, error);
        if (error) break;
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) throw Error("open", path, EISDIR);
        if (!S_ISREG(existing.st_mode)) return {SaveTarget::Kind::Stream, path};
    } else if (errno != ENOENT && errno != EACCES && errno != ENOTDIR) {
        // The file's own name (too long, a loop of links): the folder is
        // not to blame.
        throw Error("open", path, errno);
    }
    return {SaveTarget::Kind::File, file};
}

void check_writable(const std::filesystem::path& path, int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0) throw Error("open", path, errno);
    if ((flags & O_ACCMODE) == O_RDONLY) throw Error("open", path, EBADF);
}

}  // namespace kimbly::platform
