#include "path_walk.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "kimbly/platform/error.hpp"

namespace kimbly::platform {
namespace {

constexpr int MAX_LINKS = 40;

OwnedFd open_to_walk(int folder, const char* name, int flags = 0) {
    return OwnedFd(::openat(folder, name, O_PATH | O_CLOEXEC | flags));
}

// The names of `text` from its end to its start, so that the next one is
// the last; repeated and trailing slashes name nothing.
void push_names(const std::string& text, std::vector<std::string>& pending) {
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t slash = text.rfind('/', end - 1);
        const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        if (start < end) pending.push_back(text.substr(start, end - start));
        if (slash == std::string::npos) break;
        end = slash;
    }
}

bool lies_in_proc(const OwnedFd& folder) {
    struct statfs about {};
    return ::fstatfs(folder.get(), &about) == 0 && about.f_type == PROC_SUPER_MAGIC;
}

// Anybody may plant a link in a sticky folder anybody may write, to turn a
// walk onto a file or folder of the walker's; so it is followed only by its
// owner or the folder's, for the superuser too, whatever the system is set
// to do.
bool may_follow(const std::filesystem::path& path, const OwnedFd& folder, const struct stat& link) {
    if (link.st_uid == ::geteuid()) return true;
    struct stat holder {};
    if (::fstat(folder.get(), &holder) != 0) throw Error(Operation::LookAt, path, errno);
    const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
    return !shared || holder.st_uid == link.st_uid;
}

// Names the link as the walk reached it, and why it stops there.
Error refuse_link(const std::filesystem::path& path, const std::filesystem::path& link) {
    return Error(Operation::FollowLink, path, pakko::ErrorKind::PermissionDenied,
                 link.string() + " is a link of another user's in a shared folder with the sticky bit; it is not followed");
}

std::string link_text(const std::filesystem::path& path, const OwnedFd& link, std::size_t size) {
    std::string text(size + 1, '\0');
    while (true) {
        const ssize_t got = ::readlinkat(link.get(), "", text.data(), text.size());
        if (got < 0) throw Error(Operation::ReadLink, path, errno);
        if (static_cast<std::size_t>(got) < text.size()) {
            text.resize(static_cast<std::size_t>(got));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace

PathEnd walk_path(const std::filesystem::path& path, const WalkRules& rules) {
    const std::string& text = path.native();
    if (text.empty() && !rules.to_folder) throw Error(Operation::Open, path, ENOENT);
    const bool from_root = !text.empty() && text.front() == '/';
    PathEnd end;
    std::vector<std::string> pending;
    push_names(text, pending);
    // A path that ends with a slash names a folder, which takes no save.
    bool names_a_folder = rules.to_folder || (!text.empty() && text.back() == '/');
    end.folder = open_to_walk(AT_FDCWD, from_root ? "/" : ".", O_DIRECTORY);
    if (!end.folder.valid()) throw Error(Operation::Open, path, errno);
    std::filesystem::path shown = from_root ? "/" : "";
    int links = 0;
    while (!pending.empty()) {
        std::string name = std::move(pending.back());
        pending.pop_back();
        const bool last = pending.empty();
        const auto unreachable = [&](int error) {
            end.found = PathEnd::Found::Unreachable;
            end.error = error;
            std::filesystem::path folder = shown;
            if (!last) folder /= name;
            for (std::size_t i = pending.size(); i > 1; --i) folder /= pending[i - 1];
            end.shown_folder = folder.empty() ? "." : folder;
            return std::move(end);
        };
        if (last && !names_a_folder && name != "." && name != ".." && lies_in_proc(end.folder)) {
            end.found = PathEnd::Found::InProc;
            end.name = std::move(name);
            end.shown_folder = shown.empty() ? "." : shown;
            return end;
        }
        OwnedFd entry = open_to_walk(end.folder.get(), name.c_str(), O_NOFOLLOW);
        if (!entry.valid()) {
            const int error = errno;
            if (error == ENOENT && rules.make_missing) {
                // Made by another meanwhile is as good as made: it is judged next.
                if (::mkdirat(end.folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
                    throw Error(Operation::MakeFolder, path, errno);
                }
                pending.push_back(std::move(name));
                continue;
            }
            if (last && error == ENOENT && !names_a_folder) {
                end.found = PathEnd::Found::Missing;
                end.name = std::move(name);
                end.shown_folder = shown.empty() ? "." : shown;
                return end;
            }
            if (error == ENOENT || error == EACCES || error == ENOTDIR) return unreachable(error);
            throw Error(Operation::Open, path, error);
        }
        struct stat status {};
        if (::fstat(entry.get(), &status) != 0) throw Error(Operation::LookAt, path, errno);
        if (S_ISLNK(status.st_mode)) {
            if (!may_follow(path, end.folder, status)) throw refuse_link(path, shown / name);
            if (++links > MAX_LINKS) throw Error(Operation::Open, path, ELOOP);
            const std::string target = link_text(path, entry, static_cast<std::size_t>(status.st_size));
            if (target.empty()) return unreachable(ENOENT);
            if (last && target.back() == '/') names_a_folder = true;
            push_names(target, pending);
            if (target.front() == '/') {
                end.folder = open_to_walk(AT_FDCWD, "/", O_DIRECTORY);
                if (!end.folder.valid()) throw Error(Operation::Open, path, errno);
                shown = "/";
            }
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            if (last && !rules.to_folder) throw Error(Operation::Open, path, EISDIR);
            end.folder = std::move(entry);
            shown /= name;
            continue;
        }
        if (!last || names_a_folder) return unreachable(ENOTDIR);
        end.found = PathEnd::Found::Entry;
        end.name = std::move(name);
        end.shown_folder = shown.empty() ? "." : shown;
        end.status = status;
        end.entry = std::move(entry);
        return end;
    }
    // The path ends at a folder: "/", "." or "a/..".
    if (!rules.to_folder) throw Error(Operation::Open, path, EISDIR);
    end.found = PathEnd::Found::Entry;
    end.shown_folder = shown.empty() ? "." : shown;
    if (::fstat(end.folder.get(), &end.status) != 0) throw Error(Operation::LookAt, path, errno);
    end.entry = std::move(end.folder);
    return end;
}

PathEnd walk_to_end(const std::filesystem::path& path) { return walk_path(path, {}); }

}  // namespace kimbly::platform
