#pragma once
// POSIX ACLs for tests of who may change a file: set by setfacl itself,
// and, for an ACL that setfacl refuses to write (an invalid one), by
// writing the extended attribute's bytes.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

inline constexpr const char* ACCESS_ACL = "system.posix_acl_access";
inline constexpr const char* DEFAULT_ACL = "system.posix_acl_default";

// A user or group an ACL names, with its permissions (read 4, write 2,
// search 1).
struct AclName {
    enum class Kind { User, Group };
    Kind kind;
    std::uint32_t id;
    std::uint16_t permissions;
};

// Runs `setfacl -m SPEC PATH` (with `-d` for a folder's default ACL).
// Throws std::runtime_error when it fails.
void setfacl(const std::filesystem::path& path, const std::string& spec, bool defaults = false);

// Why setfacl cannot set ACLs in `folder` (it is not installed, or the file
// system keeps none); none where it can.
std::optional<std::string> why_no_setfacl(const std::filesystem::path& folder);

// The attribute's bytes for the ACL of `bits` (the owner's, the group's and
// everyone's entries) with `named` and the mask `mask` between.
std::string acl_bytes(mode_t bits, std::uint16_t mask, const std::vector<AclName>& named);

// Sets `which` (ACCESS_ACL, or a folder's DEFAULT_ACL) on `path`. Throws
// std::runtime_error when it cannot.
void set_acl(const std::filesystem::path& path, const char* which, const std::string& bytes);

// Every extended attribute of `path` with its value, its ACLs among them,
// a link at its end followed.
std::map<std::string, std::string> extended_attributes(const std::filesystem::path& path);

// Why ACLs cannot be set in `folder`, whose own ACL this sets to its bits;
// none where they can.
std::optional<std::string> why_no_acls(const std::filesystem::path& folder);

}  // namespace test_support
