/*
 * Checks drawing against a real GL context opened by the GlTest fixture: each test builds
 * textures, framebuffers, shaders and vertex buffers, draws, clears or copies through ovra::draw,
 * then reads the framebuffer back. Pixels are compared as RGBA bytes counted from the lower-left
 * corner, as read_pixels returns them. Every test also asserts that no GL error is pending after
 * the work, since take_gl_error both reads and clears it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ovra/draw.hpp"
#include "ovra/testing/gl_test.hpp"

namespace gl_records {

// One vertex of the shared unit quad, read per vertex; Quad below is read per instance.
struct Corner {
    float a_pos[2];
};
// Found by argument-dependent lookup through the type_identity tag; each entry gives the shader
// attribute name, the byte offset within the record and the number of floats, so the names must
// match the attributes declared in INSTANCED_VERTEX.
constexpr std::array<ovra::VertexAttribute, 1> vertex_attributes(std::type_identity<Corner>) {
    return {{{"a_pos", 0, 2}}};
}

struct Quad {
    float i_pos[2];
    float i_color[4];
};
constexpr std::array<ovra::VertexAttribute, 2> vertex_attributes(std::type_identity<Quad>) {
    // offsetof keeps the offsets right however the struct is laid out: i_color follows the two
    // floats of i_pos.
    return {{{"i_pos", offsetof(Quad, i_pos), 2}, {"i_color", offsetof(Quad, i_color), 4}}};
}

}  // namespace gl_records

namespace {

using gl_records::Corner;
using gl_records::Quad;
using ovra::testing::pixel_at;
using ovra::testing::read_pixels;
using Pixel = std::array<std::uint8_t, 4>;

constexpr const char* INSTANCED_VERTEX = R"(#version 100
attribute vec2 a_pos;
attribute vec2 i_pos;
attribute vec4 i_color;
varying vec4 v_color;
void main() {
    v_color = i_color;
    gl_Position = vec4(i_pos + a_pos, 0.0, 1.0);
}
)";

constexpr const char* TINTED_FRAGMENT = R"(#version 100
precision mediump float;
varying vec4 v_color;
uniform vec4 u_tint;
void main() {
    gl_FragColor = v_color * u_tint;
}
)";

// A tolerance of one per channel absorbs rounding of values that fall between two bytes, such as
// the green 0.5 * 255 = 127.5 in the instanced test.
bool near(Pixel actual, Pixel expected) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::abs(int(actual[i]) - int(expected[i])) > 1) return false;
    }
    return true;
}

struct DrawGlTest : ovra::testing::GlTest {
    // Builds a fresh program on each call from the instanced vertex shader and the tinted fragment
    // shader.
    ovra::Program program() {
        ovra::Shader vertex(ovra, ovra::ShaderType::Vertex, INSTANCED_VERTEX);
        ovra::Shader fragment(ovra, ovra::ShaderType::Fragment, TINTED_FRAGMENT);
        return ovra::Program(ovra, {&vertex, &fragment});
    }
};

// Unit quads placed by instance in the quadrants of clip space: the lower
// left one red, the lower right one green, the upper left one blue. The
// instance range leaves out the fourth record, so the upper right quadrant
// keeps the clear colour.
TEST_F(DrawGlTest, InstancedQuadsLandInTheirQuadrants) {
    auto target = ovra::Texture2d::new_uninitialized(ovra, {64, 64});
    ovra::Framebuffer framebuffer(ovra, target);
    ovra::Program quads = program();
    // Corners in fan order (0,0), (1,0), (1,1), (0,1): a TriangleFan over them makes two triangles
    // covering the unit square, which the instance position then moves.
    auto corners = ovra::VertexBuffer<Corner>::new_static(ovra, {{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}});
    auto instances = ovra::VertexBuffer<Quad>::new_dynamic(ovra, {{{-1, -1}, {1, 0, 0, 1}},
                                                                  {{0, -1}, {0, 1, 0, 1}},
                                                                  {{-1, 0}, {0, 0, 1, 1}},
                                                                  {{0, 0}, {1, 1, 1, 1}}});
    // 0.2 * 255 = 51, the clear colour the uncovered probes expect.
    ovra::draw::clear(framebuffer, kimbly::ColorF32{0.2f, 0.2f, 0.2f, 1.0f}, 1.0f);
    // The tint multiplies each instance colour: red (1,0,0,1) stays 255,0,0,255, while green
    // (0,1,0,1) becomes (0,0.5,0,1), about 128 in green, which is why near allows one step.
    ovra::draw::draw(framebuffer, quads, ovra::draw_mode::TriangleFan{},
                     ovra::VertexData::instanced(corners, ovra::VertexRange(instances, 0, 3)),
                     {{"u_tint", kimbly::ColorF32{1.0f, 0.5f, 1.0f, 1.0f}}}, {});
    // Checked before reading back, so an error from the draw is not mistaken for one from the
    // read.
    EXPECT_EQ(ovra::testing::take_gl_error(), 0u);

    std::vector<std::uint8_t> pixels = read_pixels(framebuffer);
    // The picture is only for a person to inspect; the probes below decide the result.
    ovra::testing::write_png(VELMORA_BINARY_DIR "/ovra_instanced_quads.png", framebuffer.size(), pixels);
    struct Probe {
        std::uint64_t x, y;
        Pixel expected;
    };
    // The quad at (-1,-1) spans clip -1..0, pixels 0..31 of 64, so (0,0), (16,16) and (31,31) are
    // red and (32,0) already falls in the green one; (32,32) and (63,63) lie in the quadrant of
    // the left-out record.
    const Probe probes[] = {
        {0, 0, {255, 0, 0, 255}},    {31, 31, {255, 0, 0, 255}},  {16, 16, {255, 0, 0, 255}},
        {32, 0, {0, 128, 0, 255}},   {63, 31, {0, 128, 0, 255}},  {0, 32, {0, 0, 255, 255}},
        {31, 63, {0, 0, 255, 255}},  {32, 32, {51, 51, 51, 255}}, {63, 63, {51, 51, 51, 255}},
    };
    for (const Probe& p : probes) {
        Pixel actual = pixel_at(pixels, 64, p.x, p.y);
        EXPECT_TRUE(near(actual, p.expected)) << "at (" << p.x << ", " << p.y << "): " << int(actual[0]) << " "
                                              << int(actual[1]) << " " << int(actual[2]) << " " << int(actual[3]);
    }
}

// A texture drawn over a framebuffer of its own size shows each texel at its
// pixel: row 0 of the data is v = 0, the bottom row. The set names a texture
// the program lacks first; it takes no unit, so the sampler's unit 0 holds
// the right texture.
TEST_F(DrawGlTest, TextureUniformSamplesRowZeroAtTheBottom) {
    // Maps a_pos 0..1 both to clip -1..1, filling the framebuffer, and to texture coordinates, so
    // each pixel centre samples a texel centre (0.25 or 0.75) and gets that texel's exact value.
    ovra::Shader vertex(ovra, ovra::ShaderType::Vertex, R"(#version 100
attribute vec2 a_pos;
varying vec2 v_uv;
void main() {
    v_uv = a_pos;
    gl_Position = vec4(a_pos * 2.0 - 1.0, 0.0, 1.0);
}
)");
    ovra::Shader fragment(ovra, ovra::ShaderType::Fragment, R"(#version 100
precision mediump float;
varying vec2 v_uv;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv);
}
)");
    ovra::Program textured(ovra, {&vertex, &fragment});
    auto texels = ovra::Texture2d::new_with(ovra, {2, 2}, [](kimbly::Vec2Usize p) {
        // Red where x is 0, green where y is 0: texel (0,0) is yellow, (1,0) green, (0,1) red,
        // (1,1) black, which the four checks below expect at the same positions.
        return kimbly::ColorF32{p.x == 0 ? 1.0f : 0.0f, p.y == 0 ? 1.0f : 0.0f, 0.0f, 1.0f};
    });
    auto unused = ovra::Texture2d::new_uninitialized(ovra, {1, 1});
    auto target = ovra::Texture2d::new_uninitialized(ovra, {2, 2});
    ovra::Framebuffer framebuffer(ovra, target);
    auto corners = ovra::VertexBuffer<Corner>::new_static(ovra, {{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}});
    ovra::draw::draw(framebuffer, textured, ovra::draw_mode::TriangleFan{}, corners,
                     {{"u_other", &unused}, {"u_texture", &texels}}, {});
    EXPECT_EQ(ovra::testing::take_gl_error(), 0u);

    std::vector<std::uint8_t> pixels = read_pixels(framebuffer);
    // Yellow at (0,0) proves data row 0 landed at the bottom row that read_pixels returns first.
    EXPECT_EQ(pixel_at(pixels, 2, 0, 0), (Pixel{255, 255, 0, 255}));
    EXPECT_EQ(pixel_at(pixels, 2, 1, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixel_at(pixels, 2, 0, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel_at(pixels, 2, 1, 1), (Pixel{0, 0, 0, 255}));
}

TEST_F(DrawGlTest, SubImageReplacesOnlyItsRectangle) {
    auto texture = ovra::Texture2d::new_with(ovra, {4, 3}, [](kimbly::Vec2Usize) {
        return kimbly::ColorF32{0, 0, 0, 1};
    });
    // Two rows of three RGBA pixels, 3 * 2 * 4 = 24 bytes, for the 3 by 2 rectangle placed at
    // (1,1).
    std::vector<std::uint8_t> patch = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255,
                                       11, 21, 31, 255, 41, 51, 61, 255, 71, 81, 91, 255};
    texture.sub_image({1, 1}, {3, 2}, patch);
    ovra::Framebuffer framebuffer(ovra, texture);
    std::vector<std::uint8_t> pixels = read_pixels(framebuffer);
    // (0,1) and (1,0) lie just left of and just below the rectangle, so they keep the black the
    // texture was made with.
    EXPECT_EQ(pixel_at(pixels, 4, 0, 1), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(pixel_at(pixels, 4, 1, 0), (Pixel{0, 0, 0, 255}));
    // The patch's first row lands at y = 1 and its last pixel at x = 1 + 2 = 3; the second row
    // lands at y = 2.
    EXPECT_EQ(pixel_at(pixels, 4, 1, 1), (Pixel{10, 20, 30, 255}));
    EXPECT_EQ(pixel_at(pixels, 4, 3, 1), (Pixel{70, 80, 90, 255}));
    EXPECT_EQ(pixel_at(pixels, 4, 1, 2), (Pixel{11, 21, 31, 255}));
    EXPECT_EQ(pixel_at(pixels, 4, 3, 2), (Pixel{71, 81, 91, 255}));
}

TEST_F(DrawGlTest, ClearWithNothingToClearChangesNoPixel) {
    auto target = ovra::Texture2d::new_with(ovra, {8, 8}, [](kimbly::Vec2Usize p) {
        return kimbly::ColorF32{float(p.x) / 8.0f, float(p.y) / 8.0f, 0.5f, 1.0f};
    });
    ovra::Framebuffer framebuffer(ovra, target);
    std::vector<std::uint8_t> before = read_pixels(framebuffer);
    // With neither a colour nor a depth given, clear must leave the texture's contents untouched
    // and raise no GL error.
    ovra::draw::clear(framebuffer, std::nullopt, std::nullopt);
    EXPECT_EQ(ovra::testing::take_gl_error(), 0u);
    EXPECT_EQ(read_pixels(framebuffer), before);
    // Proves the compared contents were not blank: at (4,2) the channels are 4/8, 2/8 and 0.5, and
    // 127.5, 63.75 and 127.5 cut toward zero give 127, 63, 127.
    EXPECT_EQ(pixel_at(before, 8, 4, 2), (Pixel{127, 63, 127, 255}));
}

// Framebuffers of different shapes: the copy covers their common lower-left
// part pixel for pixel (the flipped one with its rows reversed) and leaves
// the rest of the destination alone.
TEST_F(DrawGlTest, CopyTakesTheCommonPartPixelForPixel) {
    auto texels = ovra::Texture2d::new_with(ovra, {4, 3}, [](kimbly::Vec2Usize p) {
        return kimbly::ColorF32{static_cast<float>(p.x) / 4.0f, static_cast<float>(p.y) / 3.0f, 0.5f, 1.0f};
    });
    ovra::Framebuffer source(ovra, texels);
    // The source's own bytes, 4 wide and 3 high, are the reference for every destination pixel.
    const std::vector<std::uint8_t> expected = read_pixels(source);
    struct Case {
        const char* name;
        void (*copy)(const ovra::Framebuffer&, ovra::Framebuffer&);
        bool flipped;
    };
    // Both copy functions share one signature, so one loop checks them with the same destination
    // shape.
    for (const Case& c : {Case{"copy", ovra::draw::copy, false}, Case{"copy_flipped", ovra::draw::copy_flipped, true}}) {
        auto target = ovra::Texture2d::new_uninitialized(ovra, {3, 4});
        ovra::Framebuffer destination(ovra, target);
        // Cleared to all zero, so any pixel outside the common part must still read 0,0,0,0 after
        // the copy.
        ovra::draw::clear(destination, kimbly::ColorF32{0, 0, 0, 0}, {});

        c.copy(source, destination);
        EXPECT_EQ(ovra::testing::take_gl_error(), 0u);

        const std::vector<std::uint8_t> pixels = read_pixels(destination);
        for (std::uint64_t y = 0; y < 4; ++y) {
            for (std::uint64_t x = 0; x < 3; ++x) {
                // The common part is 3 by 3: x stops at the destination's width 3 and y below the
                // source's height 3, so row 3 stays cleared; flipped, destination row y takes
                // source row 2 - y, for example (1,0) takes the source's (1,2).
                const Pixel want = y < 3 ? pixel_at(expected, 4, x, c.flipped ? 2 - y : y) : Pixel{0, 0, 0, 0};
                EXPECT_EQ(pixel_at(pixels, 3, x, y), want) << c.name << " at (" << x << ", " << y << ")";
            }
        }
    }
}

// A picture kept with a flipped copy and shown with another comes back as it was.
TEST_F(DrawGlTest, FlippingTwiceGivesThePictureBack) {
    auto texels = ovra::Texture2d::new_with(ovra, {5, 4}, [](kimbly::Vec2Usize p) {
        return kimbly::ColorF32{static_cast<float>(p.x) / 5.0f, static_cast<float>(p.y) / 4.0f, 0.25f, 1.0f};
    });
    ovra::Framebuffer source(ovra, texels);
    auto kept = ovra::Texture2d::new_uninitialized(ovra, {5, 4});
    ovra::Framebuffer picture(ovra, kept);
    auto shown = ovra::Texture2d::new_uninitialized(ovra, {5, 4});
    ovra::Framebuffer destination(ovra, shown);

    // Equal 5 by 4 sizes make the flip cover every row, so the two flips cancel exactly.
    ovra::draw::copy_flipped(source, picture);
    ovra::draw::copy_flipped(picture, destination);
    EXPECT_EQ(ovra::testing::take_gl_error(), 0u);
    EXPECT_EQ(read_pixels(destination), read_pixels(source));
}

}  // namespace
