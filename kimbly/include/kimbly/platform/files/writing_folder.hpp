#pragma once
// A folder as a run writes through it: the plain handle (folder.hpp), with
// the pieces wrapped around it that tell each walk below it what else to
// do. Whose entries count as the user's own; the run's locks of the folders
// it writes; what is made left to the team in a team's folder; and a
// rehearsal, which only judges. Each piece keeps to its own step, and the
// folders reached from it keep them all.
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/files/folder.hpp"
#include "kimbly/platform/files/folder_rehearsal.hpp"
#include "kimbly/platform/paths/place.hpp"

namespace kimbly::platform {

class RunLocks;

class WritingFolder {
public:
    // No folder; valid() is false.
    WritingFolder() = default;
    // `folder`, whose writes take only the user's entries as theirs, leave
    // what they make to the team in a team's folder, take no lock and are
    // all carried out.
    WritingFolder(Folder folder);

    // Folder::make and Folder::make_in, what they make left to the team in
    // a team's folder.
    static WritingFolder make(const Place& place, const BeforeMaking& before_making = {});
    static WritingFolder make_in(const OwnedFd& holder, const std::filesystem::path& name,
                                 std::filesystem::path path);

    // The same folder, taking the entries of the owners `owners` accepts
    // (as a team's members) as the user's own, and so do the folders
    // reached from it. By default only the user's are.
    WritingFolder trusting(OwnerJudge owners) const;
    // The same folder, whose writes, and those of the folders reached from
    // it, each take the lock of the folder they write into from `locks`
    // first (RunLocks::hold), while its owner keeps them; a rehearsal takes
    // none. The folder's own is held already.
    WritingFolder locking(std::weak_ptr<RunLocks> locks) const;
    // The same folder for a rehearsal (folder_rehearsal.hpp): folder() and
    // write_file() judge each step as they would take it, and throw what
    // they would throw, but make and write nothing. A folder missing in a
    // rehearsal is taken as one that a write before it would have made.
    WritingFolder rehearsal(std::shared_ptr<Rewrites> rewrites = nullptr) const;
    bool rehearsing() const { return rehearsal_.has_value(); }

    // The plain handle, for what only opens or looks at the folder.
    const Folder& handle() const { return folder_; }
    bool valid() const { return folder_.valid(); }
    const std::filesystem::path& path() const { return folder_.path(); }
    const OwnedFd& descriptor() const { return folder_.descriptor(); }

    // As Folder's, with the pieces' steps.
    WritingFolder folder(const std::filesystem::path& relative, MissingFolders missing = MissingFolders::Create) const;
    void write_file(const std::filesystem::path& relative, std::string_view content,
                    MissingFolders missing = MissingFolders::Create) const;
    // In a rehearsal, judged only: no descriptor.
    OwnedFd create_file(const std::filesystem::path& relative, MissingFolders missing = MissingFolders::Create) const;

private:
    // The steps every piece wrapped around it adds to the walks below it.
    BelowSteps steps() const;
    // In a rehearsal: whether this is a folder that would be made.
    bool short_of_it() const { return rehearsal_ && would_be_made_; }

    Folder folder_;
    OwnerJudge owners_;              // none: the user alone
    std::weak_ptr<RunLocks> locks_;  // the run's, which outlive no run
    std::optional<FolderRehearsal> rehearsal_;
    bool would_be_made_ = false;
};

}  // namespace kimbly::platform
