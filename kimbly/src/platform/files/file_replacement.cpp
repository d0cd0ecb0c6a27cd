/*
 * Replaces a file through a ReachedSave. The target opens a temporary in Replace mode under the
 * in-use guard and returns its name and descriptor, which a FileWriter takes over. commit() must
 * be the last call: it flushes, syncs and closes, puts the temporary in place, then syncs the
 * folder. If commit is never reached, the destructor removes the temporary.
 */
#include "kimbly/platform/files/file_replacement.hpp"

#include <utility>

#include "platform/files/save_target.hpp"

namespace kimbly::platform {

FileReplacement::FileReplacement(ReachedSave target, std::size_t buffer_size, const FilesInUse* in_use,
                                 const FilesInUse::Entry* own)
    : target_(std::move(target)), in_use_(in_use), own_(own) {
    OpenedSave opened = target_->open(SaveWay::Replace, SaveMode::Do, guard());
    temporary_ = std::move(opened.temporary);
    sink_ = std::make_unique<FileWriter>(std::move(opened.fd), target_->path(), buffer_size);
}

FileReplacement::~FileReplacement() {
    sink_.reset();
    // The writer is closed before its file is removed.
    if (!committed_) target_->remove_temporary(temporary_);
}

PlaceCheck FileReplacement::guard() const {
    return in_use_ ? in_use_->guard(target_->path(), own_) : PlaceCheck();
}

pakko::Writer& FileReplacement::writer() { return *sink_; }

void FileReplacement::commit() {
    sink_->sync_and_close();
    target_->put_in_place(temporary_, guard());
    // Set before the folder sync, so a failing sync no longer removes a temporary that is already
    // in place.
    committed_ = true;
    target_->sync_folder();
}

}  // namespace kimbly::platform
