/*
 * Loads text assets: the load hands read_text to spawn_load on the context's thread pool, and the
 * job logs the path before reading. read_text reads the file whole, then checks that it is UTF-8.
 * A read failure and an encoding failure each end the load as an AssetError.
 */
#include <kimbly/logger.hpp>
#include <kimbly/platform/core/error.hpp>
#include <kimbly/platform/files/files.hpp>
#include <pakko/binary.hpp>

#include "asset_job.hpp"
#include <kimbly/shown_text.hpp>

namespace vindle::asset {

void log_loading(const std::string& path) {
    kimbly::logger::info("vindle::asset::_impl", "Loading {}", kimbly::quoted_text(path));
}

AssetResult<std::string> read_text(const std::string& path) {
    std::string text;
    try {
        text = kimbly::platform::read_file(kimbly::platform::place_of(path, kimbly::platform::PlaceFor::Reading));
    } catch (const kimbly::platform::Error& error) {
        // The path is the asset's to tell.
        return AssetError(error.cause());
    }
    // A file that reads but is not well-formed UTF-8 fails here with the checker's message, so no
    // invalid text reaches a caller.
    try {
        pakko::check_utf8(std::as_bytes(std::span(text.data(), text.size())));
    } catch (const pakko::IoError& error) {
        return AssetError(error.what());
    }
    return text;
}

AssetFutureBox<std::string> LoadAsset<std::string>::load(AssetContext& context, std::string path) {
    return spawn_load<std::string>(context.thread_pool(), std::move(path), &read_text);
}

}  // namespace vindle::asset
