#include "velmora/lib/save_targets.hpp"

#include <string>

#include <fmt/format.h>
#include <kimbly/panic.hpp>
#include <kimbly/platform/file_replacement.hpp>
#include <kimbly/platform/live_file.hpp>
#include <tarnwick/lib/full_results.hpp>

#include "velmora/lib/match_files.hpp"

namespace velmora {

namespace {

// Stops the program when a save target is a file that another option names:
// written, it would destroy that file (or the other save) with no word.
void refuse_shared_targets(const kimbly::platform::FilesInUse& files) {
    const auto& entries = files.entries();
    // Each save is compared with everything listed before it: the inputs, then the other save.
    for (std::size_t target = 0; target < entries.size(); ++target) {
        const bool replay = entries[target].label == SAVE_REPLAY_OPTION;
        if (!replay && entries[target].label != SAVE_RESULTS_OPTION) continue;
        for (std::size_t other = 0; other < target; ++other) {
            if (!entries[other].place.same_as(entries[target].place)) continue;
            kimbly::expect_failed(replay ? CREATE_REPLAY_FAILED : tarnwick::CREATE_RESULTS_FAILED,
                                  fmt::format("{} {:?} is the same file as {} {:?}", entries[target].label,
                                              entries[target].path.string(), entries[other].label,
                                              entries[other].path.string()));
        }
    }
}

}  // namespace

const kimbly::platform::FilesInUse::Entry* save_entry(const kimbly::platform::FilesInUse& files,
                                                      std::string_view label) {
    for (const auto& entry : files.entries()) {
        if (entry.label == label) return &entry;
    }
    return nullptr;
}

SaveTargets check_save_targets(const Opt& opt, const kimbly::platform::FilesInUse& files) {
    refuse_shared_targets(files);
    SaveTargets targets;
    // The game log is written in place as the match goes on.
    if (opt.save_replay) {
        targets.replay = kimbly::expect(
            [&] {
                auto target = kimbly::platform::judge_save(*opt.save_replay);
                kimbly::platform::check_save(*target, kimbly::platform::SaveWay::InPlace);
                return target;
            },
            CREATE_REPLAY_FAILED);
    }
    // The results replace the file once they are whole.
    if (opt.save_results) {
        targets.results = kimbly::expect(
            [&] {
                auto target = kimbly::platform::judge_save(*opt.save_results);
                kimbly::platform::check_save(*target, kimbly::platform::SaveWay::Replace);
                return target;
            },
            tarnwick::CREATE_RESULTS_FAILED);
    }
    return targets;
}

std::unique_ptr<kimbly::platform::FileWriter> create_replay_file(const kimbly::platform::SaveTarget& target,
                                                                 std::size_t buffer_size,
                                                                 const kimbly::platform::FilesInUse& files) {
    return kimbly::expect(
        [&] {
            return kimbly::platform::create_live_file(target, buffer_size, &files,
                                                      save_entry(files, SAVE_REPLAY_OPTION));
        },
        CREATE_REPLAY_FAILED);
}

}  // namespace velmora
