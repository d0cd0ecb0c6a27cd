/*
 * Draws text from a TrueType face through a glyph cache texture. Both draw and draw_aligned end in
 * draw_texts. That method lays out each text, rasterises glyphs new to the cache into the texture
 * and appends two triangles per glyph to one shared vertex list. The list is drawn with alpha
 * blending whenever the cache is about to change, and once at the end.
 */
#include "vindle/font.hpp"

#include <utility>
#include <vector>

#include <ovra/draw.hpp>

namespace vindle::font {

// a_pos is in pixels, y down from the top. With an 800x600 framebuffer, a_pos (400, 150) gives pos
// (1, 0.5) and clip (0, 0.5). The fragment alpha is the text colour's alpha times the cache
// texel's alpha.
const std::string_view TEXT_PROGRAM = R"(varying vec2 v_vt;
varying vec4 v_color;

#ifdef VERTEX_SHADER
uniform ivec2 u_framebuffer_size;

attribute vec2 a_vt;
attribute vec2 a_pos;
attribute vec4 a_color;
void main() {
    v_vt = a_vt;
    v_color = a_color;
    vec2 pos = 2.0 * a_pos / vec2(u_framebuffer_size);
    gl_Position = vec4(pos.x - 1.0, 1.0 - pos.y, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
uniform sampler2D u_cache_texture;
void main() {
    gl_FragColor = v_color;
    gl_FragColor.w *= texture2D(u_cache_texture, v_vt).w;
}
#endif)";

namespace {

// Lays out one text, brings its glyphs into the cache and hands each
// glyph's rectangles to `add`. `before_upload` runs before the first new
// glyph is written into the cache texture: what was drawn from the cache
// until then must be drawn before the cache changes under it.
template <class BeforeUpload, class Add>
void place_glyphs(const FontFace& face, GlyphCache& cache, ovra::Texture2d& texture, std::string_view text,
                  kimbly::Vec2F32 position, float size, float framebuffer_height, BeforeUpload&& before_upload,
                  Add&& add) {
    // This turns the y-up position into the layout's y-down frame and lowers the origin by the
    // descent. For example, height 600, y 100, size 16 and a descent of -0.25 give 600 - 100 - 4 =
    // 496.
    auto glyphs = face.layout(text, size, {position.x, framebuffer_height - position.y + face.descent() * size});
    for (const LaidGlyph& glyph : glyphs) cache.queue(glyph, size);
    bool uploaded = false;
    // Coverage is stored as white RGBA with the coverage as alpha, since the shader reads only the
    // texture's alpha.
    cache.cache_queued(face, [&](CacheRect rect, std::span<const std::uint8_t> coverage) {
        // std::exchange makes before_upload run at most once per text, ahead of its first write to
        // the texture.
        if (!std::exchange(uploaded, true)) before_upload();
        std::vector<std::uint8_t> rgba;
        rgba.reserve(coverage.size() * 4);
        for (std::uint8_t alpha : coverage) rgba.insert(rgba.end(), {255, 255, 255, alpha});
        texture.sub_image({rect.x, rect.y}, {rect.width, rect.height}, rgba);
    });
    for (const LaidGlyph& glyph : glyphs) {
        // A glyph that rect_for cannot place, such as one with no box, adds no quad.
        if (auto rects = cache.rect_for(glyph, size)) add(*rects);
    }
}

// The glyph's two triangles in the text's colour.
void add_quad(std::vector<Vertex>& records, const GlyphRects& rects, kimbly::ColorF32 color) {
    auto [s0, s1, t0, t1] = rects.texture;
    auto [x0, x1, y0, y1] = rects.screen;
    records.insert(records.end(), {{{x0, y0}, {s0, t0}, color},
                                   {{x1, y0}, {s1, t0}, color},
                                   {{x1, y1}, {s1, t1}, color},
                                   {{x0, y0}, {s0, t0}, color},
                                   {{x1, y1}, {s1, t1}, color},
                                   {{x0, y1}, {s0, t1}, color}});
}

ovra::DrawParameters alpha_blended() {
    ovra::DrawParameters parameters;
    parameters.blend_mode = ovra::BlendMode::Alpha;
    return parameters;
}

}  // namespace

Font::Font(ovra::OvraHandle context, const shader_lib::ShaderLib& library, FontFace face)
    : face_(std::move(face)),
      cache_(CACHE_SIDE, SIZE_TOLERANCE, POSITION_TOLERANCE),
      cache_texture_(ovra::Texture2d::new_uninitialized(context, {CACHE_SIDE, CACHE_SIDE})),
      vertices_(ovra::VertexBuffer<Vertex>::new_dynamic(context, {})),
      program_(shader_lib::compile_or_stop(library, TEXT_PROGRAM)) {}

Font Font::new_with(ovra::OvraHandle context, const shader_lib::ShaderLib& library, std::vector<std::uint8_t> bytes) {
    return Font(std::move(context), library, FontFace::parse(std::move(bytes)));
}

void Font::draw(ovra::Framebuffer& framebuffer, std::string_view text, kimbly::Vec2F32 position, float size,
                kimbly::ColorF32 color) const {
    // A single text with alignment 0; draw_aligned has already applied its own shift.
    const Text one{text, position, 0, size, color};
    draw_texts(framebuffer, {&one, 1});
}

void Font::draw_aligned(ovra::Framebuffer& framebuffer, std::string_view text, kimbly::Vec2F32 position,
                        float alignment, float size, kimbly::ColorF32 color) const {
    kimbly::AabbF32 box = measure(text, size);
    // This shifts left by the ink width times the alignment. For example, alignment 0.5 on a 100
    // px wide text moves x back by 50, which centres it.
    draw(framebuffer, text, {position.x - box.width() * alignment, position.y}, size, color);
}

void Font::draw_texts(ovra::Framebuffer& framebuffer, std::span<const Text> texts) const {
    // draw_texts is const; it reaches the cache, the texture and the vertex records through these
    // borrows, held for the whole call.
    auto cache = cache_.borrow_mut();
    auto texture = cache_texture_.borrow_mut();
    auto buffer = vertices_.borrow_mut();
    auto& records = buffer->records_mut();
    // Records left from an earlier call would otherwise be drawn with this framebuffer.
    records.clear();
    // Called before any cache upload and once at the end. With no records it makes no draw call.
    auto flush = [&] {
        if (records.empty()) return;
        ovra::draw::draw(framebuffer, program_, ovra::draw_mode::Triangles{}, *buffer,
                         {{"u_cache_texture", &*texture}, {"u_framebuffer_size", framebuffer.size()}},
                         alpha_blended());
        // Through records_mut, so that the next draw uploads what comes.
        buffer->records_mut().clear();
    };
    const auto height = static_cast<float>(framebuffer.size().y);
    for (const Text& text : texts) {
        kimbly::Vec2F32 position = text.position;
        // The shift is applied before the usable check, so a shift that pushes x out of bounds
        // drops the text too.
        if (text.alignment != 0) position.x -= measure(text.text, text.size).width() * text.alignment;
        // A text whose size or position is unusable (not finite, not positive, or beyond
        // MAX_COORDINATE) is skipped without drawing.
        if (!usable(text.size, position)) continue;
        place_glyphs(face_, *cache, *texture, text.text, position, text.size, height, flush,
                     [&](const GlyphRects& rects) { add_quad(records, rects, text.color); });
    }
    // This draws whatever the last text's glyphs left since the last upload flush.
    flush();
}

}  // namespace vindle::font
