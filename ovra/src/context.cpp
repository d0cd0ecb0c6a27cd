/*
 * Creates the shared GL wrapper over a raw layer, either the driver-backed one for a window or any
 * given one such as a test recorder, and runs init before handing it out. init sets up state that
 * every draw relies on: depth testing, program point size and byte-aligned unpacking.
 */
#include "ovra/context.hpp"

#include <fmt/format.h>
#include <kimbly/logger.hpp>
#include <kimbly/panic.hpp>

#include "ovra/error.hpp"
#include "ovra/gl_constants.hpp"
#include "ovra/raw/epoxy_context.hpp"
#include "text.hpp"
#include <kimbly/shown_text.hpp>

namespace ovra {

std::shared_ptr<Ovra> Ovra::create_from_window() { return create_with(ovra_raw::make_epoxy_context()); }

std::shared_ptr<Ovra> Ovra::create_with(std::unique_ptr<ovra_raw::Context> raw) {
    auto context = std::make_shared<Ovra>(std::move(raw));
    context->init();
    return context;
}

void Ovra::init() {
    // The version string is fetched and checked only when info logging is on for this target.
    if (kimbly::logger::enabled(kimbly::logger::Level::Info, "ovra::context")) {
        std::string version = detail::utf8_or_stop(raw_->get_version_string(), "GL version is not UTF-8");
        kimbly::logger::info("ovra::context", "GL version: {}", kimbly::quoted_text(version));
    }
    raw_->enable(gl::DEPTH_TEST);
    raw_->enable(gl::PROGRAM_POINT_SIZE);
    raw_->pixel_store(gl::UNPACK_ALIGNMENT, 1);
    ovra_raw::Enum code = raw_->get_error();
    if (code != gl::NO_ERROR) kimbly::panic(fmt::format("GL error: {}", error::name(error::from_code(code))));
}

}  // namespace ovra
