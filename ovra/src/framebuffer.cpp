/*
 * Wraps GL framebuffer objects: the window's default one, which has no handle, and ones that draw
 * into a texture's colour. FBO binds by optional handle, binding name 0 when it has none. A layer
 * is a texture framebuffer flagged for draw's blending. TextureTarget keeps one texture and
 * framebuffer pair and remakes both whenever a different size is asked for.
 */
#include "ovra/framebuffer.hpp"

#include <utility>

#include "checks.hpp"
#include "ovra/gl_constants.hpp"

namespace ovra {

FBO::FBO(OvraHandle context) : context_(std::move(context)) {}

FBO::FBO(OvraHandle context, ovra_raw::Handle handle) : context_(context), object_(std::in_place, context, handle) {}

std::optional<ovra_raw::Handle> FBO::handle() const {
    if (!object_) return std::nullopt;
    return object_->handle();
}

void FBO::bind() const { context_->raw().bind_framebuffer(gl::FRAMEBUFFER, handle()); }

Framebuffer::Framebuffer(OvraHandle context) : fbo_(context), size_(context->size()) {}

Framebuffer::Framebuffer(OvraHandle context, Texture2d& color)
    : fbo_(context, handed_out(context->raw().create_framebuffer(), "framebuffer")),
      texture_(&color),
      size_(color.size()) {
    ovra_raw::Context& raw = context->raw();
    // Bound first, since framebuffer_texture_2d acts on the framebuffer that is currently bound.
    fbo_.bind();
    raw.framebuffer_texture_2d(gl::FRAMEBUFFER, gl::COLOR_ATTACHMENT0, gl::TEXTURE_2D, color.handle(), 0);
    detail::expect_equal(raw.check_framebuffer_status(gl::FRAMEBUFFER), gl::FRAMEBUFFER_COMPLETE,
                         "Framebuffer check failed");
}

Framebuffer Framebuffer::layer(OvraHandle context, Texture2d& color) {
    Framebuffer framebuffer(std::move(context), color);
    framebuffer.layer_ = true;
    return framebuffer;
}

TextureTarget::TextureTarget(OvraHandle context, Kind kind) : context_(std::move(context)), kind_(kind) {}

Framebuffer& TextureTarget::at(kimbly::Vec2Usize size) {
    if (!framebuffer_ || framebuffer_->size() != size) {
        // The old framebuffer goes first, so it never outlives the texture it points at while
        // texture_ is replaced.
        framebuffer_.reset();
        texture_ = std::make_unique<Texture2d>(Texture2d::new_uninitialized(context_, size));
        framebuffer_ = std::make_unique<Framebuffer>(kind_ == Kind::Layer ? Framebuffer::layer(context_, *texture_)
                                                                          : Framebuffer(context_, *texture_));
    }
    return *framebuffer_;
}

}  // namespace ovra
