#include "tarnwick/client_gen/target_folder/target_limits.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include <kimbly/platform/access/user.hpp>
#include <kimbly/platform/core/error.hpp>
#include <kimbly/platform/paths/executable.hpp>
#include <kimbly/platform/paths/place.hpp>

#include "tarnwick/client_gen/wording.hpp"

namespace tarnwick::client_gen {

namespace {

namespace fs = std::filesystem;
namespace platform = kimbly::platform;

bool holds(const Chain& chain, const platform::FileIdentity& folder) {
    return std::any_of(chain.begin(), chain.end(), [&](const auto& link) { return link.identity == folder; });
}

// The folder `path` and those above it; none when it cannot be reached.
// Only compared by what they are: each is opened only to pass through, so
// that a folder the user may search but not list takes part.
std::optional<Chain> chain_of(const fs::path& path) {
    try {
        return platform::folders_up_from(platform::place_of(path, platform::PlaceFor::Folder).folder, path);
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

// The folder this program runs from, with the files it runs with, and
// those above it, and the program's path; none when the system cannot tell.
std::optional<std::pair<Chain, fs::path>> program_chain() {
    fs::path program;
    try {
        program = platform::executable_path();
    } catch (const platform::Error&) {
        return std::nullopt;
    }
    auto chain = chain_of(program.parent_path());
    if (!chain) return std::nullopt;
    return std::pair{std::move(*chain), std::move(program)};
}

}  // namespace

std::optional<Refusal> outside_the_program(const Chain& chain, const fs::path& target, ChainOf of) {
    const auto program = program_chain();
    if (!program) return std::nullopt;
    const auto& [program_folder, path] = *program;
    const auto refused = [&](std::string reason) {
        return Refusal{Refusal::To::GenerateInto, target, std::move(reason)};
    };
    const platform::FileIdentity& folder = program_folder.front().identity;
    const bool the_target = of == ChainOf::TheTarget;
    if (the_target && chain.front().identity == folder) {
        return refused("it holds this program, " + quoted(path) + ", and the files it runs with; name a folder outside it");
    }
    if (holds(chain, folder)) {
        return refused("it lies in the folder of this program, " + quoted(path) +
                       ", among the files it runs with; name a folder outside it");
    }
    if (the_target && holds(program_folder, chain.front().identity)) {
        return refused("it holds the folder of this program, " + quoted(path) +
                       "; name a folder that neither holds it nor lies in it");
    }
    return std::nullopt;
}

std::optional<Refusal> removable(const Chain& chain, const fs::path& target) {
    const auto refused = [&](std::string reason, std::optional<WaysOut> ways_out = std::nullopt) {
        return Refusal{Refusal::To::Empty, target, std::move(reason), std::move(ways_out)};
    };
    const platform::FileIdentity folder = chain.front().identity;
    // Any folder right inside it lies directly under it, which is refused too.
    if (chain.size() == 1) return refused("it is the root folder; name a new folder in a folder of your own");
    std::vector<Chain> homes;
    std::vector<fs::path> walked;
    for (const fs::path& home : platform::home_folders()) {
        // HOME and the password database mostly agree: one walk does for both.
        if (std::find(walked.begin(), walked.end(), home) != walked.end()) continue;
        walked.push_back(home);
        if (auto home_chain = chain_of(home)) homes.push_back(std::move(*home_chain));
    }
    for (const Chain& home : homes) {
        if (home.front().identity == folder) return refused("it is the home folder; name a folder inside it");
    }
    if (auto outside = outside_the_program(chain, target, ChainOf::TheTarget)) return outside;
    if (auto current = chain_of("."); current && holds(*current, folder)) {
        return refused("it holds the current directory",
                       WaysOut{.given = {"name a folder inside it"}, .runs = {keeping_the_files(target, "its")}});
    }
    for (const Chain& home : homes) {
        if (holds(home, folder)) return refused("it holds the home folder; name a folder inside that");
    }
    // Such a folder (/tmp, /home, /srv) is shared or the system's own.
    if (chain.size() == 2) return refused("it lies directly under the root folder; name a folder inside it");
    return std::nullopt;
}

}  // namespace tarnwick::client_gen
