/*
 * Wraps a Folder with settings that every walk below it uses: who may own what is passed, which
 * run locks to hold, and whether to rehearse instead of write. steps() turns these settings into
 * the BelowSteps that each walk is given, always with made paths left to the team. folder(),
 * write_file() and create_file() pass those steps and short_of_it() to the Folder. The settings
 * travel with each folder reached, so they are set once at the top.
 */
#include "kimbly/platform/files/writing_folder.hpp"

#include <utility>

#include "kimbly/platform/files/run_locks.hpp"
#include "platform/access/team_folder.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

namespace {

// What is made in a team's folder is the team's whatever the umask: shared
// before anything is made in it, so that what is made there then is the
// team's too.
BelowSteps leaving_to_team() { return {.made = leave_to_team}; }

}  // namespace

WritingFolder::WritingFolder(Folder folder) : folder_(std::move(folder)) {}

WritingFolder WritingFolder::make(const Place& place, const BeforeMaking& before_making) {
    return Folder::make(place, before_making, leaving_to_team());
}

WritingFolder WritingFolder::make_in(const OwnedFd& holder, const fs::path& name, fs::path path) {
    return Folder::make_in(holder, name, std::move(path), leaving_to_team());
}

// Each setter changes a copy and returns it, so the folder it is called on keeps its own settings.
WritingFolder WritingFolder::trusting(OwnerJudge owners) const {
    WritingFolder copy = *this;
    copy.owners_ = std::move(owners);
    return copy;
}

WritingFolder WritingFolder::locking(std::weak_ptr<RunLocks> locks) const {
    WritingFolder copy = *this;
    copy.locks_ = std::move(locks);
    return copy;
}

WritingFolder WritingFolder::rehearsal(std::shared_ptr<Rewrites> rewrites) const {
    WritingFolder copy = *this;
    copy.rehearsal_.emplace(std::move(rewrites));
    return copy;
}

BelowSteps WritingFolder::steps() const {
    BelowSteps steps = leaving_to_team();
    steps.owners = owners_;
    // A rehearsal takes the steps over, so with one set no run lock is held, even when locks were
    // given.
    if (rehearsal_) {
        rehearsal_->rehearse(steps);
    } else if (!locks_.expired()) {
        // Only the weak pointer is captured: once the RunLocks is gone, reaching a folder holds
        // nothing.
        steps.reached = [locks = locks_](const OwnedFd& folder, const fs::path& shown) {
            if (const auto held = locks.lock()) held->hold(folder, shown);
        };
    }
    return steps;
}

WritingFolder WritingFolder::folder(const fs::path& relative, MissingFolders missing) const {
    Folder::Below below = folder_.below(relative, missing, steps(), short_of_it());
    // The copy keeps owners, locks and rehearsal; only the folder and would_be_made_ are replaced.
    WritingFolder reached = *this;
    reached.folder_ = std::move(below.folder);
    reached.would_be_made_ = below.short_of_it;
    return reached;
}

void WritingFolder::write_file(const fs::path& relative, std::string_view content, MissingFolders missing) const {
    // While the rehearsal is noting, the write is only recorded, with all it would need, and
    // nothing is written.
    if (rehearsal_ && rehearsal_->noting()) {
        rehearsal_->note_write(folder_, short_of_it(), steps(), relative, content, missing);
        return;
    }
    folder_.write_below(relative, content, missing, steps(), short_of_it());
}

OwnedFd WritingFolder::create_file(const fs::path& relative, MissingFolders missing) const {
    return folder_.file_below(relative, missing, steps(), short_of_it());
}

}  // namespace kimbly::platform
