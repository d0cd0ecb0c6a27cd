/*
 * Records the files a run reads and writes, each under a label with its place, and finds any
 * recorded entry at the same place as a given path or file. The caller can pass its own entry so
 * that the entry is skipped.
 */
#include "kimbly/platform/files_in_use.hpp"

#include <utility>

namespace kimbly::platform {

void FilesInUse::add_read(std::string label, const std::filesystem::path& path) {
    // A path with no identity or save place is not recorded.
    if (const auto file = identity_of(path)) entries_.push_back({std::move(label), path, SavePlace{*file, {}}});
}

void FilesInUse::add_written(std::string label, const std::filesystem::path& path) {
    if (auto place = save_place_of(path)) entries_.push_back({std::move(label), path, std::move(*place)});
}

const FilesInUse::Entry* FilesInUse::clash(const std::filesystem::path& path, const Entry* own) const {
    const auto place = save_place_of(path);
    if (!place) return nullptr;
    for (const Entry& entry : entries_) {
        if (&entry != own && entry.place == *place) return &entry;
    }
    return nullptr;
}

const FilesInUse::Entry* FilesInUse::clash(const FileIdentity& file, const Entry* own) const {
    for (const Entry& entry : entries_) {
        // Compares with an empty second part, as add_read records it.
        if (&entry != own && entry.place == SavePlace{file, {}}) return &entry;
    }
    return nullptr;
}

}  // namespace kimbly::platform
