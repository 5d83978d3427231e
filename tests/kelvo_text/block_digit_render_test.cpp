/*
 * Draws glyph meshes into small offscreen textures and judges them by the pixels read back. Two
 * tests send the text 123.4, once as block digits and once as FreeType glyphs, through
 * draw_readout, which sets the glyphs in a row, tilts and lights them, blooms the result and
 * checks coverage, centring and empty corners. A third test draws the block digits one by one,
 * flat and unlit, and samples chosen points that must be inked or clear. The pictures are also
 * written out as PNGs for a person to look at.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/headless_gl_test.h"
#include "common/review_png.h"
#include "gpu/binding.h"
#include "gpu/context.h"
#include "kelvo/text_gl/bloom.h"
#include "kelvo/text_gl/glyph_gpu_mesh.h"

namespace kelvo::text {
namespace {

namespace gpu = corvanta::gpu;

// The yaw and pitch are pure rotations, so the same matrices serve positions and normals. There is
// no perspective: w stays 1, and a larger z gives a smaller depth, so GL_LESS keeps the nearer
// surface. Multiplying y by the aspect keeps the em square: at scale 0.48 on 320 x 120, one em is
// 0.48 * 160 = 76.8 pixels across and 0.48 * 2.667 * 60 = 76.8 pixels up.
constexpr const char* kVertex = R"(#version 450
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 0) uniform vec4 u_place;  // x offset (em), centre x, scale, aspect
layout(location = 1) uniform float u_lift;  // em, brings the ink's middle to the centre
out vec3 v_normal;
void main() {
    const float ry = 0.35, rx = 0.2;
    vec3 p = a_position + vec3(u_place.x - u_place.y, u_lift, 0.0);
    mat3 yaw = mat3(cos(ry), 0.0, -sin(ry), 0.0, 1.0, 0.0, sin(ry), 0.0, cos(ry));
    mat3 pitch = mat3(1.0, 0.0, 0.0, 0.0, cos(rx), sin(rx), 0.0, -sin(rx), cos(rx));
    vec3 w = pitch * yaw * p;
    v_normal = pitch * yaw * a_normal;
    gl_Position = vec4(w.x * u_place.z, w.y * u_place.z * u_place.w, 0.5 - 0.2 * w.z, 1.0);
}
)";

// A surface turned away from the light still gets 0.2 of the colour, so it stays visible in the
// picture. Alpha is 1 wherever a glyph lands, and the ink count in draw_readout relies on that.
constexpr const char* kFragment = R"(#version 450
in vec3 v_normal;
layout(location = 0) out vec4 o_color;
void main() {
    vec3 l = normalize(vec3(0.4, 0.6, 1.0));
    float d = max(dot(normalize(v_normal), l), 0.0);
    o_color = vec4(vec3(0.95, 0.8, 0.35) * (0.2 + 0.8 * d), 1.0);
}
)";

// Glyph meshes drawn with plain diffuse light and bloomed: a look at the meshes as a person sees them.
void draw_readout(const std::map<char, GlyphMesh>* set, float lift, const char* picture) {
    constexpr std::uint32_t W = 320, H = 120;
    auto program = gpu::Program::graphics("test::digits", kVertex, kFragment);
    // A failed ASSERT returns from this function but not from the calling test, so the font test
    // still releases its face and library afterwards.
    ASSERT_TRUE(program) << program.error().message;
    auto bloom = LiquidTextBloom::create(gpu::TextureFormat::Rgba8, W, H);
    ASSERT_TRUE(bloom);
    auto depth = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Depth32F, "test::depth");
    // The glyphs are drawn straight into the bloom's own silhouette texture, which encode then
    // takes as its source, so no copy is needed in between.
    const gpu::Texture* colours[] = {&bloom->silhouette()};
    auto scene = gpu::Framebuffer::create_targets(colours, &*depth, "test::scene");
    ASSERT_TRUE(scene) << scene.error().message;
    auto out = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba8, "test::out");
    auto out_fb = gpu::Framebuffer::create(*out);

    const std::string text = "123.4";
    float run = 0;
    // The whole width is needed before the first glyph is placed, because each one is shifted left
    // by half of it. map::at throws if the set lacks a character of the text.
    for (char c : text) run += set->at(c).advance;
    scene->bind();
    const float clear[4] = {0, 0, 0, 0};
    const float far = 1.0f;
    glClearNamedFramebufferfv(scene->id(), GL_COLOR, 0, clear);
    glClearNamedFramebufferfv(scene->id(), GL_DEPTH, 0, &far);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // With back faces culled, a triangle wound the wrong way disappears and leaves a gap in the
    // picture.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    program->use();
    auto vao = gpu::VertexArray::create("test::digits");
    ASSERT_TRUE(vao);
    vao->attribute(0, 0, 3, 0);
    // The normal starts 12 bytes in, right after the three floats of the position.
    vao->attribute(1, 0, 3, 12);
    float x = 0;
    for (char c : text) {
        const auto& m = set->at(c);
        // One vertex array serves all glyphs: the attribute layout stays and the two buffers are
        // swapped before each draw.
        vao->buffer(0, m.vertex_buffer, sizeof(GlyphVertex));
        glVertexArrayElementBuffer(vao->id(), m.index_buffer.id());
        vao->bind();
        // Each glyph's origin lands at x - run / 2. With block digit advances of 0.7544, 0.92 and
        // 0.28, run is 3.7944, so the 1 starts at -1.8972 and the point at 2.5944 - 1.8972 =
        // 0.6972.
        glProgramUniform4f(program->id(), 0, x, run / 2, 0.48f, float(W) / H);
        glProgramUniform1f(program->id(), 1, lift);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m.index_count), GL_UNSIGNED_INT, nullptr);
        x += m.advance;
    }
    // Depth testing and culling are context state that would otherwise still be on while encode
    // runs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    BloomParams p;
    p.radius_px = 3.0f;
    p.glow_intensity = 1.2f;
    p.glow_tint[0] = 1.0f, p.glow_tint[1] = 0.6f, p.glow_tint[2] = 0.2f;
    p.horizontal_stretch = 1.8f;
    ASSERT_TRUE(bloom->encode(bloom->silhouette(), *out_fb, p));
    const auto pixels = gpu::read_texture(*out).value();
    corvanta::testing::write_review_png(picture, pixels, W, H);

    // Ink is counted in the silhouette and not in the output, where the glow would widen the
    // shapes.
    const auto silhouette = gpu::read_texture(bloom->silhouette()).value();
    std::size_t ink = 0;
    double sum_x = 0;
    for (std::uint32_t y = 0; y < H; ++y) {
        for (std::uint32_t px = 0; px < W; ++px) {
            if (silhouette[(y * W + px) * 4 + 3] > 128) ++ink, sum_x += px;
        }
    }
    // The corners are read from the bloomed output, so neither a glyph nor its glow may reach
    // them.
    for (auto [cx, cy] : {std::pair{0u, 0u}, std::pair{W - 1, 0u}, std::pair{0u, H - 1}, std::pair{W - 1, H - 1}}) {
        EXPECT_EQ(pixels[(cy * W + cx) * 4 + 3], 0) << cx << "," << cy;
    }
    // Of the 38400 pixels, between 3840 and 23040 must be ink, which rules out an empty picture
    // and a filled one. With no ink the mean below is 0 / 0, a NaN, and EXPECT_NEAR fails on it as
    // well.
    const double coverage = double(ink) / (W * H);
    EXPECT_GT(coverage, 0.10);
    EXPECT_LT(coverage, 0.60);
    EXPECT_NEAR(sum_x / ink, W / 2.0, 12.0);
}

class KelvoReadoutRender : public corvanta::testing::HeadlessGlTest {
protected:
};

TEST_F(KelvoReadoutRender, BlockDigitsDrawCentredWithClearCorners) {
    auto set = build_block_digit_meshes(0.54f);
    ASSERT_TRUE(set) << set.error().message;
    draw_readout(&*set, 0.0f, "block_digits_123_4.png");
}

// Font glyphs stand on a baseline at y = 0, unlike the block digits, which are centred on it. The
// lift of -0.36 em makes up for that: a digit 0.72 em tall then spans -0.36 to 0.36.
TEST_F(KelvoReadoutRender, FontGlyphsDrawCentredWithClearCorners) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    // GTEST_SKIP returns at once, so the library has to be released before it.
    if (FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &face) != 0) {
        FT_Done_FreeType(library);
        GTEST_SKIP() << "DejaVu Sans Bold is not installed";
    }
    std::map<char, GlyphMesh> set;
    for (char c : std::string("123.4")) {
        auto m = build_glyph_gpu_mesh(face, static_cast<char32_t>(c), 0.3f, 0.0f, 64);
        ASSERT_TRUE(m) << m.error().message;
        set.emplace(c, std::move(*m));
    }
    draw_readout(&set, -0.36f, "font_glyphs_123_4.png");
    // The face belongs to the library and must be released first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// Each block digit seen straight on, in em (x right from the glyph's origin, y up): points well
// inside its strokes must be inked and points in its counters and open sides must stay clear.
// A digit drawn from another digit's outline, or not at all, fails here.
TEST_F(KelvoReadoutRender, EveryBlockDigitDrawsItsOwnShape) {
    struct Probe {
        char digit;
        std::vector<std::pair<float, float>> ink, clear;
    };
    // The points are chosen so that digits give each other away: (0.42, 0) must be clear in 0 but
    // inked in 8, so a 0 drawn in place of an 8 fails.
    const Probe probes[] = {
        {'0', {{0.1f, 0.0f}, {0.72f, 0.0f}, {0.42f, 0.4f}, {0.42f, -0.4f}}, {{0.42f, 0.0f}}},
        {'1', {{0.51f, 0.0f}, {0.3f, -0.42f}, {0.66f, -0.42f}}, {{0.1f, 0.0f}, {0.74f, 0.3f}}},
        {'2', {{0.42f, 0.42f}, {0.42f, -0.42f}, {0.75f, 0.25f}}, {{0.1f, 0.1f}, {0.75f, -0.2f}}},
        {'3', {{0.4f, 0.43f}, {0.4f, -0.41f}, {0.4f, 0.02f}, {0.74f, 0.25f}, {0.74f, -0.25f}}, {{0.12f, 0.2f}, {0.12f, -0.2f}}},
        {'4', {{0.66f, 0.0f}, {0.3f, -0.03f}, {0.2f, 0.35f}}, {{0.4f, 0.35f}, {0.3f, -0.35f}}},
        {'5', {{0.45f, 0.4f}, {0.12f, 0.15f}, {0.4f, -0.43f}, {0.74f, -0.2f}}, {{0.6f, 0.18f}, {0.3f, -0.22f}}},
        {'6', {{0.1f, 0.0f}, {0.45f, -0.45f}, {0.5f, 0.37f}, {0.75f, -0.2f}}, {{0.43f, -0.25f}, {0.6f, 0.15f}}},
        {'7', {{0.42f, 0.41f}, {0.59f, 0.0f}}, {{0.15f, 0.0f}, {0.8f, -0.3f}}},
        {'8', {{0.1f, 0.0f}, {0.72f, 0.0f}, {0.42f, 0.45f}, {0.42f, 0.0f}}, {{0.42f, 0.26f}, {0.42f, -0.26f}}},
        {'9', {{0.74f, 0.0f}, {0.42f, 0.44f}, {0.42f, -0.4f}, {0.1f, 0.2f}}, {{0.42f, 0.25f}, {0.3f, -0.18f}, {0.08f, -0.2f}}},
    };
    // 200 pixels to the em over x -0.1..1.0 and y -0.6..0.6.
    constexpr float kScale = 200.0f, kLeft = -0.1f, kBottom = -0.6f;
    // The size follows from the view: 1.1 em * 200 = 220 columns and 1.2 em * 200 = 240 rows. The
    // shader below repeats the same bounds as literals, so the two must change together.
    constexpr std::uint32_t W = 220, H = 240;
    // Dropping z flattens front, back and sides onto one plane, so the picture is the glyph's
    // outline seen straight on.
    constexpr const char* kFlatVertex = R"(#version 450
layout(location = 0) in vec3 a_position;
void main() {
    gl_Position = vec4((a_position.x + 0.1) / 1.1 * 2.0 - 1.0, (a_position.y + 0.6) / 1.2 * 2.0 - 1.0, 0.0, 1.0);
}
)";
    constexpr const char* kInk = R"(#version 450
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(0.9, 0.45, 0.1, 1.0); }
)";
    auto set = build_block_digit_meshes(0.54f);
    ASSERT_TRUE(set) << set.error().message;
    auto program = gpu::Program::graphics("test::flat_digits", kFlatVertex, kInk);
    ASSERT_TRUE(program) << program.error().message;
    auto target = gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba8, "test::flat_digits");
    ASSERT_TRUE(target);
    auto fb = gpu::Framebuffer::create(*target);
    ASSERT_TRUE(fb);
    auto vao = gpu::VertexArray::create("test::flat_digits");
    ASSERT_TRUE(vao);
    vao->attribute(0, 0, 3, 0);
    // Everything lies at one depth and either winding may face the viewer, so no test or culling
    // may discard a triangle here.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::string(1, p.digit));
        // Checked before at() so that a missing digit is a test failure and not an exception.
        ASSERT_TRUE(set->count(p.digit));
        const auto& m = set->at(p.digit);
        fb->bind();
        const float clear[4] = {0, 0, 0, 0};
        // The target is shared by all digits, so ink of the previous one must go before the next
        // is sampled.
        glClearNamedFramebufferfv(fb->id(), GL_COLOR, 0, clear);
        program->use();
        vao->buffer(0, m.vertex_buffer, sizeof(GlyphVertex));
        glVertexArrayElementBuffer(vao->id(), m.index_buffer.id());
        vao->bind();
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m.index_count), GL_UNSIGNED_INT, nullptr);
        const auto px = gpu::read_texture(*target).value();
        // Rows come back top first; y grows upwards in em.
        auto inked = [&](std::pair<float, float> at) {
            // The point (0.42, 0.4) falls at about column 0.52 * 200 = 104 and row 240 - 1.0 * 200
            // = 40. Probes must lie strictly inside the view, as the index is not checked: y =
            // -0.6 would give row 240, one past the last.
            const auto x = static_cast<std::uint32_t>((at.first - kLeft) * kScale);
            const auto y = static_cast<std::uint32_t>(H - (at.second - kBottom) * kScale);
            return px[(y * W + x) * 4 + 3] > 128;
        };
        for (auto at : p.ink) EXPECT_TRUE(inked(at)) << "ink at " << at.first << "," << at.second;
        for (auto at : p.clear) EXPECT_FALSE(inked(at)) << "clear at " << at.first << "," << at.second;
        corvanta::testing::write_review_png(std::string("block_digit_") + p.digit + ".png", px, W, H);
    }
}

}  // namespace
}  // namespace kelvo::text
