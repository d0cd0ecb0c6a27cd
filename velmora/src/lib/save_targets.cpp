#include "velmora/lib/save_targets.hpp"

#include <kimbly/platform/file_replacement.hpp>
#include <kimbly/panic.hpp>
#include <pakko/file_io.hpp>
#include <tarnwick/lib/full_results.hpp>

namespace velmora {

void check_save_targets(const Opt& opt) {
    // The game log is written in place as the match goes on.
    if (opt.save_replay) {
        kimbly::expect(
            [&] {
                try {
                    pakko::FileWriter::check_creatable(*opt.save_replay);
                } catch (const pakko::IoError& error) {
                    throw kimbly::platform::FileError(*opt.save_replay, error);
                }
            },
            CREATE_REPLAY_FAILED);
    }
    // The results replace the file once they are whole.
    if (opt.save_results) {
        kimbly::expect([&] { kimbly::platform::FileReplacement::check(*opt.save_results); }, tarnwick::CREATE_RESULTS_FAILED);
    }
}

}  // namespace velmora
