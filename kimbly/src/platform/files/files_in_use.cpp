#include "kimbly/platform/files/files_in_use.hpp"

#include <utility>

#include <fmt/format.h>

#include "kimbly/platform/core/error.hpp"
#include "platform/files/save_target.hpp"
#include "kimbly/shown_text.hpp"

namespace kimbly::platform {
namespace {

std::optional<LandingPlace> place_of_save(const std::filesystem::path& path) {
    try {
        return SaveTarget(path).place();
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace

void FilesInUse::add_read(std::string label, const std::filesystem::path& path) {
    add_read(std::move(label), path, identity_of(path));
}

void FilesInUse::add_written(std::string label, const std::filesystem::path& path) {
    if (auto place = place_of_save(path)) entries_.push_back({std::move(label), path, std::move(*place)});
}

void FilesInUse::add_read(std::string label, const FileReader& file) {
    add_read(std::move(label), file.path(), file.identity());
}

void FilesInUse::add_read(std::string label, std::filesystem::path path, std::optional<FileIdentity> file) {
    if (file) entries_.push_back({std::move(label), std::move(path), LandingPlace{*file, {}, {}}});
}

void FilesInUse::add_written(std::string label, const SaveTarget& target) {
    if (auto place = target.place()) entries_.push_back({std::move(label), target.path(), std::move(*place)});
}

PlaceCheck FilesInUse::guard(const std::filesystem::path& path, const Entry* own) const {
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
        if (&entry != own && entry.place.same_as(place)) return &entry;
    }
    return nullptr;
}

}  // namespace kimbly::platform
