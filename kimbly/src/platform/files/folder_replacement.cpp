#include "kimbly/platform/files/folder_replacement.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <fmt/format.h>

#include "kimbly/platform/core/error.hpp"
#include "platform/core/stat_identity.hpp"
#include "platform/files/kept_attributes.hpp"
#include "platform/files/temporary_name.hpp"
#include "platform/paths/folder_steps.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

namespace {

// Open to nobody but the user until it has what the old folder had.
constexpr mode_t PRIVATE_FOLDER_MODE = 0700;

struct stat replacement_status(int fd, const fs::path& shown) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) throw Error(Operation::LookAt, shown, errno);
    return status;
}

}  // namespace

FolderReplacement::FolderReplacement(const OwnedFd& holder, std::string name, const OwnedFd& original,
                                     const FolderAccess& access, fs::path path)
    : holder_(::openat(holder.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC)),
      name_(std::move(name)),
      path_(std::move(path)) {
    if (!holder_.valid()) throw Error(Operation::Open, path_.parent_path(), errno);
    // A name taken already, left over by a run that was killed or by
    // chance, is skipped; this many in a row would take a broken random
    // source.
    constexpr int ATTEMPTS = 16;
    int error_number = EEXIST;
    for (int attempt = 0; attempt < ATTEMPTS && error_number == EEXIST; ++attempt) {
        temporary_ = temporary_name(name_);
        error_number = ::mkdirat(holder_.get(), temporary_.c_str(), PRIVATE_FOLDER_MODE) == 0 ? 0 : errno;
    }
    if (error_number != 0) {
        temporary_.clear();
        throw Error(Operation::MakeFolder, path_, error_number);
    }
    try {
        fd_ = OwnedFd(::openat(holder_.get(), temporary_.c_str(), FOLDER_FLAGS | O_NOFOLLOW));
        if (!fd_.valid()) throw Error(Operation::MakeFolder, path_, errno);
        struct stat status = replacement_status(fd_.get(), path_);
        // Only another user's hand could have put something else there since.
        if (status.st_uid != effective_user_id()) throw Error(Operation::MakeFolder, path_, EEXIST);
        if (status.st_gid != access.group && ::fchown(fd_.get(), static_cast<uid_t>(-1), access.group) != 0) {
            const int error_number = errno;
            const std::string group = describe_group(access.group);
            throw not_kept(path_, "its group, " + group + ", cannot be kept on the folder made again", error_number);
        }
        keep_folder_attributes(path_, original.get(), fd_.get());
        // The mode goes last: a change of group may clear the set-group-id
        // bit, and the access ACL set the group's bits from its mask, which
        // the mode holds too. A set-group-id bit the system will not let the
        // user give is dropped without a word: it is looked for.
        if (::fchmod(fd_.get(), static_cast<mode_t>(access.mode)) != 0) {
            throw Error(Operation::ChangeMode, path_, errno);
        }
        status = replacement_status(fd_.get(), path_);
        if ((status.st_mode & 07777) != access.mode) {
            throw not_kept(path_, fmt::format("its mode {:04o} cannot be kept on the folder made again", access.mode),
                           EPERM);
        }
    } catch (...) {
        remove();
        throw;
    }
}

FolderReplacement::~FolderReplacement() { remove(); }

FolderReplacement::FolderReplacement(FolderReplacement&& other) noexcept
    : holder_(std::move(other.holder_)),
      name_(std::move(other.name_)),
      temporary_(std::exchange(other.temporary_, {})),
      fd_(std::move(other.fd_)),
      path_(std::move(other.path_)) {}

FolderReplacement& FolderReplacement::operator=(FolderReplacement&& other) noexcept {
    if (this != &other) {
        remove();
        holder_ = std::move(other.holder_);
        name_ = std::move(other.name_);
        temporary_ = std::exchange(other.temporary_, {});
        fd_ = std::move(other.fd_);
        path_ = std::move(other.path_);
    }
    return *this;
}

void FolderReplacement::remove() noexcept {
    if (!temporary_.empty()) ::unlinkat(holder_.get(), temporary_.c_str(), AT_REMOVEDIR);
    temporary_.clear();
    fd_.reset();
}

Folder FolderReplacement::put_in_place() {
    int renamed = ::renameat2(holder_.get(), temporary_.c_str(), holder_.get(), name_.c_str(), RENAME_NOREPLACE);
    // A file system that cannot promise it: a plain rename replaces no
    // folder that holds anything, and one that holds nothing has nothing
    // planted in it.
    if (renamed != 0 && errno == EINVAL) {
        renamed = ::renameat(holder_.get(), temporary_.c_str(), holder_.get(), name_.c_str());
    }
    if (renamed != 0) {
        const int error_number = errno == ENOTEMPTY ? EEXIST : errno;
        remove();
        throw Error(Operation::Rename, path_, error_number);
    }
    temporary_.clear();
    // What has its name now must be the folder made: another user who may
    // write the holder could have swapped the temporary one meanwhile.
    struct stat named {};
    if (::fstatat(holder_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        identity_of(named) != identity_of(replacement_status(fd_.get(), path_))) {
        throw Error(Operation::Rename, path_, EEXIST);
    }
    return Folder::held(fd_, path_);
}

bool may_give_group(GroupId group, const EntryFacts& holder) {
    return group == group_of_new_entry(holder) || process_is_in_group(group) || may_give_files_away();
}

}  // namespace kimbly::platform
