#include "kimbly/platform/files/folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kimbly/platform/access/may_remove.hpp"
#include "kimbly/platform/access/process_may.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/access/save_refusal.hpp"
#include "platform/paths/folder_steps.hpp"
#include "platform/files/whole_write.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

namespace {

struct stat status_of_descriptor(int fd, const fs::path& shown) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) throw Error(Operation::LookAt, shown, errno);
    return status;
}

// Making an entry takes write on the folder it is made in and the right to
// look names up there.
constexpr Permissions MAKING{.write = true, .search = true};

std::string owned_by_another(uid_t owner) { return "owned by " + describe_user(owner); }

// `refused`, the open of the file `name` (`shown`) of `owner`'s in `folder`
// that the user may not write, with the facts its callers word a way out
// from: whose it is, and whether the user may remove it to make way.
SaveRefused write_refusal(Error refused, int folder, const std::string& name, const fs::path& shown, uid_t owner) {
    if (owner != effective_user_id()) std::move(refused).hinted("; it belongs to " + describe_user(owner));
    return {std::move(refused),
            {SaveRefusal::Reason::MayNotWrite, shown, owner, process_may_remove(folder, name, shown)}};
}

// Throws `refused`, the refusal of the entry `name` (`shown`) of `owner`'s
// in `folder`: for another user's, something planted where the user's
// files go, with the facts of `reason` that a way out is worded from.
[[noreturn]] void refuse_entry(Error refused, SaveRefusal::Reason reason, int folder, const std::string& name,
                               const fs::path& shown, uid_t owner) {
    if (owner == effective_user_id()) throw refused;
    throw SaveRefused(std::move(refused), {reason, shown, owner, process_may_remove(folder, name, shown)});
}

bool users_own(const BelowSteps& steps, UserId owner) {
    return steps.owners ? steps.owners(owner) : owner == effective_user_id();
}

bool noted(const BelowSteps& steps, const fs::path& entry, InTheWay what) {
    return steps.noted && steps.noted(entry, what);
}

// `relative` below `base`, as messages name it: a "." in it names nothing.
fs::path joined(const fs::path& base, const fs::path& relative) {
    fs::path whole = base;
    for (const fs::path& part : relative) {
        if (part != ".") whole /= part;
    }
    return whole;
}

}  // namespace

Folder::Folder(OwnedFd fd, fs::path path)
    : fd_(std::make_shared<const OwnedFd>(std::move(fd))), path_(std::move(path)) {}

Folder Folder::at(const Place& place) {
    const char* name = place.name.empty() ? "." : place.name.c_str();
    OwnedFd folder(::openat(place.folder.get(), name, FOLDER_FLAGS | O_NOFOLLOW));
    if (!folder.valid()) throw Error(Operation::Open, place.shown, errno);
    return {std::move(folder), place.shown};
}

Folder Folder::make(const Place& place, const BeforeMaking& before_making, const BelowSteps& steps) {
    // ".", ".." and "/" name folders that are always there.
    if (names_no_entry(place.name)) throw Error(Operation::MakeFolder, place.shown, EEXIST);
    if (place.missing.empty()) {
        // Judged as the walk holds it: a folder made in it takes no right to list it.
        if (before_making) before_making(place.folder, place.folder_shown);
        return make_in(place.folder, place.name, place.shown, steps);
    }
    bool told = false;
    BeforeMaking telling;
    if (before_making) {
        telling = [&](const OwnedFd& holder, const fs::path& shown) {
            told = true;
            before_making(holder, shown);
        };
    }
    // Named as the first walk named them: a path from the working folder
    // does not start with "./".
    const fs::path from = place.folder_shown == "." ? fs::path() : place.folder_shown;
    const fs::path above = from / place.missing;
    OwnedFd holder;
    try {
        holder = place_of(place.missing, PlaceFor::Folder,
                          {.missing = MissingFolders::Create,
                           .before_making = telling,
                           .from = &place.folder,
                           .from_shown = from})
                     .folder;
    } catch (const Error& error) {
        throw Error::of_file(above, error);
    }
    // Every missing folder was made meanwhile, by another: judged before
    // anything is made in it.
    if (before_making && !told) before_making(holder, above);
    return make_in(holder, place.name, place.shown, steps);
}

Folder Folder::make_in(const OwnedFd& holder, const fs::path& name, fs::path path, const BelowSteps& steps) {
    if (names_no_entry(name.native())) throw Error(Operation::MakeFolder, path, EEXIST);
    if (::mkdirat(holder.get(), name.c_str(), 0777) != 0) throw Error(Operation::MakeFolder, path, errno);
    OwnedFd made(::openat(holder.get(), name.c_str(), FOLDER_FLAGS | O_NOFOLLOW));
    if (!made.valid()) throw Error(Operation::MakeFolder, path, errno);
    // Only another user's hand could have put something else there since.
    if (status_of_descriptor(made.get(), path).st_uid != effective_user_id()) {
        throw Error(Operation::MakeFolder, path, EEXIST);
    }
    if (steps.made) steps.made(holder.get(), made.get(), path);
    return {std::move(made), std::move(path)};
}

Folder Folder::held(const OwnedFd& folder, fs::path path) {
    // A copy of the descriptor: opening the folder again would take rights
    // the first opening did not, to list one the user may only search.
    OwnedFd copy(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
    if (!copy.valid()) throw Error(Operation::Open, path, errno);
    return {std::move(copy), std::move(path)};
}

UserId Folder::owner() const { return status_of_descriptor(fd_->get(), path_).st_uid; }

FolderAccess Folder::access() const {
    const struct stat status = status_of_descriptor(fd_->get(), path_);
    return {static_cast<std::uint32_t>(status.st_mode & 07777), status.st_gid};
}

void Folder::set_access(const FolderAccess& access) const {
    // The mode goes last: a change of group may clear the set-group-id bit.
    if (::fchown(fd_->get(), static_cast<uid_t>(-1), access.group) != 0 && errno != EPERM) {
        throw Error(Operation::ChangeGroup, path_, errno);
    }
    if (::fchmod(fd_->get(), static_cast<mode_t>(access.mode)) != 0) {
        throw Error(Operation::ChangeMode, path_, errno);
    }
}

fs::path Folder::shown_below(const fs::path& relative) const { return joined(path_, relative); }

Folder Folder::folder(const fs::path& relative, MissingFolders missing) const {
    return below(relative, missing, {}).folder;
}

void Folder::write_file(const fs::path& relative, std::string_view content, MissingFolders missing) const {
    write_below(relative, content, missing, {});
}

OwnedFd Folder::create_file(const fs::path& relative, MissingFolders missing) const {
    return file_below(relative, missing, {});
}

Folder::Below Folder::below(const fs::path& relative, MissingFolders missing, const BelowSteps& steps,
                            bool short_of_it) const {
    const fs::path shown = joined(path_, relative);
    const std::string_view words =
        missing == MissingFolders::Create ? "Cannot create the folder" : "Cannot open the folder";
    const auto refused = [&](const fs::path& part, const std::string& why) {
        return Error(Operation::Open, shown, pakko::ErrorKind::PermissionDenied, shown_path(part) + " is " + why)
            .worded(words);
    };
    // Below it means below it: a way up or from the root would leave it.
    for (const fs::path& part : relative) {
        if (part == ".." || part == "/" || relative.is_absolute()) {
            throw Error(Operation::Open, shown, pakko::ErrorKind::PermissionDenied,
                        "it does not lie below " + shown_path(path_))
                .worded(words);
        }
    }
    OwnedFd folder(::openat(fd_->get(), ".", FOLDER_FLAGS));
    if (!folder.valid()) throw Error(Operation::Open, shown, errno).worded(words);
    // Where what it was to reach would be made (by this walk, or by a write
    // that was only judged), all below it is new.
    const auto stopped = [&](OwnedFd holder) { return Below{Folder(std::move(holder), shown), true}; };
    if (short_of_it) return stopped(std::move(folder));
    fs::path reached = path_;
    for (const fs::path& part : relative) {
        if (part.empty() || part == ".") continue;
        reached /= part;
        const bool make = missing == MissingFolders::Create && !steps.judged_only;
        const bool made = make && ::mkdirat(folder.get(), part.c_str(), 0777) == 0;
        if (make && !made && errno != EEXIST) throw Error(Operation::MakeFolder, shown, errno).worded(words);
        OwnedFd next(::openat(folder.get(), part.c_str(), FOLDER_FLAGS | O_NOFOLLOW));
        if (!next.valid()) {
            const int error = errno;
            if (error == ENOENT && steps.judged_only) {
                if (const MayAnswer may = process_may(folder, MAKING, shown);
                    !may && !noted(steps, reached, InTheWay::Refused)) {
                    throw Error(Operation::LookAt, shown, may.refusal).worded(words);
                }
                return stopped(std::move(folder));
            }
            struct stat found {};
            const bool there = ::fstatat(folder.get(), part.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0;
            const bool link = there && S_ISLNK(found.st_mode);
            if ((link || error == ENOTDIR) && noted(steps, reached, link ? InTheWay::Link : InTheWay::WrongKind)) {
                return stopped(std::move(folder));
            }
            if (link) {
                refuse_entry(refused(reached, "a symbolic link"), SaveRefusal::Reason::OthersLink, folder.get(),
                             part.native(), reached, found.st_uid);
            }
            // Another kind of entry where a folder goes.
            if (there && error == ENOTDIR) {
                refuse_entry(Error(Operation::Open, shown, error).worded(words), SaveRefusal::Reason::MayNotWrite,
                             folder.get(), part.native(), reached, found.st_uid);
            }
            throw Error(Operation::Open, shown, error).worded(words);
        }
        // Only read, when noted: what it holds is compared all the same.
        if (const uid_t owner = status_of_descriptor(next.get(), reached).st_uid;
            !users_own(steps, owner) && !noted(steps, reached, InTheWay::Refused)) {
            refuse_entry(refused(reached, owned_by_another(owner)), SaveRefusal::Reason::MayNotWrite, folder.get(),
                         part.native(), reached, owner);
        }
        // Shared before anything is made in it: what is made there then is the team's too.
        if (made && steps.made) steps.made(folder.get(), next.get(), reached);
        if (steps.reached) steps.reached(next, reached);
        folder = std::move(next);
    }
    return {Folder(std::move(folder), shown)};
}

void Folder::write_below(const fs::path& relative, std::string_view content, MissingFolders missing,
                         const BelowSteps& steps, bool short_of_it) const {
    OwnedFd file = file_below(relative, missing, steps, short_of_it);
    if (!file.valid()) return;
    if (const int error = write_whole_and_close(file.release(), content)) {
        throw Error(Operation::Write, joined(path_, relative), error).worded_quoting("Cannot write");
    }
}

OwnedFd Folder::file_below(const fs::path& relative, MissingFolders missing, const BelowSteps& steps,
                           bool short_of_it) const {
    const fs::path shown = joined(path_, relative);
    const auto failed = [&](Operation operation, int error) {
        return Error(operation, shown, error).worded_quoting("Cannot write");
    };
    const auto refused = [&](const std::string& why) {
        return Error(Operation::Write, shown, pakko::ErrorKind::PermissionDenied, "it is " + why)
            .worded_quoting("Cannot write");
    };
    Below holder{*this, short_of_it};
    if (relative.has_parent_path()) {
        // Its folder's refusal, told as the file's.
        const auto of_the_file = [&](const Error& error) {
            return Error(error.operation(), shown, error.kind(), error.cause()).worded_quoting("Cannot write");
        };
        if (missing == MissingFolders::Create) {
            holder = below(relative.parent_path(), missing, steps, short_of_it);
        } else {
            try {
                holder = below(relative.parent_path(), missing, steps, short_of_it);
            } catch (const SaveRefused& refusal) {
                throw SaveRefused(of_the_file(refusal), refusal.refusal());
            } catch (const Error& error) {
                throw of_the_file(error);
            }
        }
    }
    const fs::path name = relative.filename();
    if (names_no_entry(name.native())) throw failed(Operation::Open, EISDIR);
    const int dir = holder.folder.descriptor().get();
    // What is there already must be the user's own regular file.
    const auto judge_existing = [&](int existing) {
        const struct stat status = status_of_descriptor(existing, shown);
        if (!S_ISREG(status.st_mode)) {
            refuse_entry(refused("no regular file"), SaveRefusal::Reason::MayNotWrite, dir, name, shown, status.st_uid);
        }
        if (!users_own(steps, status.st_uid)) {
            refuse_entry(refused(owned_by_another(status.st_uid)), SaveRefusal::Reason::MayNotWrite, dir, name, shown,
                         status.st_uid);
        }
    };
    // What could not be opened for writing, unless it is gone.
    const auto judge_unopened = [&](int error) {
        struct stat found {};
        if (::fstatat(dir, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(found.st_mode)) {
                refuse_entry(refused("a symbolic link"), SaveRefusal::Reason::OthersLink, dir, name, shown,
                             found.st_uid);
            }
            if (error == ENXIO) {
                refuse_entry(refused("no regular file"), SaveRefusal::Reason::MayNotWrite, dir, name, shown,
                             found.st_uid);
            }
            // A file the user may not write: its owner's to open, or the user's own to mend.
            if (error == EACCES) throw write_refusal(failed(Operation::Open, error), dir, name, shown, found.st_uid);
            // Another kind of entry where the file goes.
            if (error != ENOENT) {
                refuse_entry(failed(Operation::Open, error), SaveRefusal::Reason::MayNotWrite, dir, name, shown,
                             found.st_uid);
            }
        }
        if (error != ENOENT) throw failed(Operation::Open, error);
    };
    // Not blocking: a pipe planted there must not stop the program.
    constexpr int EXISTING_FLAGS = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (steps.judged_only) {
        if (holder.short_of_it) return {};
        // Opened for writing but never written: whatever refuses the write
        // refuses this, and nothing changes.
        if (const OwnedFd existing(::openat(dir, name.c_str(), EXISTING_FLAGS)); existing.valid()) {
            judge_existing(existing.get());
            return {};
        }
        judge_unopened(errno);
        if (const MayAnswer may = process_may(dir, {}, MAKING, shown); !may) throw failed(Operation::LookAt, may.refusal);
        return {};
    }
    int fd = -1;
    // A new file is made exclusively; one that is there is looked at before
    // it is truncated. Removed in between, it is made again.
    for (int attempt = 0; fd < 0 && attempt < 3; ++attempt) {
        fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // A file there already keeps its mode: only a new one is shared.
            OwnedFd made(fd);
            if (steps.made) steps.made(dir, fd, shown);
            fd = made.release();
            break;
        }
        if (errno != EEXIST) throw failed(Operation::Open, errno);
        fd = ::openat(dir, name.c_str(), EXISTING_FLAGS);
        if (fd >= 0) {
            OwnedFd existing(fd);
            judge_existing(fd);
            if (::ftruncate(fd, 0) != 0) throw failed(Operation::Write, errno);
            // A regular file, judged above: it is written as any file is.
            if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) throw failed(Operation::Open, errno);
            fd = existing.release();
            break;
        }
        judge_unopened(errno);
    }
    if (fd < 0) throw failed(Operation::Open, ENOENT);
    return OwnedFd(fd);
}

}  // namespace kimbly::platform
