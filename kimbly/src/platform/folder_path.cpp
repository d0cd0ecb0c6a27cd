#include "kimbly/platform/folder_path.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <string>

#include "folder_steps.hpp"
#include "kimbly/platform/error.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

namespace {

// As many links as the system follows on one path before it gives up.
constexpr int MOST_LINKS = 40;

// The parts of `path` that lead somewhere: "." and empty parts say nothing.
void push_parts(std::deque<std::string>& parts, const fs::path& path) {
    std::deque<std::string> ahead;
    for (const fs::path& part : path.relative_path()) {
        if (!part.empty() && part != ".") ahead.push_back(part.string());
    }
    parts.insert(parts.begin(), ahead.begin(), ahead.end());
}

// Whether the system, protecting links, would follow the link of `link_owner`
// found in the folder `folder`.
bool may_follow(const struct stat& folder, uid_t link_owner) {
    const bool shared_sticky = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared_sticky || link_owner == ::geteuid() || link_owner == folder.st_uid;
}

std::string link_text(int folder, const std::string& name, const fs::path& path) {
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folder, name.c_str(), text.data(), text.size());
    if (length < 0) throw Error("open", path, errno);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

OwnedFd open_folder_path(const fs::path& path, MissingFolders missing) {
    OwnedFd folder(::open(path.is_absolute() ? "/" : ".", FOLDER_FLAGS));
    if (!folder.valid()) throw Error("open", path, errno);
    std::deque<std::string> parts;
    push_parts(parts, path);
    fs::path reached = path.is_absolute() ? fs::path("/") : fs::path();
    int links = 0;
    while (!parts.empty()) {
        const std::string part = parts.front();
        struct stat found {};
        if (::fstatat(folder.get(), part.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            if (error == ENOENT && missing == MissingFolders::Create) {
                // Made by another meanwhile is as good as made: it is judged next.
                if (::mkdirat(folder.get(), part.c_str(), 0777) != 0 && errno != EEXIST) {
                    throw Error("open", path, errno);
                }
                continue;
            }
            throw Error("open", path, error);
        }
        if (S_ISLNK(found.st_mode)) {
            struct stat holder {};
            if (::fstat(folder.get(), &holder) != 0) throw Error("open", path, errno);
            if (!may_follow(holder, found.st_uid)) {
                throw Error("open", path, pakko::ErrorKind::PermissionDenied,
                            (reached / part).string() +
                                " is a link of another user's in a shared folder with the sticky bit; it is not "
                                "followed");
            }
            if (++links > MOST_LINKS) throw Error("open", path, ELOOP);
            const fs::path target = link_text(folder.get(), part, path);
            parts.pop_front();
            if (target.is_absolute()) {
                folder = OwnedFd(::open("/", FOLDER_FLAGS));
                if (!folder.valid()) throw Error("open", path, errno);
            }
            push_parts(parts, target);
            reached /= part;
            continue;
        }
        OwnedFd next(::openat(folder.get(), part.c_str(), FOLDER_FLAGS | O_NOFOLLOW));
        if (!next.valid()) {
            const int error = errno;
            // Swapped for a link, or removed, since it was looked at: judged again as it is now.
            if ((error == ELOOP || error == ENOENT) && ++links <= MOST_LINKS) continue;
            throw Error("open", path, error);
        }
        folder = std::move(next);
        parts.pop_front();
        reached /= part;
    }
    return folder;
}

}  // namespace kimbly::platform
