#include "platform/paths/path_walk.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/access/may_remove.hpp"
#include "kimbly/platform/core/error.hpp"
#include "platform/access/team_folder.hpp"
#include "kimbly/platform/access/save_refusal.hpp"
#include "kimbly/platform/paths/link_refusal.hpp"
#include "kimbly/platform/access/user.hpp"
#include "platform/access/entry_facts.hpp"
#include "platform/paths/folder_steps.hpp"

namespace kimbly::platform {
namespace {

constexpr int MAX_LINKS = 40;

OwnedFd open_to_walk(int folder, const char* name, int flags = 0) {
    return OwnedFd(::openat(folder, name, O_PATH | O_CLOEXEC | flags));
}

// The system's root, the one folder the layer reaches by its path: opened
// once by each thread that walks, and every absolute path walked from it.
// A forked child opens its own, since it may enter a mount namespace that
// the parent's root does not lead into. -1 when it cannot be opened, which
// the walk then reports as any folder it cannot open.
int root_folder() {
    thread_local OwnedFd root;
    thread_local pid_t opened_by = 0;
    if (const pid_t process = ::getpid(); opened_by != process) {
        root = open_to_walk(AT_FDCWD, "/", O_DIRECTORY);
        opened_by = process;
    }
    return root.get();
}

// The names of `text` from its end to its start, so that the next one is
// the last; repeated and trailing slashes name nothing.
void push_names(const std::string& text, std::vector<std::string>& pending) {
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t slash = text.rfind('/', end - 1);
        const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        if (start < end) pending.push_back(text.substr(start, end - start));
        if (slash == std::string::npos) break;
        end = slash;
    }
}

bool lies_in_proc(const OwnedFd& folder) {
    struct statfs about {};
    return ::fstatfs(folder.get(), &about) == 0 && about.f_type == PROC_SUPER_MAGIC;
}

// Whether the walk goes on through the link `link` in `folder`: a link's
// owner chose where it leads, and nobody else could have (a link is never
// rewritten; one put in its place is a new link, of whoever put it there).
bool may_follow(LinkRule rule, const std::filesystem::path& path, const OwnedFd& folder, const std::string& name,
                const struct stat& link) {
    if (rule == LinkRule::Judged) return true;
    const EntryFacts facts = facts_at(folder.get(), name, link, path);
    const std::vector<Changer> chose = who_may_change(facts, Stake::TheEntry);
    const bool ours = std::all_of(chose.begin(), chose.end(), [](const Changer& changer) {
        return changer.kind == Changer::Kind::Owner && (changer.id == effective_user_id() || changer.id == 0);
    });
    if (ours || rule == LinkRule::Writes) return ours;
    // Its owner could have put any entry at its name: the link gives them nothing more.
    return is_among(link.st_uid, who_may_change(facts_of(folder, path), Stake::WhatItHolds));
}

// Names the link as the walk reached it, and its owner, as facts, with
// whether the user may remove it: what the user can do instead depends on
// what the walk was for, and is its callers' to say.
[[noreturn]] void refuse_link(bool save, const std::filesystem::path& path, const OwnedFd& folder,
                              const std::string& name, const std::filesystem::path& link, const struct stat& status) {
    Error refused(Operation::FollowLink, path, pakko::ErrorKind::PermissionDenied,
                  fmt::format("{} is another user's link, {}; it is not followed", shown_path(link),
                              describe_user(status.st_uid)));
    const RemovalAnswer removal = process_may_remove(folder, name, link);
    if (save) throw SaveRefused(std::move(refused), {SaveRefusal::Reason::OthersLink, link, status.st_uid, removal});
    throw LinkRefused(std::move(refused), {link, status.st_uid, static_cast<bool>(removal)});
}

std::string link_text(const std::filesystem::path& path, const OwnedFd& link, std::size_t size) {
    std::string text(size + 1, '\0');
    while (true) {
        const ssize_t got = ::readlinkat(link.get(), "", text.data(), text.size());
        if (got < 0) throw Error(Operation::ReadLink, path, errno);
        if (static_cast<std::size_t>(got) < text.size()) {
            text.resize(static_cast<std::size_t>(got));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// The folders a walk made, removed again, the last first, when it fails:
// a walk that is refused leaves nothing of the user's behind. One that is
// not empty any more is someone's, and stays.
class MadeFolders {
public:
    MadeFolders() = default;
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    ~MadeFolders() {
        if (std::uncaught_exceptions() <= exceptions_) return;
        for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
            (void)::unlinkat(made->first.get(), made->second.c_str(), AT_REMOVEDIR);
        }
    }

    void add(const OwnedFd& folder, const std::string& name) {
        made_.emplace_back(open_to_walk(folder.get(), ".", O_DIRECTORY), name);
    }

private:
    int exceptions_ = std::uncaught_exceptions();
    std::vector<std::pair<OwnedFd, std::string>> made_;
};

}  // namespace

PathEnd walk_path(const std::filesystem::path& path, const WalkRules& rules) {
    const std::string& text = path.native();
    if (text.empty() && !rules.to_folder) throw Error(Operation::Open, path, ENOENT);
    const bool from_root = !text.empty() && text.front() == '/';
    PathEnd end;
    std::vector<std::string> pending;
    push_names(text, pending);
    // A path that ends with a slash names a folder, which takes no save.
    bool names_a_folder = rules.to_folder || (!text.empty() && text.back() == '/');
    const bool from_given = !from_root && rules.from >= 0;
    end.folder = open_to_walk(from_root ? root_folder() : from_given ? rules.from : AT_FDCWD, ".", O_DIRECTORY);
    if (!end.folder.valid()) throw Error(Operation::Open, path, errno);
    std::filesystem::path shown = from_root ? std::filesystem::path("/") : from_given ? rules.from_shown : "";
    int links = 0;
    // Told before the first folder is made, and again before one is made in
    // (or the walk ends at) a folder the walk went into once it was making
    // folders and did not make itself: one that another user made in the
    // moment before the walk could (its mkdirat found it there), or planted
    // in one the walk made.
    const bool judging = static_cast<bool>(rules.before_making);
    bool owed = judging;
    bool making = false;
    bool made_next = false;  // the walk made the folder it goes into next
    const auto tell = [&](const OwnedFd& folder, const std::filesystem::path& shown_folder) {
        rules.before_making(folder, shown_folder.empty() ? "." : shown_folder);
    };
    MadeFolders made;
    while (!pending.empty()) {
        std::string name = std::move(pending.back());
        pending.pop_back();
        const bool last = pending.empty();
        const auto unreachable = [&](int error) {
            end.found = PathEnd::Found::Unreachable;
            end.error = error;
            std::filesystem::path folder = shown;
            if (!last) folder /= name;
            for (std::size_t i = pending.size(); i > 1; --i) folder /= pending[i - 1];
            end.shown_folder = folder.empty() ? "." : folder;
            end.reached = shown.empty() ? "." : shown;
            end.unreached = name;
            for (auto next = pending.rbegin(); next != pending.rend(); ++next) end.unreached /= *next;
            return std::move(end);
        };
        if (last && !names_a_folder && !names_no_entry(name) && lies_in_proc(end.folder)) {
            end.found = PathEnd::Found::DescriptorName;
            end.name = std::move(name);
            end.shown_folder = shown.empty() ? "." : shown;
            return end;
        }
        OwnedFd entry = open_to_walk(end.folder.get(), name.c_str(), O_NOFOLLOW);
        if (!entry.valid()) {
            const int error = errno;
            if (error == ENOENT && rules.make_missing) {
                if (owed) {
                    tell(end.folder, shown);
                    owed = false;
                }
                making = true;
                if (::mkdirat(end.folder.get(), name.c_str(), 0777) == 0) {
                    made.add(end.folder, name);
                    made_next = true;
                    // Shared before anything is made in it: what is made there then is the team's too.
                    const OwnedFd fresh(::openat(end.folder.get(), name.c_str(), FOLDER_FLAGS | O_NOFOLLOW));
                    if (fresh.valid()) leave_to_team(end.folder.get(), fresh.get(), shown / name);
                } else if (errno != EEXIST) {
                    // EEXIST: made by another meanwhile, and so judged before
                    // anything is made in it.
                    throw Error(Operation::MakeFolder, path, errno);
                }
                pending.push_back(std::move(name));
                continue;
            }
            if (last && error == ENOENT && !names_a_folder) {
                end.found = PathEnd::Found::Missing;
                end.name = std::move(name);
                end.shown_folder = shown.empty() ? "." : shown;
                return end;
            }
            if (error == ENOENT || error == EACCES || error == ENOTDIR) return unreachable(error);
            throw Error(Operation::Open, path, error);
        }
        struct stat status {};
        if (::fstat(entry.get(), &status) != 0) throw Error(Operation::LookAt, path, errno);
        if (rules.looked_up) {
            rules.looked_up({end.folder, shown, name, status, facts_at(end.folder.get(), name, status, path)});
        }
        if (S_ISLNK(status.st_mode)) {
            if (!may_follow(rules.links, path, end.folder, name, status))
                refuse_link(rules.save, path, end.folder, name, shown / name, status);
            if (++links > MAX_LINKS) throw Error(Operation::Open, path, ELOOP);
            const std::string target = link_text(path, entry, static_cast<std::size_t>(status.st_size));
            if (target.empty()) return unreachable(ENOENT);
            if (last && target.back() == '/') names_a_folder = true;
            push_names(target, pending);
            if (target.front() == '/') {
                end.folder = open_to_walk(root_folder(), ".", O_DIRECTORY);
                if (!end.folder.valid()) throw Error(Operation::Open, path, errno);
                shown = "/";
            }
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            if (last && !rules.to_folder && !rules.to_any) throw Error(Operation::Open, path, EISDIR);
            end.folder = std::move(entry);
            shown /= name;
            if (making && !made_next) owed = judging;
            made_next = false;
            continue;
        }
        if (!last || names_a_folder) return unreachable(ENOTDIR);
        end.found = PathEnd::Found::Entry;
        end.name = std::move(name);
        end.shown_folder = shown.empty() ? "." : shown;
        end.status = status;
        end.entry = std::move(entry);
        return end;
    }
    // The path ends at a folder: "/", "." or "a/..".
    if (!rules.to_folder && !rules.to_any) throw Error(Operation::Open, path, EISDIR);
    if (making && owed) tell(end.folder, shown);
    end.found = PathEnd::Found::Entry;
    end.shown_folder = shown.empty() ? "." : shown;
    if (::fstat(end.folder.get(), &end.status) != 0) throw Error(Operation::LookAt, path, errno);
    end.entry = std::move(end.folder);
    return end;
}

}  // namespace kimbly::platform
