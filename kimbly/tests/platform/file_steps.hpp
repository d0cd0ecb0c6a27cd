#pragma once
// Steps shared by the tests of files written through the platform layer.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/file_replacement.hpp"
#include "kimbly/platform/files/judged_save.hpp"
#include "kimbly/platform/files/live_file.hpp"
#include "pakko/io.hpp"
#include "test_support/files.hpp"

namespace kimbly::platform::file_steps {

inline void put_text(pakko::Writer& writer, std::string_view text) {
    writer.write_all(std::as_bytes(std::span(text.data(), text.size())));
}

// Writes `text` through a replacement of `path` and commits it.
inline void replace(const std::filesystem::path& path, std::string_view text) {
    FileReplacement file(test_support::save_of(path));
    put_text(file.writer(), text);
    file.commit();
}

// Writes `text` into a live file of `path` and flushes it.
inline void write_live(const std::filesystem::path& path, std::string_view text, std::size_t buffer_size = 8192) {
    const auto file = create_live_file(*test_support::save_of(path), buffer_size);
    put_text(*file, text);
    file->flush();
}

// Judges `path` and checks a save of it made `way`, as start-up does.
inline void check_replacement(const std::filesystem::path& path) { check_save(*test_support::save_of(path), SaveWay::Replace); }
inline void check_in_place(const std::filesystem::path& path) { check_save(*test_support::save_of(path), SaveWay::InPlace); }

// A path of 4090 bytes, in folders made under `dir`: a whole path the
// system still takes, but no longer once a temporary file's ending is added.
inline std::filesystem::path near_the_length_limit(const std::filesystem::path& dir) {
    constexpr std::size_t LENGTH = 4090;
    std::filesystem::path folder = dir;
    while (folder.native().size() + 201 < LENGTH - 20) folder /= std::string(200, 'p');
    std::filesystem::create_directories(folder);
    return folder / std::string(LENGTH - folder.native().size() - 1, 'f');
}

// The text of the Error that `step` throws; empty when it throws none.
inline std::string thrown_by(const std::function<void()>& step) {
    try {
        step();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

}  // namespace kimbly::platform::file_steps
