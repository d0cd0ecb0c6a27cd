#pragma once
// A folder made to take the place of one that is to be removed: made first,
// privately, under a name of its own in the folder that holds the old one,
// and given what the old one has, so that nothing of the old one need go
// before the new one is known to keep it, and the new one grants nobody
// more, and nobody less, than the old one did. Its owner is the user.
#include <filesystem>
#include <string>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/access/user.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/files/folder.hpp"

namespace kimbly::platform {

class FolderReplacement {
public:
    // None; valid() is false.
    FolderReplacement() = default;
    // Makes, in the opened folder `holder`, the folder to take the name
    // `name` there, under a temporary name beside it and open to nobody but
    // the user until it is whole, and gives it the group
    // `access.group`, then the extended attributes of the folder `original`
    // (a descriptor of any kind on it), its access and default ACL among
    // them and no ACL that `original` lacks, and last the mode
    // `access.mode`. Throws Error naming `path`, the folder it is to
    // replace, when it cannot be made, and Error of KeepAttributes when it
    // cannot be given one of them; nothing of it is left then.
    FolderReplacement(const OwnedFd& holder, std::string name, const OwnedFd& original, const FolderAccess& access,
                      std::filesystem::path path);
    // Removes it, unless it was put in place.
    ~FolderReplacement();
    FolderReplacement(FolderReplacement&& other) noexcept;
    FolderReplacement& operator=(FolderReplacement&& other) noexcept;

    bool valid() const { return fd_.valid(); }

    // Gives it its name, which nothing may hold then: throws Error with
    // EEXIST when anything has that name, whoever made it, and removes it,
    // as on any other failure. The folder put in place, named `path` in
    // messages.
    Folder put_in_place();

private:
    void remove() noexcept;

    OwnedFd holder_;
    std::string name_;
    std::string temporary_;  // its name in the holder until it is put in place
    OwnedFd fd_;
    std::filesystem::path path_;
};

// Whether the user may give a folder made in the folder of `holder`'s facts
// the group `group`: the group it gets there anyway, one the process runs
// with, or any for a process that may give files away.
bool may_give_group(GroupId group, const EntryFacts& holder);

}  // namespace kimbly::platform
