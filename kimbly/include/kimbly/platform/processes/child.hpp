#pragma once
// Child processes: started without a shell, each standard stream redirected
// on its own (the program's, nothing, or a pipe to the program), and judged
// by how they ended. Every child of the program starts here.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/folder.hpp"
#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

struct Command {
    std::string program;  // looked up as program_candidates() says
    std::vector<std::string> args;
    // The opened folder the child enters by its descriptor: the folder that
    // was opened, wherever it is now, whatever its path names by then. Its
    // path names it in messages. The caller's own folder when not valid().
    // In a team's folder (set-group-id, writable by its group, one the
    // program runs with, no default ACL) the child's umask keeps the group
    // from no more than the owner, so that what it makes there is the
    // team's, as the program's own files there are.
    Folder working_dir = {};
    // Every variable as "NAME=value"; the caller's own environment when absent.
    std::optional<std::vector<std::string>> environment = std::nullopt;
    // Run once the child's run has ended, however it ended (the child
    // ended, the program ended it, the program is gone): for what the child
    // leaves outside the process tree, such as a container that a daemon
    // runs for it. The program, then its arguments; empty for none. It runs
    // with the command's environment, its standard streams on /dev/null, in
    // a group of its own that ends after it; it has a minute, then it is
    // killed. Its program is looked up before anything starts, as
    // find_program() finds it; one that is not there fails the start. The
    // child's watch runs it; when the watch is lost (killed itself), the
    // program runs it as it finds the watch lost.
    std::vector<std::string> afterwards = {};

    Command& arg(std::string value) {
        args.push_back(std::move(value));
        return *this;
    }
};

// A program looked up on PATH that none of its folders holds: what to
// install is for the caller, which knows where the program comes from.
class ProgramNotFound : public Error {
public:
    ProgramNotFound(Error error, std::string program) : Error(std::move(error)), program_(std::move(program)) {}
    const std::string& program() const noexcept { return program_; }

private:
    std::string program_;
};

// Where one of a child's standard streams comes from or goes.
namespace stdio {
// The program's own stream.
struct Inherit {};
// Nothing: an input at its end at once, or output thrown away.
struct Null {};
// A pipe to the program: Child::write_stdin_and_close() writes the input,
// Child::read_output() reads the output.
struct Piped {};
}  // namespace stdio

// The child's three standard streams; each says only what makes sense for it.
struct Redirects {
    // In a group of its own the child is never the terminal's foreground:
    // a read from the terminal would stop it for good.
    std::variant<stdio::Null, stdio::Piped> input = stdio::Null{};
    std::variant<stdio::Inherit, stdio::Null, stdio::Piped> output = stdio::Inherit{};
    std::variant<stdio::Inherit, stdio::Null> error = stdio::Inherit{};
};

// How a child ended, and what it used.
struct ExitStatus {
    // Read from a status as waitpid gives it.
    static ExitStatus of_wait_status(int raw) {
        ExitStatus status;
        status.raw_ = raw;
        return status;
    }
    // The code the child exited with; none when a signal ended it.
    std::optional<int> code() const;
    // The signal that ended the child; none when it exited.
    std::optional<int> signal() const;
    // Exited with code 0.
    bool success() const;
    // "exit code: 2" or "signal: 9".
    std::string text() const;

    long peak_memory_kib = 0;  // the most memory the child held at once

private:
    int raw_ = 0;  // as waitpid gives it
};

class GroupWatch;

// A started child, in a process group of its own with whatever it starts.
// Its destructor ends a child that is still running and reaps it, so that no
// child outlives the one who started it unseen. Whatever the child started
// ends with the child: what is left in its group, and what moved to a group
// or session of its own (a helper started with setsid). The child is watched
// from outside: when the program ends in any way without ending it, the
// child and all it started end within moments. When the watch itself is
// killed, the child dies with it, and the program, the child subreaper of
// all below it, ends what the child started; what the program had before
// its first child (a job the shell that became it left it) it never
// signals, but what it forks itself, outside this layer, once it has
// started a child, must stay in the program's process group, or it may be
// taken for such a leftover. kill() may be called from another thread while
// one thread waits. The child starts with the default action of every
// signal, whatever the program was given or set itself, and none blocked,
// whatever the program blocks; but it ignores SIGTTOU, so that its writes
// to a terminal that stops background writers never stop it.
// A process id as the system gives it (its pid_t, an int on every system
// the program runs on), so that includers need no system header.
using ProcessId = int;

class Child {
public:
    // Throws Error when the program cannot be started (naming the program, a
    // relative one with a slash below the working folder's path, or the
    // working folder when it is what cannot be entered; a program not found
    // on PATH gets a hint).
    explicit Child(const Command& command, const Redirects& redirects = {});

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    ProcessId pid() const { return pid_; }
    // Writes to the piped standard input, then closes it. A child that closed
    // its input makes this throw Error (EPIPE), never a SIGPIPE, whatever the
    // program did about that signal. A child that prints while it reads needs
    // its piped output read meanwhile, or both may wait for each other.
    void write_stdin_and_close(std::string_view bytes);
    // Everything the child printed, up to the end of its output (when it and
    // whatever it started close it, mostly by ending); for a piped output,
    // before wait(). Throws Error.
    std::string read_output();
    // Throws Error (of the operation Wait) when waiting fails: when the
    // child's watch was killed, it says so, once the child and all it
    // started have been ended.
    ExitStatus wait();
    // Sends SIGKILL to the child's group unless the child was already
    // waited for (or its run already ended); says whether it did.
    bool kill();
    // As kill(), with SIGTERM: for a child that cleans up after itself
    // before it ends.
    bool terminate();

private:
    void start(const Command& command, const Redirects& redirects);
    // Runs the command afterwards, once, where the watch that was to run it
    // was lost; waits for it, and throws nothing.
    void run_afterwards_of_lost_watch() noexcept;

    ProcessId pid_ = -1;
    std::string program_;  // as messages name it
    OwnedFd stdin_;
    OwnedFd stdout_;
    std::unique_ptr<GroupWatch> watch_;
    // The command afterwards, as the watch was given it: the program found,
    // its words, and the environment (the program's own when none); kept
    // for a watch that is lost. No program when there is none, or once run.
    std::string afterwards_program_;
    std::vector<std::string> afterwards_;
    std::optional<std::vector<std::string>> afterwards_environment_;
    std::mutex mutex_;
    bool waited_ = false;  // guarded by mutex_
};

}  // namespace kimbly::platform
