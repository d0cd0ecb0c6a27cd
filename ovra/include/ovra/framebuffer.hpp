#pragma once
// Render targets: the window's own framebuffer or a framebuffer object that
// draws into a colour texture. Drawing (draw::draw, draw::clear and the
// engine's drawers) takes a Framebuffer by mutable reference; code that only
// reads one (its size, its texture) takes it by const reference.
#include <memory>
#include <optional>

#include <kimbly/vec2.hpp>

#include "ovra/gl_object.hpp"
#include "ovra/texture.hpp"

namespace ovra {

// A GL framebuffer object, or none for the window's (GL name 0). Dropping it
// deletes the object it holds.
class FBO {
public:
    explicit FBO(OvraHandle context);
    FBO(OvraHandle context, ovra_raw::Handle handle);

    // glBindFramebuffer(GL_FRAMEBUFFER, the handle or 0).
    void bind() const;
    std::optional<ovra_raw::Handle> handle() const;
    Ovra& context() const { return *context_; }

private:
    OvraHandle context_;
    std::optional<GlObject<&ovra_raw::Context::delete_framebuffer>> object_;
};

class Framebuffer {
public:
    // The window's framebuffer at the context's current size; the main loop
    // makes one every frame.
    explicit Framebuffer(OvraHandle context);
    // A framebuffer drawing into `color`, which it borrows: the texture must
    // outlive the framebuffer and stay where it is. Its size is the
    // texture's. An incomplete framebuffer stops the program.
    Framebuffer(OvraHandle context, Texture2d& color);
    // As above, for a picture drawn on a clear framebuffer to be laid over
    // others with BlendMode::Premultiplied. Alpha blending into it keeps in
    // the alpha channel how much of each pixel is covered, so that laying
    // the picture over another gives what drawing straight onto that one
    // would, up to the rounding of the blends.
    static Framebuffer layer(OvraHandle context, Texture2d& color);

    kimbly::Vec2Usize size() const { return size_; }
    const FBO& fbo() const { return fbo_; }
    // The colour texture; none for the window's framebuffer.
    const Texture2d* texture() const { return texture_; }
    Ovra& context() const { return fbo_.context(); }
    bool is_layer() const { return layer_; }

private:
    FBO fbo_;
    Texture2d* texture_ = nullptr;
    kimbly::Vec2Usize size_;
    bool layer_ = false;
};

// A framebuffer drawing into a colour texture of its own, for a picture
// kept from one frame to the next. Both are made at the first `at` and
// again whenever the size asked for changes, which loses what they held.
class TextureTarget {
public:
    enum class Kind { Plain, Layer };

    explicit TextureTarget(OvraHandle context, Kind kind = Kind::Plain);

    // The framebuffer at `size`.
    Framebuffer& at(kimbly::Vec2Usize size);
    // The framebuffer last made; none before the first `at`.
    const Framebuffer* current() const { return framebuffer_.get(); }

private:
    OvraHandle context_;
    Kind kind_;
    // The framebuffer borrows the texture, which must not move.
    std::unique_ptr<Texture2d> texture_;
    std::unique_ptr<Framebuffer> framebuffer_;
};

}  // namespace ovra
