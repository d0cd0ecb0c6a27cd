#include "kimbly/shortened.hpp"

#include <vector>

#include <pakko/utf8.hpp>

namespace kimbly {
namespace {

// Where each character of `text` starts, and the end; an ill-formed part
// counts as one character, so that its escape is never cut in two.
std::vector<std::size_t> character_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); i += pakko::utf8_part_at(text, i).length) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

}  // namespace

std::string shortened(std::string_view text, double width, const std::function<double(std::string_view)>& measure) {
    if (measure(text) <= width) return std::string(text);
    const auto starts = character_starts(text);
    const std::size_t characters = starts.size() - 1;
    // `kept` characters of the text around the ellipsis.
    auto form = [&](std::size_t kept) {
        const std::size_t head = starts[(kept + 1) / 2];
        const std::size_t tail = starts[characters - kept / 2];
        return std::string(text.substr(0, head)) + std::string(ELLIPSIS) + std::string(text.substr(tail));
    };
    // The widest form that fits, by halving the range of characters kept:
    // `fits` always fits (none kept is ELLIPSIS alone), `fails` does not.
    std::size_t fits = 0, fails = characters;
    while (fails - fits > 1) {
        const std::size_t middle = fits + (fails - fits) / 2;
        if (measure(form(middle)) <= width) {
            fits = middle;
        } else {
            fails = middle;
        }
    }
    return form(fits);
}

}  // namespace kimbly
