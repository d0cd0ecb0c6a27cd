#include "velmora/renderer/draw/debug_layer.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include <ovra/draw.hpp>
#include <pakko/describe.hpp>

namespace velmora::renderer::debug {

namespace {

// Takes the layer texel under each pixel as it is: the quad covers whole
// pixels of a layer as large as the framebuffer, so every fragment reads
// the centre of its own texel.
const std::string_view LAY_PROGRAM = R"glsl(
#ifdef VERTEX_SHADER
attribute vec2 a_pos;

void main()
{
    gl_Position = vec4(a_pos, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
uniform sampler2D u_texture;
uniform vec2 u_framebuffer_size;

void main()
{
    gl_FragColor = texture2D(u_texture, gl_FragCoord.xy / u_framebuffer_size);
}
#endif)glsl";

// Beyond the ends of a line and the corners of a glyph's box a software
// renderer may still light a pixel; two more on every side cover it.
constexpr float MARGIN = 2;

// Every field of the item, by its description: a field added to an item
// cannot be missed by the key and leave a stale picture.
struct KeyItem {
    template <class T>
    void operator()(const T& item) const {
        pakko::for_each_field<T>([&](const auto& field) { add_to_key(key, field.get(item)); });
    }
    FrameKey& key;
};

struct Bounds {
    void add(const kimbly::AabbF32& box) {
        if (box.x_max < box.x_min || box.y_max < box.y_min) return;
        box_ = box_ ? kimbly::AabbF32{std::min(box_->x_min, box.x_min), std::max(box_->x_max, box.x_max),
                                      std::min(box_->y_min, box.y_min), std::max(box_->y_max, box.y_max)}
                    : box;
    }
    void text(std::string_view text, kimbly::Vec2F32 position, float alignment, float size) {
        if (text.empty()) return;
        if (alignment != 0) position.x -= font.measure(text, size).width() * alignment;
        const kimbly::AabbF32 ink = font.measure_at(text, position, size);
        if (ink.width() > 0 && ink.height() > 0) add(ink);
    }

    void operator()(const LogLine& line) { text(line.text, line.position, 0, LOG_TEXT_SIZE); }
    void operator()(const Shape& shape) {
        for (const ScreenVertex& vertex : shape.vertices) {
            add({vertex.position.x, vertex.position.x, vertex.position.y, vertex.position.y});
        }
    }
    void operator()(const Label& label) { text(label.text, label.position, label.alignment, label.size); }

    const vindle::font::Font& font;
    std::optional<kimbly::AabbF32> box_;
};

}  // namespace

FrameKey items_key(std::span<const Item> items, kimbly::Vec2Usize size) {
    FrameKey key;
    key.add_value(size.x).add_value(size.y);
    for (const Item& item : items) {
        key.add_value(item.index());
        std::visit(KeyItem{key}, item);
    }
    return key;
}

std::optional<kimbly::AabbF32> covered_pixels(std::span<const Item> items, const vindle::font::Font& font,
                                              kimbly::Vec2Usize size) {
    Bounds bounds{font, std::nullopt};
    for (const Item& item : items) std::visit(bounds, item);
    if (!bounds.box_) return std::nullopt;
    // Whole pixels, so that the laid quad covers each pixel wholly or not at all.
    const kimbly::AabbF32 box = *bounds.box_;
    const kimbly::AabbF32 covered{
        std::max(0.0f, std::floor(box.x_min - MARGIN)), std::min(float(size.x), std::ceil(box.x_max + MARGIN)),
        std::max(0.0f, std::floor(box.y_min - MARGIN)), std::min(float(size.y), std::ceil(box.y_max + MARGIN))};
    if (!(covered.x_min < covered.x_max && covered.y_min < covered.y_max)) return std::nullopt;
    return covered;
}

Layer::Layer(std::shared_ptr<vindle::Vindle> engine)
    : engine_(engine),
      renderer_(std::move(engine)),
      lay_(vindle::shader_lib::compile_or_stop(engine_->shader_lib(), LAY_PROGRAM)),
      screen_(ovra::VertexBuffer<Corner>::new_dynamic(engine_->ovra(), {UNIT_QUAD.begin(), UNIT_QUAD.end()})),
      layer_(engine_->ovra(), ovra::TextureTarget::Kind::Layer) {}

void Layer::draw(const DrawArgs& args) {
    const kimbly::Vec2Usize size = args.framebuffer.size();
    const View view{float(args.state.game.map_size), args.camera, size};
    const std::vector<Item> items = frame_items(args.state.debug_data, args.state.debug_update_data, view);
    FrameKey key = items_key(items, size);
    if (key_ != key) {
        covered_ = covered_pixels(items, renderer_.font(), size);
        if (covered_) {
            ovra::Framebuffer& layer = layer_.at(size);
            ovra::draw::clear(layer, kimbly::ColorF32{0, 0, 0, 0}, std::nullopt);
            renderer_.draw_items(layer, args.camera, items);
            ++pictures_drawn_;
        }
        key_ = std::move(key);
    }
    if (covered_) lay(args.framebuffer, *covered_);
}

void Layer::lay(ovra::Framebuffer& framebuffer, const kimbly::AabbF32& covered) {
    const kimbly::Vec2F32 size{float(framebuffer.size().x), float(framebuffer.size().y)};
    auto ndc = [](float pixel, float extent) { return pixel / extent * 2.0f - 1.0f; };
    const float left = ndc(covered.x_min, size.x), right = ndc(covered.x_max, size.x);
    const float bottom = ndc(covered.y_min, size.y), top = ndc(covered.y_max, size.y);
    screen_.records_mut() = {{{left, bottom}}, {{right, bottom}}, {{right, top}}, {{left, top}}};
    ovra::Uniforms uniforms;
    uniforms.add("u_texture", layer_.current()->texture()).add("u_framebuffer_size", size);
    ovra::DrawParameters parameters;
    parameters.blend_mode = ovra::BlendMode::Premultiplied;
    parameters.write_depth = false;
    ovra::draw::draw(framebuffer, lay_, ovra::draw_mode::TriangleFan{}, screen_, uniforms, parameters);
}

}  // namespace velmora::renderer::debug
