#include "kimbly/platform/access/process_may.hpp"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {
namespace {

int mode_of(Permissions wanted) {
    int mode = F_OK;
    if (wanted.read) mode |= R_OK;
    if (wanted.write) mode |= W_OK;
    if (wanted.search) mode |= X_OK;
    return mode;
}

// The system's answer: 0, or why not. Asked of the entry itself, by the
// effective ids and capabilities (AT_EACCESS) that the process acts with.
// A system older than faccessat2 has no call that asks it so: the older
// one follows a link at the end, and the C library answers AT_EACCESS from
// the mode bits, blind to ACLs and capabilities. It is told as ENOSYS.
int asked(int folder, const std::string& name, int mode) {
    const int flags = AT_EACCESS | (name.empty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW);
    return ::syscall(SYS_faccessat2, folder, name.c_str(), mode, flags) == 0 ? 0 : errno;
}

}  // namespace

MayAnswer process_may(const OwnedFd& entry, Permissions wanted, const std::filesystem::path& shown) {
    return process_may(entry.get(), {}, wanted, shown);
}

MayAnswer process_may(int folder, std::string_view name, Permissions wanted, const std::filesystem::path& shown) {
    switch (const int error = asked(folder, std::string(name), mode_of(wanted))) {
        case 0:
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return {error};
        case ENOSYS:
            throw Error(Operation::LookAt, shown, error,
                        "the system is too old to be asked what this process may do with it, which takes "
                        "faccessat2 (Linux 5.8): " +
                            Error(Operation::LookAt, {}, error).cause());
        default:
            throw Error(Operation::LookAt, shown, error);
    }
}

}  // namespace kimbly::platform
