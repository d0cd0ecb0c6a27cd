/*
 * Opens the file at construction but keeps any opening failure and rethrows it from take, which
 * hands the reader out only once.
 */
#include "velmora/lib/opened_input.hpp"

#include <utility>

#include <kimbly/panic.hpp>
#include <kimbly/read_advice.hpp>

namespace velmora {

OpenedInput::OpenedInput(std::filesystem::path path) : path_(std::move(path)) {
    try {
        file_.emplace(kimbly::place_to_read(path_));
    } catch (const std::exception&) {
        failure_ = std::current_exception();
    }
}

kimbly::platform::FileReader OpenedInput::take() {
    if (failure_) std::rethrow_exception(failure_);
    if (!file_) kimbly::panic("A file opened at start-up was taken twice");
    kimbly::platform::FileReader file = std::move(*file_);
    // Emptied so a second take panics instead of returning a moved-from reader.
    file_.reset();
    return file;
}

}  // namespace velmora
