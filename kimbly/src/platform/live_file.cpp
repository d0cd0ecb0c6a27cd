#include "kimbly/platform/live_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "save_target.hpp"

namespace kimbly::platform {
namespace {

constexpr int WRITE_FLAGS = O_WRONLY | O_CLOEXEC;
constexpr mode_t NEW_FILE_MODE = 0666;

OwnedFd copy_of_descriptor(const std::filesystem::path& path, int descriptor) {
    check_writable(path, descriptor);
    OwnedFd fd(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
    if (!fd.valid()) throw Error("open", path, errno);
    return fd;
}

}  // namespace

std::unique_ptr<FileWriter> create_live_file(const std::filesystem::path& path, std::size_t buffer_size) {
    const SaveTarget target = find_save_target(path);
    OwnedFd fd;
    if (target.kind == SaveTarget::Kind::Descriptor) {
        fd = copy_of_descriptor(path, target.descriptor);
    } else {
        // By the name given: the system follows its links as it would for
        // any other program.
        fd = OwnedFd(::open(path.c_str(), WRITE_FLAGS | O_CREAT | O_TRUNC, NEW_FILE_MODE));
        if (!fd.valid()) throw Error("open", path, errno);
    }
    return std::make_unique<FileWriter>(std::move(fd), path, buffer_size);
}

void check_live_file(const std::filesystem::path& path) {
    const SaveTarget target = find_save_target(path);
    switch (target.kind) {
        case SaveTarget::Kind::Descriptor:
            check_writable(path, target.descriptor);
            return;
        case SaveTarget::Kind::Stream:
            return;
        case SaveTarget::Kind::File:
            break;
    }
    // The file its links lead to, so that a link to a file still to be made
    // is judged by the folder the file would be made in.
    const char* file = target.file.c_str();
    if (OwnedFd(::open(file, WRITE_FLAGS)).valid()) return;
    if (errno != ENOENT) throw Error("open", path, errno);
    if (!OwnedFd(::open(file, WRITE_FLAGS | O_CREAT | O_EXCL, NEW_FILE_MODE)).valid()) throw Error("open", path, errno);
    ::unlink(file);
}

}  // namespace kimbly::platform
