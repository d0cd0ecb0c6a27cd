#pragma once
// A short recorded match of two built-in players, as the batch mode writes it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <kimbly/platform/files/live_file.hpp>
#include <pakko/json.hpp>
#include <tarnwick/lib/replay.hpp>
#include <test_support/files.hpp>

#include "velmora/lib/full_processor.hpp"

namespace velmora::testing {

inline FullOptions quick_start_match(std::uint64_t seed, std::size_t players = 2) {
    return {seed,
            {tarnwick::game_init_config::Create<model::OptionsPreset>{{model::Round1{}}}},
            std::vector<PlayerOptions>(players, {player_options::QuickStart{}})};
}

// The first state of a new match of that many players, as "Save game state" writes it.
inline std::string saved_first_state(std::size_t players) {
    return pakko::json::dump(new_full(quick_start_match(1, players)).strategy().game());
}

inline void write_game_log(const std::filesystem::path& path, int ticks, std::uint64_t seed = 1) {
    auto processor = new_full(quick_start_match(seed));
    auto handler =
        tarnwick::save_replay_tick_handler<Game>(kimbly::platform::create_live_file(*test_support::save_of(path), 8192));
    handler(nullptr, processor.strategy().game());
    processor.set_tick_handler(std::move(handler));
    for (int i = 0; i < ticks; ++i) processor.process_tick(nullptr);
}

// A game log of `ticks` whole ticks that ends inside the record of the next.
inline void write_cut_game_log(const std::filesystem::path& path, int ticks) {
    write_game_log(path, ticks + 1);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 5);
}

// A pipe standing for a game log that is still being written: a reader
// waits at its end for more until the pipe is closed.
class LogPipe {
public:
    explicit LogPipe(std::filesystem::path path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        // Open for both ways, so that neither end waits for the other.
        writer_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
        if (writer_ < 0) throw std::runtime_error("cannot open the pipe");
        // Room for a whole short log, written before anyone reads.
        if (::fcntl(writer_, F_SETPIPE_SZ, 1 << 20) < 0) throw std::runtime_error("cannot grow the pipe");
    }
    ~LogPipe() { close(); }
    LogPipe(const LogPipe&) = delete;
    LogPipe& operator=(const LogPipe&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes the file's bytes into the pipe, which must hold them all.
    void feed(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (::write(writer_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            throw std::runtime_error("cannot feed the pipe");
        }
    }

    // The reader then reaches the end of what was fed.
    void close() {
        if (writer_ >= 0) ::close(writer_);
        writer_ = -1;
    }

private:
    std::filesystem::path path_;
    int writer_ = -1;
};

}  // namespace velmora::testing
