#pragma once
// The files a configured match saves, checked before it starts.
#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <string_view>

#include <kimbly/platform/files/file_writer.hpp>
#include <kimbly/platform/files/files_in_use.hpp>
#include <kimbly/platform/files/judged_save.hpp>

#include "velmora/lib/opt.hpp"

namespace velmora {

inline constexpr std::string_view CREATE_REPLAY_FAILED = "Failed to create replay file";

// The saves of `opt` judged where they land, as they are now: the game log
// and the results are written into the folders judged now, whatever is
// renamed or linked in their place while the match is played. Stops the
// program, naming the path, when the game log can be no save at all; the
// results' failure is kept and told by check_save_targets, after the game
// log's.
struct SaveTargets {
    kimbly::platform::ReachedSave replay;   // none without --save-replay
    kimbly::platform::ReachedSave results;  // none without --save-results, or when judging it failed
    std::exception_ptr results_failure;
};
SaveTargets reach_save_targets(const Opt& opt);

// Stops the program, naming the path, when the game log or the results file
// of `opt` could not be created, or when either is the same file as the
// other or as a file the program reads (`--config`, the game state the
// configuration loads, `--repeat`, `--replay`), by whatever name, link or
// descriptor: saving would destroy it. `files` is the match's list of them
// (match_files), made from `targets`. A match must not be played, nor a
// player waited for, only to lose what it was played for. The check
// changes no file. It opens the game log's file, or makes it, and keeps it
// for the match (a file made is removed again when the program stops
// before the match starts): whatever takes its name meanwhile is not what
// the match writes.
void check_save_targets(const Opt& opt, const SaveTargets& targets, const kimbly::platform::FilesInUse& files);

// The entry of `files` that the save named `label` (SAVE_REPLAY_OPTION,
// SAVE_RESULTS_OPTION) is; none when it has none.
const kimbly::platform::FilesInUse::Entry* save_entry(const kimbly::platform::FilesInUse& files,
                                                      std::string_view label);

// Empties the game log's file that the check of `target` kept, or creates
// it (standard output and the like are written through the program's own
// descriptor), unless it has become one of the other `files` since they
// were listed; stops the program naming the path when it cannot, or when
// the file the check kept was removed since.
std::unique_ptr<kimbly::platform::FileWriter> create_replay_file(const kimbly::platform::SaveTarget& target,
                                                                 std::size_t buffer_size,
                                                                 const kimbly::platform::FilesInUse& files);

}  // namespace velmora
