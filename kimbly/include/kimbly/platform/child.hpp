#pragma once
// Child processes: started without a shell, with the program's standard
// output and error or both in one file (and an empty or piped standard
// input), and judged by their exit status.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kimbly::platform {

struct Command {
    std::string program;
    std::vector<std::string> args;
    std::optional<std::filesystem::path> working_dir;  // the caller's own when absent

    Command& arg(std::string value) {
        args.push_back(std::move(value));
        return *this;
    }
    bool operator==(const Command&) const = default;
};

// How a child ended, as raw waitpid status.
struct ExitStatus {
    int raw = 0;
    bool success() const;
    // "exit code: 2" or "signal: 9".
    std::string text() const;
};

class GroupWatch;

// A started child, in a process group of its own with whatever it starts.
// Its destructor ends a child that is still running and reaps it, so that no
// child outlives the one who started it unseen; what the child leaves
// running in its group when it ends is ended too. The group is watched from
// outside: when the program ends in any way without ending the group, the
// group ends within moments. kill() may be called from another thread while
// one thread waits.
class Child {
public:
    // Without a pipe the child reads an empty standard input: in a group of
    // its own it may not read the terminal.
    enum class Stdin { Empty, Piped };

    // Without `output` the child writes to the program's standard output and
    // error; with it, both go into that file, created or truncated. Throws
    // pakko::IoError when the program cannot be started; its message names
    // the program and the working directory.
    explicit Child(const Command& command, Stdin stdin_mode = Stdin::Empty,
                   const std::optional<std::filesystem::path>& output = std::nullopt);
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    pid_t pid() const { return pid_; }
    // Writes to the piped standard input, then closes it. Throws pakko::IoError.
    void write_stdin_and_close(std::string_view bytes);
    // Throws pakko::IoError when waiting fails.
    ExitStatus wait();
    // Sends SIGKILL to the child's group unless the child was already
    // waited for; says whether it did.
    bool kill();

private:
    // Ends the group and the watch on it; the child is left to be reaped.
    void end_group();

    pid_t pid_ = -1;
    int stdin_fd_ = -1;
    std::unique_ptr<GroupWatch> watch_;
    std::mutex mutex_;
    bool waited_ = false;  // guarded by mutex_
};

}  // namespace kimbly::platform
