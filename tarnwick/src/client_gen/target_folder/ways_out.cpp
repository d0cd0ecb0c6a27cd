#include "tarnwick/client_gen/target_folder/ways_out.hpp"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>
#include <kimbly/platform/files/folder_rehearsal.hpp>
#include <kimbly/platform/files/writing_folder.hpp>
#include <kimbly/platform/files/folder_emptying.hpp>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/target_folder/target_plan.hpp"
#include "tarnwick/client_gen/target_folder/trust_advice.hpp"

namespace tarnwick::client_gen {

namespace {

namespace fs = std::filesystem;
namespace platform = kimbly::platform;

// What an advised run would lose of the folder it empties or keeps.
struct Losses {
    std::vector<fs::path> changed;     // not as generated: written over, or removed and made again otherwise
    std::vector<fs::path> never_made;  // removed, and not made again by generation
    // Removed where generation puts a file or folder of its own; what they
    // lead to stays. `link_folders` of them stand where a folder goes.
    std::vector<fs::path> links;
    std::size_t link_folders = 0;
    bool any() const { return !changed.empty() || !never_made.empty() || !links.empty(); }
};

// "\"a\"", "\"a\" and \"b\"", or "\"a\", \"b\", \"c\" and 4 more".
std::string named(const std::vector<fs::path>& paths) {
    constexpr std::size_t NAMED = 3;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < paths.size() && i < NAMED; ++i) names.push_back(quoted(paths[i]));
    if (paths.size() > NAMED) names.push_back(fmt::format("{} more", paths.size() - NAMED));
    return joined_with_and(names);
}

// Whether `path` lies below `folder`, both named as one walk names them.
bool lies_below(const fs::path& path, const fs::path& folder) {
    const std::string& text = path.native();
    const std::string& above = folder.native();
    return text.size() > above.size() + 1 && text.starts_with(above) && text[above.size()] == '/';
}

// What the run would lose of `folder`, which it empties (`clean`) or keeps;
// none where it would be refused after all: generation refusing to write
// over a kept file, or a tree that cannot be walked.
std::optional<Losses> losses_of(const platform::WritingFolder& folder, bool clean, const TargetUse& use) {
    if (!use.written) return Losses{};
    platform::Rewrites written;
    // Where generation could not be rehearsed at all, what it would make
    // again as it is cannot be told.
    bool compared = true;
    try {
        written = use.written(folder);
    } catch (const std::exception&) {
        if (!clean) return std::nullopt;
        compared = false;
    }
    // Kept, what stands in the way of a write stays there and refuses it.
    if (!clean && !written.in_the_way.empty()) return std::nullopt;
    Losses losses;
    for (const auto& [file, changes] : written.files) {
        if (changes) losses.changed.push_back(file);
    }
    if (!clean) return losses;
    const auto made_below = [&](const fs::path& shown) {
        return std::any_of(written.files.begin(), written.files.end(),
                           [&](const auto& file) { return lies_below(file.first, shown); });
    };
    // Emptied first, what stands in a write's way goes; of its own kind,
    // another's or closed, it was compared as any file.
    for (const auto& [entry, what] : written.in_the_way) {
        if (what == platform::InTheWay::Link) {
            losses.links.push_back(entry);
            if (made_below(entry)) ++losses.link_folders;
        } else if (what == platform::InTheWay::WrongKind) {
            losses.changed.push_back(entry);
        }
    }
    std::sort(losses.changed.begin(), losses.changed.end());
    // All it holds goes: what generation does not write is lost, a folder
    // with nothing written in it named once for all it holds.
    std::vector<fs::path> gone;
    // Told above as in the way, with all they hold.
    std::vector<fs::path> told;
    try {
        platform::check_tree(folder.handle(), [&](const platform::TreeEntry& entry) {
            if (entry.name.empty()) return true;
            const fs::path shown = entry.shown();
            const auto below = [&](const fs::path& lost) { return lies_below(shown, lost); };
            if (std::any_of(gone.begin(), gone.end(), below) || std::any_of(told.begin(), told.end(), below)) {
                return true;
            }
            if (const auto way = written.in_the_way.find(shown);
                way != written.in_the_way.end() && way->second != platform::InTheWay::Refused) {
                told.push_back(shown);
                return true;
            }
            const bool made_again =
                entry.is_folder() && !entry.is_link() ? made_below(shown) : written.files.contains(shown);
            if (!made_again) gone.push_back(shown);
            return true;
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Named in order, whatever order the folder lists them in.
    std::sort(gone.begin(), gone.end());
    auto& lost = compared ? losses.never_made : losses.changed;
    lost.insert(lost.end(), gone.begin(), gone.end());
    return losses;
}

// What the decision on an advised run found: why it would refuse the run,
// in its own words, or else what the run would lose (none where it could
// not be told).
struct Weighed {
    std::optional<std::string> refusal = {};
    std::optional<Losses> losses = {};
};

Weighed weigh(const AdvisedRun& run, const TargetUse& use) {
    TargetUse advised = use;
    advised.clean = run.clean;
    try {
        const TargetPlan plan = plan_target(find_target(run.target), run.target, advised);
        // Told with its plain ways out alone: weighing the runs it advises
        // in turn would never end.
        if (const auto* refused = std::get_if<TargetPlan::Refuse>(&plan.step)) {
            return {.refusal = reason_with_plain_ways(refused->refusal)};
        }
        const platform::WritingFolder* folder = planned_folder(plan);
        // A folder made new holds nothing to lose.
        if (!folder) return {.losses = Losses{}};
        return {.losses = losses_of(*folder, run.clean, use)};
    } catch (const std::exception&) {
        return {};
    }
}

// "the link "a" (what it leads to stays), putting a generated file in its
// place".
std::string links_words(const Losses& losses) {
    const std::size_t count = losses.links.size();
    const bool one = count == 1;
    const std::string put = losses.link_folders == 0       ? (one ? "a generated file" : "generated files")
                            : losses.link_folders == count ? (one ? "a generated folder" : "generated folders")
                                                           : "what generation makes";
    return (one ? "the link " : "the links ") + named(losses.links) +
           (one ? " (what it leads to stays), putting " : " (what they lead to stays), putting ") + put +
           (one ? " in its place" : " in their place");
}

// "naming it …, would remove "a", which is not as generated, and "b" and
// "c", which generation does not make, and the link "d" (…)".
std::string lost_words(const AdvisedRun& run, const Losses& losses) {
    std::vector<std::string> parts;
    if (!losses.changed.empty()) {
        parts.push_back(named(losses.changed) +
                        (losses.changed.size() == 1 ? ", which is not as generated" : ", which are not as generated"));
    }
    if (!losses.never_made.empty()) {
        parts.push_back(named(losses.never_made) + ", which generation does not make");
    }
    if (!losses.links.empty()) parts.push_back(links_words(losses));
    std::string lost;
    for (const std::string& part : parts) lost += (lost.empty() ? "" : ", and ") + part;
    return run.doing + " would " + (run.clean ? "remove " : "write over ") + lost;
}

}  // namespace

std::string refusal_words(const Refusal& refusal, const TargetUse& use) {
    std::string words = opening(refusal) + refusal.reason;
    if (!refusal.ways_out) return words;
    std::vector<std::string> plain = refusal.ways_out->given;
    std::string costly;
    std::string refused;
    for (const AdvisedRun& run : refusal.ways_out->runs) {
        const Weighed weighed = weigh(run, use);
        if (weighed.refusal && refused.empty()) refused = run.doing + " would be refused: " + *weighed.refusal;
        if (!weighed.losses) continue;
        if (!weighed.losses->any()) {
            plain.push_back(run.words);
        } else {
            costly += "; " + lost_words(run, *weighed.losses);
        }
    }
    words += "; ";
    if (!plain.empty()) return words + either_of(plain) + costly;
    if (!costly.empty()) return words + costly.substr(2) + "; " + std::string(NEW_FOLDER);
    // What refused the way out says what would do, where a new folder
    // might be refused alike.
    return words + (refused.empty() ? std::string(NEW_FOLDER) : refused);
}

}  // namespace tarnwick::client_gen
