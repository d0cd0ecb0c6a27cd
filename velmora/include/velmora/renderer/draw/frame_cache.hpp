#pragma once
// A view's last picture, kept in a texture and shown again while nothing it
// was drawn from has changed. On a paused or finished match, and in the flat
// view between ticks, a frame then costs one copy instead of thousands of
// blended fragments, which is most of a frame on a software renderer.
//
// What a picture was drawn from is the key of its frame's plan (see
// FramePlan). Equal keys mean an equal picture, so the kept one is shown
// pixel for pixel.
#include <memory>
#include <optional>
#include <utility>

#include <ovra/framebuffer.hpp>

#include "velmora/renderer/draw/frame_key.hpp"
#include "velmora/renderer/draw/frame_plan.hpp"

namespace velmora::renderer {

class FrameCache {
public:
    explicit FrameCache(ovra::OvraHandle context) : picture_(std::move(context)) {}

    // Copies the kept picture into `framebuffer` and returns true when it was
    // drawn from `key` at the framebuffer's size; otherwise leaves the
    // framebuffer alone and returns false.
    bool show(const FrameKey& key, ovra::Framebuffer& framebuffer) const;

    // Keeps what `framebuffer` holds now as the picture drawn from `key`.
    void keep(FrameKey key, const ovra::Framebuffer& framebuffer);

    // Shows the kept picture when it was drawn from the plan's key;
    // otherwise draws the plan, and keeps what it drew when the frame before
    // was drawn from the same key. During playback every frame differs, and
    // keeping each would cost a copy of the whole window for nothing; a
    // picture that stays is kept from its second frame on.
    //
    // A view whose every layer moves with the shown time gives that time as
    // `moment`: while it differs from the frame before, the picture cannot
    // be the kept one, and the plan is drawn without making its key, which
    // copies every record of the frame.
    void draw(const FramePlan& plan, ovra::Framebuffer& framebuffer, std::optional<double> moment = std::nullopt);

private:
    // What the last picture drawn but not kept was drawn from.
    std::optional<FrameKey> last_;
    // The moment of the last picture drawn, when its view gave one.
    std::optional<double> moment_;
    std::optional<FrameKey> key_;
    ovra::TextureTarget picture_;
};

}  // namespace velmora::renderer
