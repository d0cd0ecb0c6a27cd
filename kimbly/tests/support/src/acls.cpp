/*
 * Builds and sets POSIX access control lists for tests, reads back every extended attribute of a
 * file, and says why a folder or machine cannot take ACLs. acl_bytes writes the list in the
 * kernel's extended-attribute form, and set_acl stores it under an attribute name. why_no_acls
 * probes a folder by storing a list built from the folder's own mode, while setfacl runs the
 * command-line tool instead.
 */
#include "test_support/acls.hpp"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "kimbly/shell_quote.hpp"

namespace test_support {

// Entries follow a four-byte header in this order: owner, named users, owning group, named groups,
// mask, others, each 8 bytes (tag, permissions, id). For mode 0640 with no named entries, the
// owner gets 6, the group 4 and others 0, making 36 bytes in all.
std::string acl_bytes(mode_t bits, std::uint16_t mask, const std::vector<AclName>& named) {
    std::string bytes;
    // Little-endian, whatever the machine.
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xff);
    };
    const auto entry = [&](std::uint16_t tag, std::uint32_t permissions, std::uint32_t id) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    };
    constexpr std::uint32_t NONE = 0xffffffff;
    put(2, 4);
    entry(0x01, bits >> 6 & 7, NONE);
    for (const AclName& one : named) {
        if (one.kind == AclName::Kind::User) entry(0x02, one.permissions, one.id);
    }
    entry(0x04, bits >> 3 & 7, NONE);
    for (const AclName& one : named) {
        if (one.kind == AclName::Kind::Group) entry(0x08, one.permissions, one.id);
    }
    entry(0x10, mask, NONE);
    entry(0x20, bits & 7, NONE);
    return bytes;
}

void set_acl(const std::filesystem::path& path, const char* which, const std::string& bytes) {
    if (::setxattr(path.c_str(), which, bytes.data(), bytes.size(), 0) != 0) {
        throw std::runtime_error("cannot set the ACL of " + path.string() + ": " + std::strerror(errno));
    }
}

void setfacl(const std::filesystem::path& path, const std::string& spec, bool defaults) {
    const std::string command = std::string("setfacl ") + (defaults ? "-d " : "") + "-m " + kimbly::shell_quoted(spec) +
                                " " + kimbly::shell_quoted(path.string()) + " 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::optional<std::string> why_no_setfacl(const std::filesystem::path& folder) {
    if (::access("/usr/bin/setfacl", X_OK) != 0 && ::access("/bin/setfacl", X_OK) != 0) {
        return "setfacl is not installed";
    }
    return why_no_acls(folder);
}

std::map<std::string, std::string> extended_attributes(const std::filesystem::path& path) {
    const auto sized = [](ssize_t size) { return static_cast<std::size_t>(std::max<ssize_t>(size, 0)); };
    // A failed size query counts as zero, so a file whose attributes cannot be listed gives an
    // empty map.
    std::string names(sized(::listxattr(path.c_str(), nullptr, 0)), '\0');
    names.resize(sized(::listxattr(path.c_str(), names.data(), names.size())));
    std::map<std::string, std::string> found;
    // Names come back NUL-terminated one after another; past the last NUL the next start equals
    // the size, and the loop ends.
    for (std::size_t start = 0; start < names.size(); start = names.find('\0', start) + 1) {
        const std::string name = names.c_str() + start;
        std::string value(sized(::getxattr(path.c_str(), name.c_str(), nullptr, 0)), '\0');
        if (::getxattr(path.c_str(), name.c_str(), value.data(), value.size()) >= 0) found[name] = value;
    }
    return found;
}

std::optional<std::string> why_no_acls(const std::filesystem::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return "cannot look at " + folder.string();
    // The list matches the folder's mode, with the mask equal to the group's bits, so the probe
    // grants nothing the mode did not.
    const std::string bytes = acl_bytes(status.st_mode & 0777, status.st_mode >> 3 & 7, {});
    if (::setxattr(folder.c_str(), ACCESS_ACL, bytes.data(), bytes.size(), 0) == 0) return std::nullopt;
    return "the file system of " + folder.string() + " keeps no ACLs: " + std::strerror(errno);
}

}  // namespace test_support
