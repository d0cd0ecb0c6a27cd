/*
 * A frame's key is the camera and size, then each layer's part in layer order; draw walks the
 * layers in that same order.
 */
#include "velmora/renderer/draw/frame_plan.hpp"

namespace velmora::renderer {

FrameKey FramePlan::key() const {
    FrameKey key;
    key.add_camera(camera_, framebuffer_size_);
    for (const Layer& layer : layers_) layer.key(key);
    return key;
}

void FramePlan::draw() const {
    for (const Layer& layer : layers_) layer.draw();
}

}  // namespace velmora::renderer
