#include "velmora/renderer/draw/debug.hpp"

#include <utility>
#include <vector>

namespace velmora::renderer::debug {

namespace {

ovra::DrawMode draw_mode(model::PrimitiveType type) {
    if (type == model::PrimitiveType::Lines) return ovra::draw_mode::Lines{1};
    return ovra::draw_mode::Triangles{};
}

// Gathers consecutive items of one kind (lines, triangles or texts) and
// draws them together when the kind changes: a draw keeps the order of its
// primitives, so the picture is that of one draw per item, and a player's
// thousand paths or labels cost one draw instead of a thousand.
class Batch {
public:
    Batch(ovra::Framebuffer& framebuffer, const camera::Camera& camera, const vindle::font::Font& font, const Ez& ez)
        : framebuffer_(framebuffer), camera_(camera), font_(font), ez_(ez) {}

    void operator()(const Shape& shape) {
        if (!texts_.empty() || type_ != shape.type) flush();
        type_ = shape.type;
        for (const auto& vertex : shape.vertices) {
            vertices_.push_back(ez::Vertex{.a_pos = vertex.position, .i_color = vertex.color});
        }
    }
    void operator()(const LogLine& line) { add_text({line.text, line.position, 0, LOG_TEXT_SIZE, LOG_COLOR}); }
    void operator()(const Label& label) {
        add_text({label.text, label.position, label.alignment, label.size, label.color});
    }

    void flush() {
        if (!vertices_.empty()) {
            ez_.draw2(framebuffer_, camera_, std::exchange(vertices_, {}), nullptr, draw_mode(type_));
        }
        if (!texts_.empty()) font_.draw_texts(framebuffer_, std::exchange(texts_, {}));
    }

private:
    void add_text(const vindle::font::Text& text) {
        if (!vertices_.empty()) flush();
        texts_.push_back(text);
    }

    ovra::Framebuffer& framebuffer_;
    const camera::Camera& camera_;
    const vindle::font::Font& font_;
    const Ez& ez_;
    // The kind of the vertices gathered; any kind while there are none.
    model::PrimitiveType type_ = model::PrimitiveType::Triangles;
    std::vector<ez::Vertex> vertices_;
    std::vector<vindle::font::Text> texts_;
};

}  // namespace

Renderer::Renderer(std::shared_ptr<vindle::Vindle> engine) : engine_(engine), ez_(std::move(engine)) {}

void Renderer::draw(const DrawArgs& args) const {
    const View view{float(args.state.game.map_size), args.camera, args.framebuffer.size()};
    draw_items(args.framebuffer, args.camera, frame_items(args.state.debug_data, args.state.debug_update_data, view));
}

void Renderer::draw_items(ovra::Framebuffer& framebuffer, const camera::Camera& camera,
                          std::span<const Item> items) const {
    Batch batch(framebuffer, camera, font(), ez_);
    for (const Item& item : items) std::visit(batch, item);
    batch.flush();
}

}  // namespace velmora::renderer::debug
