#include "kimbly/platform/paths/place.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <utility>

#include "kimbly/platform/core/error.hpp"
#include "platform/core/stat_identity.hpp"
#include "platform/paths/folder_opening.hpp"
#include "platform/paths/folder_steps.hpp"
#include "platform/paths/path_walk.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

namespace {

EntryKind kind_of(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return EntryKind::File;
    if (S_ISDIR(status.st_mode)) return EntryKind::Folder;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return EntryKind::Device;
    return EntryKind::Other;
}

void take_found(Place& place, const struct stat& status) {
    place.found = identity_of(status);
    place.found_kind = kind_of(status);
}

// A folder on the way that the user may not search, named itself: the
// path past it says nothing of what stopped the walk.
Error closed_on_the_way(const fs::path& folder) { return Error(Operation::Open, folder, EACCES); }

WalkRules folder_rules(const PlaceWay& way) {
    return {.to_folder = true,
            .make_missing = way.missing == MissingFolders::Create,
            .before_making = way.before_making,
            .links = LinkRule::Writes,
            .from = way.from ? way.from->get() : -1,
            .from_shown = way.from_shown};
}

// The folder `path` names, as the walk reached it.
Place folder_place(const fs::path& path, const PlaceWay& way) {
    PathEnd end = walk_path(path, folder_rules(way));
    if (end.found == PathEnd::Found::Unreachable) {
        if (end.error == EACCES) throw closed_on_the_way(end.reached);
        if (end.error != ENOENT || way.missing != MissingFolders::Stop) throw Error(Operation::Open, path, end.error);
        return {.folder = std::move(end.folder),
                .name = {},
                .shown = path,
                .folder_shown = std::move(end.reached),
                .missing = std::move(end.unreached)};
    }
    Place place{.folder = std::move(end.entry), .name = {}, .shown = path, .folder_shown = std::move(end.shown_folder)};
    take_found(place, end.status);
    return place;
}

// The place of the entry a walk ended at. A folder on the way that could
// not be reached is thrown, unless the place is to tell it.
Place entry_place(const fs::path& path, PathEnd end, bool tells_unreachable) {
    Place place{.folder = {}, .name = std::move(end.name), .shown = path, .folder_shown = std::move(end.shown_folder)};
    switch (end.found) {
        case PathEnd::Found::Unreachable:
            if (!tells_unreachable) throw Error(Operation::Open, path, end.error);
            place.unreachable = end.error;
            return place;
        case PathEnd::Found::Missing:
            break;
        case PathEnd::Found::DescriptorName:
            place.descriptor_name = true;
            break;
        case PathEnd::Found::Entry:
            take_found(place, end.status);
            break;
    }
    place.folder = std::move(end.folder);
    return place;
}

Place reading_place(const fs::path& path, const PlaceWay& way) {
    PathEnd end = walk_path(path, {.to_any = true,
                                   .links = LinkRule::Reads,
                                   .from = way.from ? way.from->get() : -1,
                                   .from_shown = way.from_shown});
    // A path that ends at a folder: the walk went into it.
    if (end.found == PathEnd::Found::Entry && end.name.empty()) end.folder = std::move(end.entry);
    return entry_place(path, std::move(end), false);
}

// The folder the last name lies in, walked as a folder's path, and the name
// as written.
Place making_place(const fs::path& path, const PlaceWay& way) {
    const fs::path above = path.has_parent_path() ? path.parent_path() : fs::path(".");
    Place place = folder_place(above, way);
    place.name = path.filename().native();
    place.shown = path;
    place.found.reset();
    place.found_kind = EntryKind::Other;
    // "." and ".." name folders the system keeps, which nothing made there
    // is; below a missing folder, nothing is there yet.
    if (names_no_entry(place.name) || !place.missing.empty()) return place;
    struct stat status {};
    if (::fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        take_found(place, status);
    } else if (errno == EACCES) {
        throw closed_on_the_way(place.folder_shown);
    } else if (errno != ENOENT) {
        throw Error(Operation::LookAt, path, errno);
    }
    return place;
}

// The entry a save writes, walked by the rule for writes to its end: a
// file behind the user's own link is saved there, and the link stays. The
// walk's refusals state their facts (SaveRefused) for the saves' callers
// to word. A folder on the way that is missing or closed is told when the
// save is made, naming that folder: a program that checks its saves when
// it starts tells it then.
Place saving_place(const fs::path& path, const PlaceWay& way) {
    PathEnd end = walk_path(path, {.links = LinkRule::Writes,
                                   .from = way.from ? way.from->get() : -1,
                                   .from_shown = way.from_shown,
                                   .save = true});
    return entry_place(path, std::move(end), true);
}

}  // namespace

Place place_of(const fs::path& path, PlaceFor purpose, const PlaceWay& way) {
    switch (purpose) {
        case PlaceFor::Reading:
            return reading_place(path, way);
        case PlaceFor::Making:
            return making_place(path, way);
        case PlaceFor::Saving:
            return saving_place(path, way);
        case PlaceFor::Folder:
            break;
    }
    return folder_place(path, way);
}

std::optional<FileIdentity> identity_of(const Place& place) {
    if (!place.descriptor_name) return place.found;
    struct stat status {};
    if (::fstatat(place.folder.get(), place.name.c_str(), &status, 0) != 0) return std::nullopt;
    return identity_of(status);
}

OwnedFd open_folder_path(const fs::path& path, const PlaceWay& way) {
    const Place place = place_of(path, PlaceFor::Folder, way);
    // The folder the walk judged, now opened to be read.
    OwnedFd folder(::openat(place.folder.get(), ".", FOLDER_FLAGS));
    if (!folder.valid()) throw Error(Operation::Open, path, errno);
    return folder;
}

fs::path without_trailing_separators(const fs::path& path) {
    std::string text = path.native();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace kimbly::platform
