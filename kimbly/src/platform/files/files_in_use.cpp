/*
 * Keeps the files a run reads or writes, each with a label, a shown path and a LandingPlace, and
 * hands out guards that refuse to write over any of them. Reads are recorded by identity and
 * writes by the save target's place. guard() returns a PlaceCheck that throws an Open error naming
 * the clashing entry; passing own lets a writer skip its own entry.
 */
#include "kimbly/platform/files/files_in_use.hpp"

#include <utility>

#include <fmt/format.h>

#include "kimbly/platform/core/error.hpp"
#include "platform/files/save_target.hpp"
#include "kimbly/shown_text.hpp"

namespace kimbly::platform {

void FilesInUse::add_read(std::string label, const Place& place) {
    add_read(std::move(label), place.shown, identity_of(place));
}

void FilesInUse::add_read(std::string label, const FileReader& file) {
    add_read(std::move(label), file.path(), file.identity());
}

void FilesInUse::add_read(std::string label, std::filesystem::path path, std::optional<FileIdentity> file) {
    // A file whose identity is unknown is not recorded, so it can never clash.
    if (file) entries_.push_back({std::move(label), std::move(path), LandingPlace{*file, {}, {}}});
}

void FilesInUse::add_written(std::string label, const SaveTarget& target) {
    add_written(std::move(label), target.path(), target);
}

void FilesInUse::add_written(std::string label, std::filesystem::path path, const SaveTarget& target) {
    // Likewise, a target with no place yet is skipped.
    if (auto place = target.place()) entries_.push_back({std::move(label), std::move(path), std::move(*place)});
}

PlaceCheck FilesInUse::guard(const std::filesystem::path& path, const Entry* own) const {
    // The check captures this and a copy of path, so this FilesInUse must outlive every guard it
    // hands out.
    return [this, path, own](const LandingPlace& place) {
        if (const Entry* other = clash(place, own)) {
            throw Error(Operation::Open, path, pakko::ErrorKind::Other,
                        fmt::format("it is the same file as {} {}", other->label,
                                    kimbly::quoted_text(other->path.native())));
        }
    };
}

const FilesInUse::Entry* FilesInUse::clash(const LandingPlace& place, const Entry* own) const {
    for (const Entry& entry : entries_) {
        // Entries are compared by address, so own must point into this list; the first clash found
        // is the one reported.
        if (&entry != own && entry.place.same_as(place)) return &entry;
    }
    return nullptr;
}

}  // namespace kimbly::platform
