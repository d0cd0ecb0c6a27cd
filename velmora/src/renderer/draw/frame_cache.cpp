/*
 * Keeps one drawn picture along with the key it was drawn for, and shows it again in place of
 * drawing while a frame's key stays the same. A key is the plain byte string its values are
 * appended into; add_camera adds the framebuffer size and every camera matrix. A picture is copied
 * out only when the same key comes twice in a row.
 */
#include "velmora/renderer/draw/frame_cache.hpp"

#include <utility>

#include <ovra/draw.hpp>

#include "velmora/renderer/camera_uniforms.hpp"

namespace velmora::renderer {

void FrameKey::append(std::span<const std::byte> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

FrameKey& FrameKey::add_camera(const camera::Camera& camera, kimbly::Vec2Usize framebuffer_size) {
    add_value(framebuffer_size.x).add_value(framebuffer_size.y);
    for (const NamedMatrix& matrix : uniforms(camera, framebuffer_size)) add_records(std::span<const float>(matrix.value.values));
    return *this;
}

bool FrameCache::show(const FrameKey& key, ovra::Framebuffer& framebuffer) const {
    // A key is kept only with its picture.
    if (!key_ || *key_ != key || picture_.current()->size() != framebuffer.size()) return false;
    ovra::draw::copy_flipped(*picture_.current(), framebuffer);
    return true;
}

void FrameCache::draw(const FramePlan& plan, ovra::Framebuffer& framebuffer, std::optional<double> moment) {
    // Only when both moments are known and differ is the picture moving; then the frame is drawn,
    // no key is built and nothing is kept.
    const bool moved = moment && moment_ && *moment != *moment_;
    moment_ = moment;
    if (moved) {
        last_.reset();
        plan.draw();
        return;
    }
    FrameKey key = plan.key();
    if (show(key, framebuffer)) return;
    plan.draw();
    // Kept only on the second draw of a key, so a key seen once costs no copy.
    if (last_ == key) {
        keep(std::move(key), framebuffer);
    } else {
        last_ = std::move(key);
    }
}

void FrameCache::keep(FrameKey key, const ovra::Framebuffer& framebuffer) {
    // Kept upside down and flipped back when shown: both copies then move
    // rows unchanged on a software renderer (see copy_flipped).
    ovra::draw::copy_flipped(framebuffer, picture_.at(framebuffer.size()));
    key_ = std::move(key);
}

}  // namespace velmora::renderer
