#pragma once
// Where a symbolic link leads, walked as the system would follow it, and
// told as facts: each folder a name is looked up in, each link on the way,
// and the entry it ends at. Whom to trust with them is the caller's to
// decide; nothing here judges.
#include <filesystem>
#include <functional>
#include <string_view>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/core/file_identity.hpp"

namespace kimbly::platform {

// An entry the way looked up, before the way goes on from it.
struct LinkStep {
    enum class Kind {
        Folder,  // a folder a name is looked up in: its facts tell who could change what it holds
        Link,    // a link on the way: its owner chose where it goes on
    };
    Kind kind = Kind::Folder;
    EntryFacts facts;
    // Where the system has it now, for messages: the link's own text may wind through "..".
    std::filesystem::path shown;
};

// What the way ends at.
struct LinkEnd {
    // Whether an entry is there. When none is (yet), `facts` and `shown`
    // are those of the folder it would be made in.
    bool found = false;
    EntryFacts facts;
    std::filesystem::path shown;
    // The entry itself, opened only to be looked at and below (O_PATH);
    // for a folder, to walk what it holds.
    OwnedFd entry;
    FileIdentity identity;
};

// Follows the link `name` in the folder `folder` as the system would,
// every link on the way followed too, telling `looked_up` of each entry it
// looks up before it goes on; `looked_up` stops the walk by throwing.
// Throws Error when the way cannot be walked.
LinkEnd follow_link(int folder, std::string_view name, const std::function<void(const LinkStep&)>& looked_up);

}  // namespace kimbly::platform
