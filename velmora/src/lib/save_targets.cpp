#include "velmora/lib/save_targets.hpp"

#include <exception>
#include <utility>
#include <string>

#include <kimbly/panic.hpp>
#include <kimbly/save_advice.hpp>
#include <kimbly/platform/files/file_replacement.hpp>
#include <kimbly/platform/files/live_file.hpp>
#include <kimbly/platform/paths/place.hpp>
#include <tarnwick/lib/full_results.hpp>
#include <tarnwick/lib/saved_place.hpp>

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

// Runs a step of the save of `path` as the user gave it. The layer names a
// relative path as it was looked at, below the program's folder, which the
// user may well not have started the program in: a failure says why it
// was looked for there.
template <class Step>
decltype(auto) saving(const std::filesystem::path& path, Step&& step) {
    try {
        return kimbly::advising(std::forward<Step>(step));
    } catch (const kimbly::platform::Error& error) {
        if (!path.is_relative()) throw;
        kimbly::platform::Error told = error;
        throw std::move(told).hinted(" (a relative path is taken from the program's folder)");
    }
}

// The save of `path`, reached through the door once.
kimbly::platform::ReachedSave reached(const std::filesystem::path& path) {
    return saving(path, [&] {
        return kimbly::platform::reach_save(kimbly::platform::place_of(path, kimbly::platform::PlaceFor::Saving));
    });
}

// The save `label` names, checked as it will be made `way`, against the
// other files of the match too.
void check(const std::filesystem::path& path, const kimbly::platform::ReachedSave& target,
           kimbly::platform::SaveWay way, std::string_view label, std::string_view failure,
           const kimbly::platform::FilesInUse& files) {
    kimbly::expect(
        [&] {
            saving(path, [&] {
                kimbly::platform::check_save(
                    *target, way, files.guard(kimbly::platform::path_of(*target), save_entry(files, label)));
            });
        },
        failure);
}

}  // namespace

SaveTargets reach_save_targets(const Opt& opt) {
    SaveTargets targets;
    if (opt.save_replay) {
        targets.replay = kimbly::expect([&] { return reached(*opt.save_replay); }, CREATE_REPLAY_FAILED);
    }
    if (opt.save_results) {
        try {
            targets.results = reached(*opt.save_results);
        } catch (const std::exception&) {
            targets.results_failure = std::current_exception();
        }
    }
    return targets;
}

void check_save_targets(const Opt& opt, const SaveTargets& targets, const kimbly::platform::FilesInUse& files) {
    // The game log is written in place as the match goes on.
    if (targets.replay) {
        check(*opt.save_replay, targets.replay, kimbly::platform::SaveWay::InPlace, SAVE_REPLAY_OPTION,
              CREATE_REPLAY_FAILED, files);
    }
    if (targets.results_failure) {
        kimbly::expect([&] { std::rethrow_exception(targets.results_failure); }, tarnwick::CREATE_RESULTS_FAILED);
    }
    // The results replace the file once they are whole.
    if (opt.save_results) {
        check(*opt.save_results, targets.results, kimbly::platform::SaveWay::Replace, SAVE_RESULTS_OPTION,
              tarnwick::CREATE_RESULTS_FAILED, files);
    }
}

std::unique_ptr<kimbly::platform::FileWriter> create_replay_file(const kimbly::platform::SaveTarget& target,
                                                                 std::size_t buffer_size,
                                                                 const kimbly::platform::FilesInUse& files) {
    return kimbly::expect(
        [&] {
            try {
                return kimbly::advising([&] {
                    return kimbly::platform::create_live_file(target, buffer_size, &files,
                                                              save_entry(files, SAVE_REPLAY_OPTION));
                });
            } catch (const kimbly::platform::Error&) {
                // What the check kept, or its folder, removed while the players were awaited.
                tarnwick::stop_if_removed(target, tarnwick::SAVED_LOG, CREATE_REPLAY_FAILED,
                                          tarnwick::Removed::BeforeTheMatch);
                throw;
            }
        },
        CREATE_REPLAY_FAILED);
}

}  // namespace velmora
