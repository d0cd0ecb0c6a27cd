#include "kimbly/platform/child.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "group_watch.hpp"
#include "kimbly/platform/os_error.hpp"
#include "kimbly/platform/signals.hpp"

extern char** environ;

namespace kimbly::platform {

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

}  // namespace

bool ExitStatus::success() const { return WIFEXITED(raw) && WEXITSTATUS(raw) == 0; }

std::string ExitStatus::text() const {
    if (WIFSIGNALED(raw)) return "signal: " + std::to_string(WTERMSIG(raw));
    return "exit code: " + std::to_string(WEXITSTATUS(raw));
}

Child::Child(const Command& command, Stdin stdin_mode, const std::optional<std::filesystem::path>& output) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const auto& argument : command.args) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Unwatched, the child may not run at all.
    watch_ = std::make_unique<GroupWatch>();
    int pipe_ends[2] = {-1, -1};
    if (stdin_mode == Stdin::Piped && ::pipe2(pipe_ends, O_CLOEXEC) != 0) throw start_error(command, errno);
    // Nothing throws between the set-up of the actions and their release.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipe_ends[0] >= 0) {
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], STDIN_FILENO);
    } else {
        // In a group of its own the child is never the terminal's foreground:
        // a read from the terminal would stop it for good.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (output) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (command.working_dir) posix_spawn_file_actions_addchdir_np(&actions, command.working_dir->c_str());
    // The watched group, apart from the program's, so that ending the child
    // ends whatever it started too (an interpreter's children, what a build
    // tool runs). It is enlisted before the child runs: a signal that ends
    // the program at any moment after the start ends the child too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, watch_->group());
    enlist_group(watch_->group());
    int failed = ::posix_spawnp(&pid_, command.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (pipe_ends[0] >= 0) ::close(pipe_ends[0]);
    if (failed != 0) {
        delist_group(watch_->group());
        if (pipe_ends[1] >= 0) ::close(pipe_ends[1]);
        pid_ = -1;
        throw start_error(command, failed);
    }
    stdin_fd_ = pipe_ends[1];
}

Child::~Child() {
    if (stdin_fd_ >= 0) ::close(stdin_fd_);
    if (pid_ < 0 || waited_) return;
    end_group();
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

void Child::write_stdin_and_close(std::string_view bytes) {
    int fd = stdin_fd_;
    stdin_fd_ = -1;
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            throw os_error(error);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(fd);
}

ExitStatus Child::wait() {
    if (stdin_fd_ >= 0) {
        ::close(stdin_fd_);
        stdin_fd_ = -1;
    }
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
    while (::waitpid(pid_, &status.raw, 0) < 0) {
        if (errno != EINTR) throw os_error(errno);
    }
    waited_ = true;
    return status;
}

// The group's id is its watch's until the watch is dismissed, which reaps it:
// after that the id may name anybody's group.
void Child::end_group() {
    if (watch_->group() <= 0) return;
    ::kill(-watch_->group(), SIGKILL);
    delist_group(watch_->group());
    watch_->dismiss();
}

bool Child::kill() {
    std::lock_guard lock(mutex_);
    if (pid_ < 0 || waited_) return false;
    ::kill(-watch_->group(), SIGKILL);
    return true;
}

}  // namespace kimbly::platform
