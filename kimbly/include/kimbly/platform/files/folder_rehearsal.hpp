#pragma once
// A rehearsal of what is to be written below a folder: each step is judged
// as it would be taken, and refused as it would be, but nothing is made or
// written, so that a run that would be refused half-way is refused before
// it changes anything. Kept notes tell, before the run, what it would
// change of what is there.
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "kimbly/platform/files/folder.hpp"

namespace kimbly::platform {

// What a rehearsal found of the files it would write, each named as
// messages name it.
struct Rewrites {
    // Each file, and whether it is there already holding other content than
    // what would be written to it last; a file where something else stands
    // in the way, or below it, counts as new.
    std::map<std::filesystem::path, bool> files;
    // Each entry, on the way to a file or where the file goes, that the
    // write would refuse.
    std::map<std::filesystem::path, InTheWay> in_the_way;
};

class FolderRehearsal {
public:
    // Given `rewrites`, the rehearsal notes in it each file a write would
    // write, and whether that changes it; and what stands in the way of a
    // write it notes there too, instead of refusing it, taking what lies
    // below it as new, so that the files past it are still compared: a run
    // that empties the folder first removes it anyway.
    explicit FolderRehearsal(std::shared_ptr<Rewrites> rewrites = nullptr) : rewrites_(std::move(rewrites)) {}

    // The steps of the walks below a folder in this rehearsal.
    void rehearse(BelowSteps& steps) const;

    // Whether it keeps notes; a write is then noted by note_write().
    bool noting() const { return rewrites_ != nullptr; }
    // Notes the write of `content` to the file `relative` below `folder`,
    // which the walks take with `steps` (short of it, as Folder::below
    // tells, where it would be made).
    void note_write(const Folder& folder, bool short_of_it, const BelowSteps& steps,
                    const std::filesystem::path& relative, std::string_view content, MissingFolders missing) const;

private:
    std::shared_ptr<Rewrites> rewrites_;
};

}  // namespace kimbly::platform
