#include "platform/processes/child_standing.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/processes/children_list.hpp"

namespace kimbly::platform {

namespace {

// Reads the number that `text` starts with into `value`, up to the space
// after it; false when there is none there.
template <class Number>
bool read_field(std::string_view& text, Number& value) {
    const char* const end = text.data() + text.size();
    const auto [past, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || past == end || *past != ' ') return false;
    text.remove_prefix(static_cast<std::size_t>(past + 1 - text.data()));
    return true;
}

// Drops `count` fields from the start of `text`, each up to the space after
// it.
bool skip_fields(std::string_view& text, int count) {
    for (; count > 0; --count) {
        const std::size_t space = text.find(' ');
        if (space == std::string_view::npos) return false;
        text.remove_prefix(space + 1);
    }
    return true;
}

void add_child(pid_t child, void* found) { static_cast<std::vector<pid_t>*>(found)->push_back(child); }

}  // namespace

std::optional<Standing> standing_of(pid_t pid) noexcept {
    char path[32] = "/proc/";
    char* const number_end = std::to_chars(path + 6, path + sizeof path - sizeof "/stat", pid).ptr;
    std::memcpy(number_end, "/stat", sizeof "/stat");
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return std::nullopt;
    // The fields up to the start fit well within it: the name is at most 15
    // bytes, the numbers before the start at most 20 digits each.
    char buffer[1024];
    std::size_t size = 0;
    while (size < sizeof buffer) {
        const ssize_t got = ::read(file, buffer + size, sizeof buffer - size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
    }
    ::close(file);
    std::string_view text(buffer, size);
    // After the name, which may hold anything up to its last closing
    // parenthesis, and a space come the fields, each ended by a space: the
    // state, the parent, the group, 16 more, and then the start.
    const std::size_t name_end = text.rfind(')');
    if (name_end == std::string_view::npos || name_end + 2 > text.size()) return std::nullopt;
    text.remove_prefix(name_end + 2);
    Standing standing;
    if (!skip_fields(text, 1) || !read_field(text, standing.parent) || !read_field(text, standing.group) ||
        !skip_fields(text, 16) || !read_field(text, standing.started)) {
        return std::nullopt;
    }
    return standing;
}

std::vector<pid_t> own_children() {
    std::vector<pid_t> children;
    DIR* const threads = ::opendir("/proc/self/task");
    if (threads == nullptr) return children;
    while (const dirent* entry = ::readdir(threads)) {
        pid_t thread = 0;
        const char* const name = entry->d_name;
        const auto [past, error] = std::from_chars(name, name + std::strlen(name), thread);
        if (error == std::errc{} && *past == '\0') each_child_of(thread, &add_child, &children);
    }
    ::closedir(threads);
    std::sort(children.begin(), children.end());
    children.erase(std::unique(children.begin(), children.end()), children.end());
    return children;
}

}  // namespace kimbly::platform
