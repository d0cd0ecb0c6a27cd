#include "kimbly/platform/processes/child.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/access/team_folder.hpp"
#include "platform/processes/child_signals.hpp"
#include "platform/processes/group_watch.hpp"
#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/files.hpp"
#include "kimbly/platform/paths/program_lookup.hpp"

extern char** environ;

namespace kimbly::platform {

static_assert(std::is_same_v<ProcessId, pid_t>, "a process id is the system's pid_t");

namespace {

// The step of a start that failed, as the child reports it.
enum class StartStep : int { SetUp, WorkingDir, Exec };

struct StartFailure {
    StartStep step = StartStep::SetUp;
    int error_number = 0;
};

// The program as the user would look for it: a relative name with a slash
// is below the folder the child was to start in, as its path names it.
// Shown as messages show paths.
std::string program_named(const Command& command) {
    const std::string_view program = command.program;
    if (!command.working_dir.valid() || program.find('/') == std::string_view::npos || program.starts_with('/')) {
        return shown_path(command.program);
    }
    std::string_view below = program;
    while (below.starts_with("./")) below.remove_prefix(2);
    return shown_path(command.working_dir.path() / below);
}

// Why `command` could not start, naming the program; the working directory
// only when it is what failed. A program looked up on PATH that is not there
// is told apart, for callers that know what to install.
[[noreturn]] void throw_start_error(const Command& command, StartFailure failure) {
    const std::string words = "Failed to start `" + program_named(command) + "`";
    if (failure.step == StartStep::WorkingDir) {
        throw Error(Operation::Start, command.working_dir.path(), failure.error_number).worded(words + " in");
    }
    Error error = Error(Operation::Start, {}, failure.error_number).worded(words);
    const bool looked_up = !command.program.empty() && command.program.find('/') == std::string::npos;
    if (failure.step == StartStep::Exec && failure.error_number == ENOENT && looked_up) {
        throw ProgramNotFound(std::move(error), command.program);
    }
    throw error;
}

// A descriptor the child is to have as a standard stream is never one of
// them already (as when the program runs with one closed), so that setting
// one up never undoes another.
OwnedFd above_standard_streams(OwnedFd fd, const Command& command) {
    if (fd.get() > STDERR_FILENO) return fd;
    OwnedFd moved(::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    if (!moved.valid()) throw_start_error(command, {StartStep::SetUp, errno});
    return moved;
}

struct ChildPipe {
    OwnedFd read;
    OwnedFd write;
};

ChildPipe child_pipe(const Command& command) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) throw_start_error(command, {StartStep::SetUp, errno});
    ChildPipe pipe{OwnedFd(ends[0]), OwnedFd(ends[1])};
    pipe.read = above_standard_streams(std::move(pipe.read), command);
    pipe.write = above_standard_streams(std::move(pipe.write), command);
    return pipe;
}

OwnedFd open_null(int flags, const Command& command) {
    OwnedFd fd(::open("/dev/null", flags | O_CLOEXEC));
    if (!fd.valid()) throw_start_error(command, {StartStep::SetUp, errno});
    return above_standard_streams(std::move(fd), command);
}

// The descriptors of a child's streams: the child's ends, open until it has
// them (none for the program's own stream), and the program's ends of the
// pipes.
struct StreamEnds {
    OwnedFd child_in;
    OwnedFd child_out;
    OwnedFd child_err;
    OwnedFd program_in;
    OwnedFd program_out;
};

StreamEnds open_streams(const Redirects& redirects, const Command& command) {
    StreamEnds ends;
    if (std::holds_alternative<stdio::Piped>(redirects.input)) {
        ChildPipe pipe = child_pipe(command);
        ends.child_in = std::move(pipe.read);
        ends.program_in = std::move(pipe.write);
    } else {
        ends.child_in = open_null(O_RDONLY, command);
    }
    std::visit(
        [&](const auto& output) {
            using Kind = std::decay_t<decltype(output)>;
            if constexpr (std::is_same_v<Kind, stdio::Null>) {
                ends.child_out = open_null(O_WRONLY, command);
            } else if constexpr (std::is_same_v<Kind, stdio::Piped>) {
                ChildPipe pipe = child_pipe(command);
                ends.child_out = std::move(pipe.write);
                ends.program_out = std::move(pipe.read);
            }
        },
        redirects.output);
    std::visit(
        [&](const auto& error) {
            using Kind = std::decay_t<decltype(error)>;
            if constexpr (std::is_same_v<Kind, stdio::Null>) {
                ends.child_err = open_null(O_WRONLY, command);
            }
        },
        redirects.error);
    return ends;
}

// Whether the child works in a team's folder. What it makes there (a
// build's files, an interpreter's caches) is then left to the team as the
// program's own files are: under a member's private umask it would be that
// member's alone, and the next run of a teammate, or of the folder's owner,
// could neither change nor remove it. Every child with a working folder is
// a tool run in the folder the program made or was given to write, so the
// folder decides, here alone; the umask is set in the child, as it is the
// whole process's and other threads of the program make files meanwhile.
bool works_for_the_team(const Command& command) {
    try {
        return tools_share_with_team(facts_of(command.working_dir.descriptor(), command.working_dir.path()));
    } catch (const Error& error) {
        throw_start_error(command, {StartStep::WorkingDir, error.error_number()});
    }
}

// Everything the child needs between fork and exec, made beforehand: after
// a fork of a program that runs threads, the child may only make calls that
// allocate nothing and take no lock.
struct Prepared {
    std::vector<std::string> candidates;  // the files exec tries, in order
    std::vector<char*> argv;
    char** envp = nullptr;
    int working_folder = -1;  // -1 to keep the program's
    bool in_team_folder = false;  // the working folder is a team's: the team's umask
    int stdin_fd = -1;   // each -1 to keep the program's
    int stdout_fd = -1;
    int stderr_fd = -1;
    int report = -1;  // where a failure goes; closed by a successful exec
};

[[noreturn]] void fail_in_child(const Prepared& prepared, StartStep step, int error_number) {
    const StartFailure failure{step, error_number};
    while (::write(prepared.report, &failure, sizeof failure) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// The started child, up to its program, in a process group of its own. It
// starts with every signal blocked (as the watch that forked it runs), and
// its dispositions are set before any is let through, so that none runs a
// handler of the program's here; what the program ignores, and what it
// blocks in the starting thread, is none of the child's business.
[[noreturn]] void become_the_program(const Prepared& prepared) {
    if (::setpgid(0, 0) != 0) fail_in_child(prepared, StartStep::SetUp, errno);
    give_child_signal_dispositions();
    // Entered before the streams are set up: the folder's descriptor may
    // have the number of one of them.
    if (prepared.working_folder >= 0 && ::fchdir(prepared.working_folder) != 0) {
        fail_in_child(prepared, StartStep::WorkingDir, errno);
    }
    // Read by setting it, which only this thread sees now: the only one.
    if (prepared.in_team_folder) ::umask(static_cast<mode_t>(team_creation_mask(::umask(0))));
    const std::pair<int, int> streams[] = {
        {prepared.stdin_fd, STDIN_FILENO}, {prepared.stdout_fd, STDOUT_FILENO}, {prepared.stderr_fd, STDERR_FILENO}};
    for (const auto& [from, to] : streams) {
        if (from >= 0 && ::dup2(from, to) < 0) fail_in_child(prepared, StartStep::SetUp, errno);
    }
    // The three streams and nothing else: a descriptor that the program was
    // given without close-on-exec (a shell's `exec 10>file`, a pipe from
    // whatever started it) is none of the child's. The report, above the
    // streams, stays for a failed exec; a successful one closes it.
    const auto report = static_cast<unsigned>(prepared.report);
    if ((report > STDERR_FILENO + 1 && ::close_range(STDERR_FILENO + 1, report - 1, 0) != 0) ||
        ::close_range(report + 1, ~0U, 0) != 0) {
        fail_in_child(prepared, StartStep::SetUp, errno);
    }
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    // As the C library's exec tries each folder of PATH: a file that is not
    // there, or not a program one may run, lets the search go on; any other
    // failure ends it.
    int error_number = ENOENT;
    bool denied = false;
    for (const auto& candidate : prepared.candidates) {
        ::execve(candidate.c_str(), prepared.argv.data(), prepared.envp);
        error_number = errno;
        if (error_number == EACCES) {
            denied = true;
        } else if (error_number != ENOENT && error_number != ENOTDIR && error_number != ESTALE &&
                   error_number != ENODEV && error_number != ETIMEDOUT) {
            fail_in_child(prepared, StartStep::Exec, error_number);
        }
    }
    fail_in_child(prepared, StartStep::Exec, denied ? EACCES : error_number);
}

void start_the_program(const void* prepared) noexcept {
    become_the_program(*static_cast<const Prepared*>(prepared));
}

// A child with nothing to do, for a watch that is to run only its command
// afterwards.
void start_nothing(const void*) noexcept {
    ::setpgid(0, 0);
    ::_exit(0);
}

// The C strings of `words`, ended by a null, as exec takes them: they point
// into `words`, which must outlive them.
std::vector<char*> exec_words(const std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (const auto& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// The command afterwards as the watch takes it, made before any fork.
class AfterwardsWords {
public:
    AfterwardsWords(const std::vector<std::string>& words, const std::optional<std::vector<std::string>>& environment)
        : argv_(exec_words(words)), envp_(environment ? exec_words(*environment) : std::vector<char*>{}) {}

    // The command afterwards that runs `program` (none when it is empty).
    GroupWatch::Afterwards of(const std::string& program) const {
        if (program.empty()) return {};
        return {program.c_str(), argv_.data(), envp_.empty() ? environ : envp_.data()};
    }

private:
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

// SIGPIPE stays blocked in the writing thread while it writes to a child:
// a reader that is gone makes the write fail with EPIPE, and the signal the
// write raised is taken back before the thread's own mask returns. So the
// program lives on whatever it did, or did not do, about SIGPIPE.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
        sigset_t pending;
        already_pending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeHeld() {
        if (broken_ && !already_pending_) {
            const int saved = errno;
            const timespec at_once{};
            while (::sigtimedwait(&pipe_, nullptr, &at_once) < 0 && errno == EINTR) {
            }
            errno = saved;
        }
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

    // A write failed with EPIPE, and raised SIGPIPE unless it is ignored.
    void broken() { broken_ = true; }

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool already_pending_ = false;
    bool broken_ = false;
};

}  // namespace

std::optional<int> ExitStatus::code() const {
    if (!WIFEXITED(raw_)) return std::nullopt;
    return WEXITSTATUS(raw_);
}

std::optional<int> ExitStatus::signal() const {
    if (!WIFSIGNALED(raw_)) return std::nullopt;
    return WTERMSIG(raw_);
}

bool ExitStatus::success() const { return code() == 0; }

std::string ExitStatus::text() const {
    if (const auto number = signal()) return "signal: " + std::to_string(*number);
    return "exit code: " + std::to_string(code().value_or(0));
}

Child::Child(const Command& command, const Redirects& redirects) { start(command, redirects); }

void Child::start(const Command& command, const Redirects& redirects) {
    // Looked up before anything starts: a clean-up that cannot run would
    // leave its work undone, unseen.
    if (!command.afterwards.empty()) {
        const std::string& program = command.afterwards.front();
        const std::optional<std::filesystem::path> found = find_program(program);
        if (!found) throw_start_error(Command{program, {}}, {StartStep::Exec, ENOENT});
        afterwards_program_ = found->string();
        afterwards_ = command.afterwards;
        afterwards_environment_ = command.environment;
    }
    const AfterwardsWords afterwards_words(afterwards_, afterwards_environment_);
    Prepared prepared;
    for (const auto& candidate : program_candidates(command.program)) prepared.candidates.push_back(candidate.string());
    prepared.argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const auto& argument : command.args) prepared.argv.push_back(const_cast<char*>(argument.c_str()));
    prepared.argv.push_back(nullptr);
    std::vector<char*> envp;
    if (command.environment) envp = exec_words(*command.environment);
    prepared.envp = command.environment ? envp.data() : environ;
    if (command.working_dir.valid()) {
        prepared.working_folder = command.working_dir.descriptor().get();
        prepared.in_team_folder = works_for_the_team(command);
    }

    StreamEnds streams = open_streams(redirects, command);
    prepared.stdin_fd = streams.child_in.get();
    prepared.stdout_fd = streams.child_out.get();
    prepared.stderr_fd = streams.child_err.get();
    ChildPipe report = child_pipe(command);
    prepared.report = report.write.get();

    // Unwatched, the child may not run at all. Its group is apart from the
    // program's, so that ending the child ends whatever it started too (an
    // interpreter's children, what a build tool runs), and its watch ends
    // what left the group.
    try {
        watch_ = std::make_unique<GroupWatch>(&start_the_program, &prepared,
                                              afterwards_words.of(afterwards_program_));
    } catch (const Error& error) {
        throw_start_error(command, {StartStep::SetUp, error.error_number()});
    }
    // The report's end stays open only in the child, until its exec closes
    // it: the end of the report is a start.
    report.write.reset();
    StartFailure failure;
    std::size_t got = 0;
    try {
        got = read_some(report.read, std::as_writable_bytes(std::span(&failure, 1)));
    } catch (const Error&) {
        // Unread, the report counts as a start: the child is then this
        // one's to end, and never left running unowned.
        got = 0;
    }
    if (got != 0) {
        watch_.reset();
        throw_start_error(command, failure);
    }
    pid_ = watch_->child();
    program_ = program_named(command);
    stdin_ = std::move(streams.program_in);
    stdout_ = std::move(streams.program_out);
}

Child::~Child() {
    stdin_.reset();
    stdout_.reset();
    if (pid_ < 0 || waited_) return;
    watch_->dismiss();
    if (watch_->lost()) run_afterwards_of_lost_watch();
}

void Child::run_afterwards_of_lost_watch() noexcept {
    const std::string program = std::exchange(afterwards_program_, {});
    if (program.empty()) return;
    try {
        // A watch of its own runs it as the lost one would have, once a
        // child that does nothing has ended: with the same streams, group
        // and time.
        const AfterwardsWords words(afterwards_, afterwards_environment_);
        GroupWatch again(&start_nothing, nullptr, words.of(program));
        again.wait_for_end();
    } catch (const std::exception&) {
        // Its watch could not be started, or was lost too: nothing is left
        // to run it, and what it was to clear stays.
    }
}

void Child::write_stdin_and_close(std::string_view bytes) {
    const OwnedFd fd = std::move(stdin_);
    SigpipeHeld held;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EPIPE) held.broken();
            throw Error(Operation::Write, {}, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string Child::read_output() {
    const OwnedFd fd = std::move(stdout_);
    return read_all(fd);
}

ExitStatus Child::wait() {
    stdin_.reset();
    stdout_.reset();
    // What the child left running, in its group or elsewhere, has ended
    // with it by now.
    GroupWatch::End end;
    try {
        end = watch_->wait_for_end();
    } catch (Error& error) {
        if (watch_->lost()) run_afterwards_of_lost_watch();
        throw std::move(error).worded("Waiting for `" + program_ + "` failed");
    }
    std::lock_guard lock(mutex_);
    watch_->dismiss();
    ExitStatus status = ExitStatus::of_wait_status(end.raw_status);
    status.peak_memory_kib = end.peak_memory_kib;
    waited_ = true;
    return status;
}

bool Child::kill() {
    std::lock_guard lock(mutex_);
    if (pid_ < 0 || waited_) return false;
    return watch_->signal_group(SIGKILL);
}

bool Child::terminate() {
    std::lock_guard lock(mutex_);
    if (pid_ < 0 || waited_) return false;
    return watch_->signal_group(SIGTERM);
}

}  // namespace kimbly::platform
