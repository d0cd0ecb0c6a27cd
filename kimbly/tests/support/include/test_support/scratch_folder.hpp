#pragma once
// A folder of the test's own for the files it makes, removed with all of
// them when the test is done with it.
#include <filesystem>
#include <string_view>

namespace test_support {

// What becomes of the folder when the test is done with it: a test whose
// files show why it failed keeps them to look at.
enum class Leftover { Removed, KeptOnFailure };

class ScratchFolder {
public:
    // A new folder under the tests' temporary folder, its name `prefix`
    // and a unique ending. Throws std::runtime_error when it cannot be made.
    explicit ScratchFolder(std::string_view prefix, Leftover leftover = Leftover::Removed);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    Leftover leftover_;
};

}  // namespace test_support
