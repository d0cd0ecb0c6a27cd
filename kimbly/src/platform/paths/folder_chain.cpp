#include "kimbly/platform/paths/folder_chain.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <string>

#include "platform/access/entry_facts.hpp"
#include "platform/core/descriptor_name.hpp"
#include "platform/core/stat_identity.hpp"
#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

namespace {

// Deeper than any real tree; a chain that long is a loop of mounts.
constexpr std::size_t MOST_LEVELS = 4096;

// Each folder is opened only to pass through and be looked at: going up
// takes the right to search the folder below, never to list anything.
OwnedFd opened_to_pass(int folder, const char* name) {
    return OwnedFd(::openat(folder, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

ChainFolder chain_folder(OwnedFd fd, const std::filesystem::path& shown) {
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) throw Error(Operation::LookAt, shown, errno);
    const EntryFacts facts = facts_at(fd.get(), {}, status, shown);
    return {identity_of(status), facts, std::make_shared<const OwnedFd>(std::move(fd))};
}

}  // namespace

std::vector<ChainFolder> folders_up_from(const OwnedFd& folder, const std::filesystem::path& shown) {
    OwnedFd itself = opened_to_pass(folder.get(), ".");
    if (!itself.valid()) throw Error(Operation::Open, shown, errno);
    std::vector<ChainFolder> chain{chain_folder(std::move(itself), shown)};
    // Each folder above, as messages name it: `shown` and a ".." a level.
    std::filesystem::path above = shown;
    while (chain.size() < MOST_LEVELS) {
        const OwnedFd& below = *chain.back().opened;
        OwnedFd next_folder = opened_to_pass(below.get(), "..");
        if (!next_folder.valid()) {
            // The folder below is one the user may not search: named
            // itself, where the system has it, never by `shown` (such as
            // "."), which names the folder the chain starts at.
            const int error = errno;
            throw Error(Operation::Open, where_now(below, above), error);
        }
        above /= "..";
        ChainFolder next = chain_folder(std::move(next_folder), above);
        // The root is its own "..".
        if (next.identity == chain.back().identity) return chain;
        chain.push_back(std::move(next));
    }
    throw Error(Operation::Open, shown, ELOOP);
}

std::filesystem::path where_now(const OwnedFd& folder, const std::filesystem::path& fallback) {
    return where_now(folder.get()).value_or(fallback);
}

std::filesystem::path where_now(int folder, const std::filesystem::path& fallback) {
    return where_now(folder).value_or(fallback);
}

// A name that fills the buffer may have been cut short: none rather than
// a part of it.
std::optional<std::filesystem::path> where_now(int fd) {
    const std::string link = descriptor_name(fd);
    std::string text(PATH_MAX, '\0');
    const ssize_t got = ::readlink(link.c_str(), text.data(), text.size());
    if (got <= 0 || static_cast<std::size_t>(got) >= text.size() || text.front() != '/') return std::nullopt;
    text.resize(static_cast<std::size_t>(got));
    return text;
}

}  // namespace kimbly::platform
