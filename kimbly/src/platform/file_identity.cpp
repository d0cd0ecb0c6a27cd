#include "kimbly/platform/file_identity.hpp"

#include <sys/stat.h>

#include "save_target.hpp"

namespace kimbly::platform {
namespace {

FileIdentity identity(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<FileIdentity> identity_of(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return identity(status);
}

std::optional<FileIdentity> identity_of_descriptor(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    return identity(status);
}

std::optional<SavePlace> save_place_of(const std::filesystem::path& path) {
    SaveTarget target;
    try {
        target = find_save_target(path);
    } catch (const Error&) {
        return std::nullopt;
    }
    if (target.kind != SaveTarget::Kind::File) return std::nullopt;
    if (const auto file = identity_of(target.file)) return SavePlace{*file, {}};
    const auto folder = identity_of(folder_of(target.file));
    if (!folder || target.file.filename().empty()) return std::nullopt;
    return SavePlace{*folder, target.file.filename()};
}

}  // namespace kimbly::platform
