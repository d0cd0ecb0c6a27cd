#pragma once
// The results file of a finished match.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include <kimbly/platform/files/file_replacement.hpp>
#include <kimbly/platform/paths/place.hpp>
#include <kimbly/panic.hpp>
#include <kimbly/save_advice.hpp>
#include <pakko/json.hpp>

#include "tarnwick/lib/results.hpp"
#include "tarnwick/lib/saved_place.hpp"
#include "tarnwick/processor/game_processor.hpp"

namespace tarnwick {

inline constexpr std::string_view CREATE_RESULTS_FAILED = "Failed to create results file";
inline constexpr std::string_view WRITE_RESULTS_FAILED = "Failed to write results";
inline constexpr std::size_t RESULTS_BUFFER_SIZE = 8192;

// Writes the results in their pretty JSON form when they arrive, so an
// unfinished match leaves no file. The file is replaced only once the new
// one is whole on the disk: a full disk must stop the program and keep the
// old results, not leave an empty file behind a successful exit.
//
// Given `in_use`, the files the match reads and writes as they were when it
// started, the results never land on one of them other than `own`, their
// own entry, whatever was linked in their place meanwhile.
//
// `where` is the path, judged when the results are written, or a target
// judged before (kimbly::platform::reach_save), written in the folder
// judged then, wherever it went: the program says where the results lie
// when it was moved, and stops, saying so, when it was removed.
template <class Where, class Results>
void write_results(const Where& where, const FullResults<Results>& results,
                   const kimbly::platform::FilesInUse* in_use = nullptr,
                   const kimbly::platform::FilesInUse::Entry* own = nullptr) {
    constexpr bool judged = std::is_same_v<Where, kimbly::platform::ReachedSave>;
    // A removed folder fails the save with "No such file or directory" of
    // a folder the user saw there at the start; it is told as it happened.
    const auto told_if_removed = [&](auto&& step, std::string_view failure) {
        try {
            return step();
        } catch (const kimbly::platform::Error&) {
            if constexpr (judged) stop_if_removed(*where, SAVED_RESULTS, failure, Removed::DuringTheMatch);
            throw;
        }
    };
    const auto reached = [&] {
        if constexpr (judged) {
            return where;
        } else {
            return kimbly::platform::reach_save(kimbly::platform::place_of(where, kimbly::platform::PlaceFor::Saving));
        }
    };
    auto file = kimbly::expect(
        [&] {
            return told_if_removed(
                [&] {
                    return kimbly::advising([&] {
                        return std::make_unique<kimbly::platform::FileReplacement>(reached(), RESULTS_BUFFER_SIZE,
                                                                                   in_use, own);
                    });
                },
                CREATE_RESULTS_FAILED);
        },
        CREATE_RESULTS_FAILED);
    kimbly::expect(
        [&] {
            const std::string text = pakko::json::dump(results);
            file->writer().write_all(std::as_bytes(std::span(text.data(), text.size())));
            told_if_removed([&] { kimbly::advising([&] { file->commit(); }); }, WRITE_RESULTS_FAILED);
        },
        WRITE_RESULTS_FAILED);
    if constexpr (judged) tell_where_saved(*where, SAVED_RESULTS, WRITE_RESULTS_FAILED);
}

// `own` is an entry of `in_use`, which the handler keeps.
template <Game G, class Where>
processor::ResultsHandler<G> results_writer(Where where,
                                            std::shared_ptr<const kimbly::platform::FilesInUse> in_use = nullptr,
                                            const kimbly::platform::FilesInUse::Entry* own = nullptr) {
    return [where = std::move(where), in_use = std::move(in_use), own](FullResults<ResultsOf<G>> results) {
        write_results(where, results, in_use.get(), own);
    };
}

}  // namespace tarnwick
