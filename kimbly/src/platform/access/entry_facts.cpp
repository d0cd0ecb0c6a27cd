#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <string>

#include "platform/paths/descriptor_name.hpp"
#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {
namespace {

constexpr const char* ACCESS_ACL = "system.posix_acl_access";
constexpr const char* DEFAULT_ACL = "system.posix_acl_default";

// The ACL `attribute` of the file a descriptor is open on. A descriptor
// opened only to look at its file takes no attribute calls of its own, but
// its name in the process folders leads to that very file.
Acl read_acl(const OwnedFd& entry, const char* attribute, const std::filesystem::path& shown) {
    const std::string name = descriptor_name(entry.get());
    std::string bytes;
    while (true) {
        const ssize_t size = ::getxattr(name.c_str(), attribute, nullptr, 0);
        if (size >= 0) {
            bytes.resize(static_cast<std::size_t>(size));
            const ssize_t got = ::getxattr(name.c_str(), attribute, bytes.data(), bytes.size());
            if (got >= 0) {
                bytes.resize(static_cast<std::size_t>(got));
                return parse_acl(bytes, shown);
            }
        }
        // Grown between the two calls: asked again.
        if (errno == ERANGE) continue;
        // None, or a file system that keeps none: the bits tell it all.
        if (errno == ENODATA || errno == ENOTSUP) return {};
        throw Error(Operation::LookAt, shown, errno);
    }
}

}  // namespace

EntryFacts facts_of(const OwnedFd& entry, const std::filesystem::path& shown) {
    struct stat status {};
    if (::fstat(entry.get(), &status) != 0) throw Error(Operation::LookAt, shown, errno);
    EntryFacts facts{status.st_uid, status.st_gid, static_cast<std::uint32_t>(status.st_mode)};
    if (facts.is_link()) return facts;
    facts.access = read_acl(entry, ACCESS_ACL, shown);
    if (facts.is_folder()) facts.defaults = read_acl(entry, DEFAULT_ACL, shown);
    return facts;
}

EntryFacts facts_of(int folder, std::string_view name, const std::filesystem::path& shown) {
    const std::string named = name.empty() ? "." : std::string(name);
    const OwnedFd entry(::openat(folder, named.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!entry.valid()) throw Error(Operation::Open, shown, errno);
    return facts_of(entry, shown);
}

}  // namespace kimbly::platform
