#include "platform/files/kept_attributes.hpp"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "kimbly/platform/access/user.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/shown_text.hpp"
#include "platform/access/entry_facts.hpp"
#include "platform/access/sized_read.hpp"
#include "platform/core/descriptor_name.hpp"

namespace kimbly::platform {
namespace {

[[noreturn]] void cannot_keep(const std::filesystem::path& path, std::string_view attribute, int error_number) {
    const std::string what = attribute == std::string_view(ACCESS_ACL)    ? std::string("its access ACL")
                             : attribute == std::string_view(DEFAULT_ACL) ? std::string("its default ACL")
                                                        : "its extended attribute " + kimbly::quoted_text(attribute);
    throw not_kept(path, what + " cannot be kept on the new file", error_number);
}

std::vector<std::string> attribute_names(const std::filesystem::path& path, const std::string& original) {
    int error_number = 0;
    const auto list = read_sized(
        [&](char* out, std::size_t size) { return ::listxattr(original.c_str(), out, size); }, error_number);
    if (!list) {
        // A file system without extended attributes has none to keep.
        if (error_number == ENOTSUP) return {};
        throw not_kept(path, "its extended attributes cannot be read to keep them on the new file", error_number);
    }
    std::vector<std::string> names;
    for (std::size_t start = 0; start < list->size();) {
        const std::size_t end = list->find('\0', start);
        names.push_back(list->substr(start, end - start));
        start = end == std::string::npos ? list->size() : end + 1;
    }
    return names;
}

// Gives `copy` the extended attributes of `original`.
void keep_extended_attributes(const std::filesystem::path& path, int original_fd, int copy) {
    // The old file is reached through its descriptor's name, which needs no
    // right to read it: a descriptor opened only to look at a file takes no
    // attribute calls of its own.
    const std::string original = descriptor_name(original_fd);
    for (const std::string& name : attribute_names(path, original)) {
        int error_number = 0;
        const auto value = read_sized(
            [&](char* out, std::size_t size) { return ::getxattr(original.c_str(), name.c_str(), out, size); },
            error_number);
        if (!value) {
            if (error_number == ENODATA) continue;  // removed since it was listed
            cannot_keep(path, name, error_number);
        }
        // What the system gave the new file already (a security label) is kept as it is.
        int unused = 0;
        const auto already = read_sized(
            [&](char* out, std::size_t size) { return ::fgetxattr(copy, name.c_str(), out, size); }, unused);
        if (already != value && ::fsetxattr(copy, name.c_str(), value->data(), value->size(), 0) != 0) {
            cannot_keep(path, name, errno);
        }
    }
}

}  // namespace

Error not_kept(const std::filesystem::path& path, std::string_view what, int error_number) {
    return Error(Operation::KeepAttributes, path, pakko::ErrorKind::PermissionDenied,
                 fmt::format("{}: {}", what, Error(Operation::KeepAttributes, {}, error_number).cause()));
}

void keep_attributes(const std::filesystem::path& path, int original, const struct stat& status, int copy) {
    // The owner first, since a change of owner drops the set-id bits. Only
    // the superuser may give a file away: anybody else who may write
    // another's file (a teammate's, in a shared group folder) would take it
    // over by replacing it, and whoever still writes the old file would
    // write into a file no name leads to. The group is kept where the user
    // may give it; else the new file takes the folder's or the user's.
    if (::fchown(copy, status.st_uid, static_cast<gid_t>(-1)) != 0) {
        throw Error(Operation::KeepAttributes, path, errno,
                    fmt::format("it belongs to {}, and a file put in its place could not keep that owner",
                                describe_user(status.st_uid)));
    }
    (void)::fchown(copy, static_cast<uid_t>(-1), status.st_gid);
    keep_extended_attributes(path, original, copy);
    // The access ACL set the mode's group bits from its mask; the old mode
    // holds the same mask, and its set-id and sticky bits besides.
    (void)::fchmod(copy, status.st_mode & 07777);
}

}  // namespace kimbly::platform
