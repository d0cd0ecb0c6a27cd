#pragma once
// A file the match reads, opened once when the program starts, before the
// list of the files in use is made from what was opened: the file listed
// is the file read, whatever is renamed into its place in between. Opening
// it may fail; the failure is told where the file is first used, so that
// start-up reports its failures in the order it always did.
#include <exception>
#include <filesystem>
#include <optional>

#include <kimbly/platform/files/files.hpp>

namespace velmora {

class OpenedInput {
public:
    explicit OpenedInput(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }
    // The file opened; none when opening it failed.
    const kimbly::platform::FileReader* file() const { return file_ ? &*file_ : nullptr; }
    // The file, once; throws what opening it threw.
    kimbly::platform::FileReader take();

private:
    std::filesystem::path path_;
    std::optional<kimbly::platform::FileReader> file_;
    std::exception_ptr failure_;
};

}  // namespace velmora
