#include "velmora/lib/save_targets.hpp"

#include <string>

#include <kimbly/panic.hpp>
#include <kimbly/platform/file_replacement.hpp>
#include <kimbly/platform/live_file.hpp>
#include <tarnwick/lib/full_results.hpp>

#include "velmora/lib/match_files.hpp"

namespace velmora {

const kimbly::platform::FilesInUse::Entry* save_entry(const kimbly::platform::FilesInUse& files,
                                                      std::string_view label) {
    for (const auto& entry : files.entries()) {
        if (entry.label == label) return &entry;
    }
    return nullptr;
}

namespace {

// The save `label` names, judged and checked as it will be made `way`,
// against the other files of the match too.
kimbly::platform::JudgedSave judged(const std::filesystem::path& path, kimbly::platform::SaveWay way,
                                    std::string_view label, std::string_view failure,
                                    const kimbly::platform::FilesInUse& files) {
    return kimbly::expect(
        [&] {
            auto target = kimbly::platform::judge_save(path);
            kimbly::platform::check_save(*target, way, files.guard(path, save_entry(files, label)));
            return target;
        },
        failure);
}

}  // namespace

SaveTargets check_save_targets(const Opt& opt, const kimbly::platform::FilesInUse& files) {
    SaveTargets targets;
    // The game log is written in place as the match goes on.
    if (opt.save_replay) {
        targets.replay = judged(*opt.save_replay, kimbly::platform::SaveWay::InPlace, SAVE_REPLAY_OPTION,
                                CREATE_REPLAY_FAILED, files);
    }
    // The results replace the file once they are whole.
    if (opt.save_results) {
        targets.results = judged(*opt.save_results, kimbly::platform::SaveWay::Replace, SAVE_RESULTS_OPTION,
                                 tarnwick::CREATE_RESULTS_FAILED, files);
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
