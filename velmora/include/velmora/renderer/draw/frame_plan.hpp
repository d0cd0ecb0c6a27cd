#pragma once
// A view's frame as the list of its draws, each with what it draws from.
// The frame's key (see FrameCache) is made by walking the same list, so a
// layer added to a frame is keyed by being drawn at all: there is no second
// list of the frame's buffers to keep in step with the drawing.
//
// The rule for a draw: everything it reads that can differ between frames
// comes in through its inputs, never through the lambda's captures, which
// are for the renderer's own drawing tools (programs, buffers kept between
// frames, the target and the camera, keyed by the plan itself) and for
// assets that stay for the renderer's life.
#include <concepts>
#include <functional>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <kimbly/vec2.hpp>

#include "velmora/camera.hpp"
#include "velmora/renderer/draw/frame_key.hpp"

namespace velmora::renderer {

class FramePlan {
public:
    FramePlan(const camera::Camera& camera, kimbly::Vec2Usize framebuffer_size)
        : camera_(camera), framebuffer_size_(framebuffer_size) {}

    // Adds `draw`, called with `inputs` when the frame is drawn; the inputs
    // are keyed. They are held by reference, so they must be named objects
    // that live until the plan is drawn, such as the members of a frame
    // built beforehand (a temporary does not compile).
    template <class Draw, class... Inputs>
        requires(std::is_lvalue_reference_v<Inputs &&> && ...) &&
                std::invocable<const Draw&, const std::remove_reference_t<Inputs>&...>
    FramePlan& add(Draw draw, Inputs&&... inputs) {
        std::tuple<const std::remove_reference_t<Inputs>&...> held(inputs...);
        layers_.push_back({[held](FrameKey& key) {
                               // Which draw it is, so that the layers' records
                               // cannot pass from one to the next unnoticed.
                               key.add_value(&LAYER_TAG<Draw>);
                               std::apply([&key](const auto&... input) { (add_to_key(key, input), ...); }, held);
                           },
                           [held, draw = std::move(draw)] { std::apply(draw, held); }});
        return *this;
    }

    // The camera, the framebuffer size and every layer's inputs.
    FrameKey key() const;
    // Every layer, in the order added.
    void draw() const;

private:
    template <class Draw>
    static constexpr char LAYER_TAG = 0;

    struct Layer {
        std::function<void(FrameKey&)> key;
        std::function<void()> draw;
    };

    camera::Camera camera_;
    kimbly::Vec2Usize framebuffer_size_;
    std::vector<Layer> layers_;
};

}  // namespace velmora::renderer
