#pragma once
// What a file that replaces another takes over from it, so that the new
// file grants nobody more, and its owner no less, than the old one did.
#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

// The refusal of a replacement of the entry at `path` that cannot keep
// what `what` tells ("its access ACL cannot be kept on the new file"), for
// the system's error `error_number`.
Error not_kept(const std::filesystem::path& path, std::string_view what, int error_number);

// Gives `copy`, a private file of the user's just made, the owner of
// `original`, its group where the user may give it, its extended
// attributes, the access ACL among them, and last its mode. An owner that
// cannot be kept (another user's file, replaced by anybody but the
// superuser) refuses the save, naming the owner.
// `original` is a descriptor of any kind on the old file, `status` its
// status. Throws Error naming `path` when an attribute cannot be kept:
// without its ACL the new file could be open to users the old one closed out.
void keep_attributes(const std::filesystem::path& path, int original, const struct stat& status, int copy);

}  // namespace kimbly::platform
