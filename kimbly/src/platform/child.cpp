#include "kimbly/platform/child.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <system_error>
#include <utility>

#include "group_watch.hpp"
#include "kimbly/platform/files.hpp"
#include "kimbly/platform/error.hpp"

extern char** environ;

namespace kimbly::platform {

// What the child's standard streams are.
struct Child::Streams {
    enum class Output { Inherited, File, Files, Captured };
    Stdin in = Stdin::Empty;
    Output out = Output::Inherited;
    std::filesystem::path file;        // for Output::File, and standard output for Output::Files
    std::filesystem::path error_file;  // standard error for Output::Files
};

namespace {

// Why `command` could not start, naming the program and where it was to
// run; a program looked up on PATH that is not there gets a hint, the same
// for every tool. A missing working directory fails the same way and gets
// no hint.
pakko::IoError start_error(const Command& command, int errnum) {
    std::string context = "Failed to start `" + command.program + "`";
    if (command.working_dir) context += " in " + command.working_dir->string();
    const pakko::IoError error = os_error(errnum, context);
    std::error_code ignored;
    const bool looked_up = command.program.find('/') == std::string::npos &&
                           (!command.working_dir || std::filesystem::is_directory(*command.working_dir, ignored));
    if (errnum != ENOENT || !looked_up) return error;
    return pakko::IoError(error.kind(), std::string(error.what()) + ". Is `" + command.program +
                                            "` installed and on PATH?");
}

struct Pipe {
    OwnedFd read;
    OwnedFd write;
};

Pipe make_pipe(const Command& command) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) throw start_error(command, errno);
    return {OwnedFd(ends[0]), OwnedFd(ends[1])};
}

// What the child's descriptors become between its start and its program.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// The child's process group, and signals as a shell would leave them: the
// program ignores SIGPIPE and SIGXFSZ and may block others in the starting
// thread, and none of that is the child's business.
class SpawnAttributes {
public:
    explicit SpawnAttributes(pid_t group) {
        posix_spawnattr_init(&attributes_);
        sigset_t all;
        sigfillset(&all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setpgroup(&attributes_, group);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace

bool ExitStatus::success() const { return WIFEXITED(raw) && WEXITSTATUS(raw) == 0; }

std::string ExitStatus::text() const {
    if (WIFSIGNALED(raw)) return "signal: " + std::to_string(WTERMSIG(raw));
    return "exit code: " + std::to_string(WEXITSTATUS(raw));
}

Child::Child(const Command& command, Stdin stdin_mode, const std::optional<std::filesystem::path>& output) {
    Streams streams;
    streams.in = stdin_mode;
    if (output) {
        streams.out = Streams::Output::File;
        streams.file = *output;
    }
    start(command, streams);
}

Child::Child(const Command& command, CapturedOutput) {
    Streams streams;
    streams.out = Streams::Output::Captured;
    start(command, streams);
}

Child::Child(const Command& command, const OutputFiles& files) {
    Streams streams;
    streams.out = Streams::Output::Files;
    streams.file = files.output;
    streams.error_file = files.error;
    start(command, streams);
}

void Child::start(const Command& command, const Streams& streams) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const auto& argument : command.args) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (command.environment) {
        for (const auto& variable : *command.environment) envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);
    }
    // Unwatched, the child may not run at all.
    watch_ = std::make_unique<GroupWatch>();
    Pipe input;
    Pipe output;
    SpawnActions actions;
    if (streams.in == Stdin::Piped) {
        input = make_pipe(command);
        posix_spawn_file_actions_adddup2(actions.get(), input.read.get(), STDIN_FILENO);
    } else {
        // In a group of its own the child is never the terminal's foreground:
        // a read from the terminal would stop it for good.
        posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    switch (streams.out) {
        case Streams::Output::Inherited:
            break;
        case Streams::Output::File:
            posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, streams.file.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(actions.get(), STDOUT_FILENO, STDERR_FILENO);
            break;
        case Streams::Output::Files:
            posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, streams.file.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, streams.error_file.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            break;
        case Streams::Output::Captured:
            output = make_pipe(command);
            posix_spawn_file_actions_adddup2(actions.get(), output.write.get(), STDOUT_FILENO);
            posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            break;
    }
    if (command.working_dir) posix_spawn_file_actions_addchdir_np(actions.get(), command.working_dir->c_str());
    // The watched group, apart from the program's, so that ending the child
    // ends whatever it started too (an interpreter's children, what a build
    // tool runs).
    const SpawnAttributes attributes(watch_->group());
    pid_t pid = -1;
    const int failed =
        ::posix_spawnp(&pid, command.program.c_str(), actions.get(), attributes.get(), argv.data(),
                        command.environment ? envp.data() : environ);
    if (failed != 0) throw start_error(command, failed);
    pid_ = pid;
    stdin_ = std::move(input.write);
    stdout_ = std::move(output.read);
}

Child::~Child() {
    stdin_.reset();
    stdout_.reset();
    if (pid_ < 0 || waited_) return;
    end_group();
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

void Child::write_stdin_and_close(std::string_view bytes) {
    const OwnedFd fd = std::move(stdin_);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw os_error(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string Child::read_output() {
    const OwnedFd fd = std::move(stdout_);
    return read_all(fd);
}

std::string Child::read_output_line() {
    std::string line;
    std::byte next{};
    while (read_some(stdout_, std::span(&next, 1)) == 1 && next != std::byte{'\n'}) {
        line.push_back(static_cast<char>(next));
    }
    return line;
}

ExitStatus Child::wait() {
    stdin_.reset();
    stdout_.reset();
    // Waits without reaping first: the child's id stays its own while its
    // group is ended.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0) {
        if (errno != EINTR) throw os_error(errno);
    }
    std::lock_guard lock(mutex_);
    // What the child left running in its group ends with it.
    end_group();
    ExitStatus status;
    struct rusage usage {};
    while (::wait4(pid_, &status.raw, 0, &usage) < 0) {
        if (errno != EINTR) throw os_error(errno);
    }
    status.peak_memory_kib = usage.ru_maxrss;
    waited_ = true;
    return status;
}

void Child::end_group() {
    watch_->kill_group(SIGKILL);
    watch_->dismiss();
}

bool Child::kill() {
    std::lock_guard lock(mutex_);
    if (pid_ < 0 || waited_) return false;
    return watch_->kill_group(SIGKILL);
}

bool Child::terminate() {
    std::lock_guard lock(mutex_);
    if (pid_ < 0 || waited_) return false;
    return watch_->kill_group(SIGTERM);
}

}  // namespace kimbly::platform
