/*
 * Replaces a file by writing to a temporary beside it and moving that into place on commit. The
 * constructor checks the place against the files in use, opens the temporary and wraps it in a
 * FileWriter. The caller writes through writer() and then calls commit(). Without a commit, the
 * destructor removes the temporary.
 */
#include "kimbly/platform/file_replacement.hpp"

#include <utility>

#include "save_target.hpp"

namespace kimbly::platform {

FileReplacement::FileReplacement(const std::filesystem::path& path, std::size_t buffer_size,
                                 const FilesInUse* in_use, const FilesInUse::Entry* own)
    : path_(path), target_(std::make_unique<SaveTarget>(path)), in_use_(in_use), own_(own) {
    target_->check_place(guard());
    sink_ = std::make_unique<FileWriter>(target_->open_replacement(temporary_), path_, buffer_size);
}

FileReplacement::~FileReplacement() {
    // The writer is closed before the temporary is removed.
    sink_.reset();
    if (!committed_) target_->remove_temporary(temporary_);
}

// Without a FilesInUse the check is an empty PlaceCheck.
PlaceCheck FileReplacement::guard() const { return in_use_ ? in_use_->guard(path_, own_) : PlaceCheck(); }

pakko::Writer& FileReplacement::writer() { return *sink_; }

void FileReplacement::commit() {
    sink_->sync_and_close();
    target_->put_in_place(temporary_, guard());
    committed_ = true;
    target_->sync_folder();
}

// Runs the in-use place check and the target's replacement check without opening any writer.
void check_file_replacement(const std::filesystem::path& path, const FilesInUse* in_use,
                            const FilesInUse::Entry* own) {
    const SaveTarget target(path);
    if (in_use) target.check_place(in_use->guard(path, own));
    target.check_replacement();
}

}  // namespace kimbly::platform
