#include "kimbly/platform/folder_removal.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "kimbly/platform/error.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

namespace {

constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr mode_t OTHERS_WRITE = S_IWGRP | S_IWOTH;

// What the walk needs of one entry, its symbolic link not followed.
struct Facts {
    uid_t owner = 0;
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    bool mount_root = false;  // when the system cannot tell, false

    bool same_file(const Facts& other) const { return device == other.device && inode == other.inode; }
};

// The facts of `name` in the folder `dir`, or of `dir` itself when `name`
// is empty; the error number when there are none.
int facts_at(int dir, const char* name, Facts& facts) {
    struct statx found {};
    const int flags = AT_SYMLINK_NOFOLLOW | (*name == '\0' ? AT_EMPTY_PATH : 0);
    if (::statx(dir, name, flags, STATX_UID | STATX_TYPE | STATX_MODE | STATX_INO, &found) != 0) return errno;
    facts = {found.stx_uid, found.stx_mode, makedev(found.stx_dev_major, found.stx_dev_minor), found.stx_ino,
             (found.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0};
    return 0;
}

Facts facts_of(int dir, const char* name, const fs::path& shown) {
    Facts facts;
    if (const int error = facts_at(dir, name, facts)) throw Error("look at", shown, error);
    return facts;
}

// The names a folder holds, read through a descriptor of its own, so that
// the position of `dir` itself is never moved.
std::vector<std::string> names_in(int dir, const fs::path& shown) {
    const int listing = ::openat(dir, ".", FOLDER_FLAGS);
    if (listing < 0) throw Error("look at", shown, errno);
    DIR* stream = ::fdopendir(listing);
    if (!stream) {
        const int error = errno;
        ::close(listing);
        throw Error("look at", shown, error);
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(stream);
    if (error != 0) throw Error("look at", shown, error);
    return names;
}

// `path` without separators at its end: a trailing separator makes the
// system follow a symbolic link that the path names.
fs::path without_trailing_separators(const fs::path& path) {
    std::string text = path.native();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The folder at `below` under the folder `top`, each step taken without
// following a link; none when it is not there.
OwnedFd folder_below(int top, const fs::path& below) {
    OwnedFd folder(::openat(top, ".", FOLDER_FLAGS));
    for (const fs::path& step : below) {
        if (!folder.valid()) break;
        folder = OwnedFd(::openat(folder.get(), step.c_str(), FOLDER_FLAGS | O_NOFOLLOW));
    }
    return folder;
}

FolderRemoval::Found kind_of(const Facts& facts) {
    if (S_ISLNK(facts.mode)) return FolderRemoval::Found::Link;
    return S_ISDIR(facts.mode) ? FolderRemoval::Found::Folder : FolderRemoval::Found::Other;
}

}  // namespace

// One pass over the tree, checking or removing; `outcome` counts as it goes.
struct FolderRemoval::Walk {
    FolderRemoval& removal;
    const TreeEntryJudge& judge;
    bool removing;
    TreeOutcome outcome{};

    // The entry `below_path` as the user named the folder removed.
    fs::path shown(const fs::path& below_path) const {
        return below_path.empty() ? removal.path_ : removal.path_ / below_path;
    }

    // Takes the group's and others' write permission from a folder of the
    // user's: from then on only the user can add, rename or remove what it
    // holds, so what is judged below stays what it was.
    void close_to_others(int dir, const Facts& facts, const fs::path& below_path) {
        if ((facts.mode & OTHERS_WRITE) == 0) return;
        const auto mode = static_cast<mode_t>(facts.mode & 07777);
        if (::fchmod(dir, mode & ~OTHERS_WRITE) != 0) throw Error("look at", shown(below_path), errno);
        removal.closed_.push_back({below_path, mode, facts.device, facts.inode});
    }

    // Judges (and removes) what the folder `dir` holds; false when an entry
    // was refused.
    bool below(int dir, const Facts& folder, const fs::path& below_path) {
        close_to_others(dir, folder, below_path);
        for (const std::string& name : names_in(dir, shown(below_path))) {
            const fs::path entry_path = below_path / name;
            Facts facts;
            if (const int error = facts_at(dir, name.c_str(), facts)) {
                if (error == ENOENT) continue;  // gone meanwhile: nothing to remove
                throw Error("look at", shown(entry_path), error);
            }
            if (!judged(facts, folder, entry_path)) return false;
            if (S_ISDIR(facts.mode)) {
                const int opened = ::openat(dir, name.c_str(), FOLDER_FLAGS | O_NOFOLLOW);
                if (opened < 0) throw Error("look at", shown(entry_path), errno);
                const OwnedFd child(opened);
                const Facts opened_facts = facts_of(child.get(), "", shown(entry_path));
                // Only the user can have swapped it, the folder being closed
                // to others; still, what is opened is what must pass.
                if (!opened_facts.same_file(facts) && !judged(opened_facts, folder, entry_path)) return false;
                if (!below(child.get(), opened_facts, entry_path)) return false;
            }
            if (removing && ::unlinkat(dir, name.c_str(), S_ISDIR(facts.mode) ? AT_REMOVEDIR : 0) != 0) {
                throw Error("look at", shown(entry_path), errno);
            }
            ++outcome.entries;
        }
        return true;
    }

    bool judged(const Facts& facts, const Facts& folder, const fs::path& entry_path) {
        TreeEntry entry{entry_path, facts.owner, facts.mount_root || facts.device != folder.device};
        if (judge(entry)) return true;
        outcome.refused = std::move(entry);
        return false;
    }

    // The whole tree, the folder itself judged first.
    TreeOutcome run() {
        if (!judge(removal.top_)) {
            outcome.refused = removal.top_;
            return outcome;
        }
        const Facts folder = facts_of(removal.fd_.get(), "", removal.path_);
        below(removal.fd_.get(), folder, {});
        return outcome;
    }
};

FolderRemoval::FolderRemoval(const fs::path& path) : path_(path) {
    const fs::path whole = without_trailing_separators(path);
    const fs::path name = whole.filename();
    if (name.empty() || name == "." || name == "..") {
        // A folder by a name the system gives it (".", "..", "/"): it cannot
        // be a link, nor can it be removed by that name.
        const int opened = ::open(whole.c_str(), FOLDER_FLAGS);
        if (opened < 0) {
            if (errno == ENOENT) return;
            throw Error("look at", path, errno);
        }
        fd_ = OwnedFd(opened);
        const int holder = ::openat(fd_.get(), "..", FOLDER_FLAGS);
        if (holder < 0) throw Error("look at", path, errno);
        holder_ = OwnedFd(holder);
    } else {
        const fs::path holder_path = whole.has_parent_path() ? whole.parent_path() : fs::path(".");
        const int holder = ::open(holder_path.c_str(), FOLDER_FLAGS);
        if (holder < 0) {
            // Nothing can be there when what would hold it is missing or no folder.
            if (errno == ENOENT || errno == ENOTDIR) return;
            throw Error("look at", holder_path, errno);
        }
        holder_ = OwnedFd(holder);
        name_ = name;
        Facts facts;
        if (const int error = facts_at(holder_.get(), name_.c_str(), facts)) {
            if (error == ENOENT) return;
            throw Error("look at", path, error);
        }
        found_ = kind_of(facts);
        if (found_ != Found::Folder) return;
        const int opened = ::openat(holder_.get(), name_.c_str(), FOLDER_FLAGS | O_NOFOLLOW);
        if (opened < 0) {
            const int error = errno;
            // Replaced since it was looked at: judged as what it is now.
            if (error == ENOENT) found_ = Found::Nothing;
            else if (error == ENOTDIR || error == ELOOP) found_ = kind_of(facts_of(holder_.get(), name_.c_str(), path));
            else throw Error("look at", path, error);
            if (found_ == Found::Folder) throw Error("look at", path, error);
            return;
        }
        fd_ = OwnedFd(opened);
    }
    found_ = Found::Folder;
    const Facts facts = facts_of(fd_.get(), "", path);
    const Facts holder_facts = facts_of(holder_.get(), "", path / "..");
    top_ = {{}, facts.owner, facts.mount_root || facts.device != holder_facts.device};
}

FolderRemoval::~FolderRemoval() {
    for (const ClosedFolder& folder : closed_) {
        // Best effort: a folder that stays gets its permissions back; one
        // that was removed is not found.
        const OwnedFd found = folder_below(fd_.get(), folder.below);
        Facts facts;
        if (found.valid() && facts_at(found.get(), "", facts) == 0 && facts.device == folder.device &&
            facts.inode == folder.inode) {
            ::fchmod(found.get(), folder.mode);
        }
    }
}

TreeOutcome FolderRemoval::check(const TreeEntryJudge& judge) {
    if (found_ != Found::Folder) return {};
    return Walk{*this, judge, false}.run();
}

TreeOutcome FolderRemoval::remove(const TreeEntryJudge& judge) {
    if (found_ != Found::Folder) return {};
    TreeOutcome outcome = Walk{*this, judge, true}.run();
    if (outcome.refused) return outcome;
    if (name_.empty()) throw Error("look at", path_, EINVAL);
    // The name must still lead to the folder emptied: the folder holding it
    // is not the user's to close.
    Facts named;
    const Facts emptied = facts_of(fd_.get(), "", path_);
    if (const int error = facts_at(holder_.get(), name_.c_str(), named)) throw Error("look at", path_, error);
    if (!named.same_file(emptied)) {
        throw Error("remove", path_, pakko::ErrorKind::Os, "another entry took its place while it was emptied");
    }
    if (::unlinkat(holder_.get(), name_.c_str(), AT_REMOVEDIR) != 0) throw Error("look at", path_, errno);
    closed_.clear();
    return outcome;
}

}  // namespace kimbly::platform
