/*
 * Shared ground for the GL tests: SetUp prepares what a renderer needs, make() builds one, and
 * render() turns a text and a time into a Picture of plain floats. Targets holds the two textures
 * that the renderer writes to, and halves() decodes what is read back from them. Environment and
 * lighting are built once per test and given to the renderers made in it.
 */
#pragma once
// A headless GL context with the generated asset root, a small sky environment, the area lighting and
// helpers that render a text and read both targets back as floats.
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <vector>

#include "common/headless_gl_test.h"
#include "common/source_paths.h"
#include "core/half_float.h"
#include "gpu/resources.h"
#include "kelvo/liquid_text/extruded_glyph_renderer.h"
#include "kelvo/text/area_lights.h"

namespace kelvo::liquid_text::testing {

namespace gpu = corvanta::gpu;

struct Targets {
    gpu::Texture colour, velocity;
    static Targets make(std::uint32_t w, std::uint32_t h) {
        auto c = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rgba16F, "test::colour");
        auto v = gpu::Texture::create_2d(w, h, gpu::TextureFormat::Rg16F, "test::velocity");
        EXPECT_TRUE(c && v);
        return {std::move(*c), std::move(*v)};
    }
};

// Pixels are stored row by row without padding, and the accessors do no bounds check. In a picture
// 256 wide, a(200, 5) reads float (5 * 256 + 200) * 4 + 3 = 5923.
struct Picture {
    int w = 0, h = 0;
    std::vector<float> rgba;      // premultiplied, linear
    std::vector<float> velocity;  // two per pixel
    float a(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3]; }
    const float* px(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
    const float* vel(int x, int y) const { return &velocity[(static_cast<std::size_t>(y) * w + x) * 2]; }
};

// Joins byte pairs with the low byte first: 00 3C becomes 0x3C00, which is 1.0. An odd byte at the
// end is ignored.
inline std::vector<float> halves(const std::vector<std::uint8_t>& bytes) {
    std::vector<float> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = corvanta::half_to_float(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return out;
}

class RendererTest : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        // Has to be set before a renderer is created, because creation looks up fonts and matcaps
        // below this directory.
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
        kelvo::environment::SkySettings sky;
        sky.resolution = 16;
        auto env = kelvo::environment::build_sky_environment(sky);
        ASSERT_TRUE(env) << env.error().message;
        environment_ = *env;
        // The four area lights stay disabled, so they add nothing to the pictures.
        std::array<kelvo::text::AreaLight, 4> lights{};
        auto lighting = AreaLighting::create(lights);
        ASSERT_TRUE(lighting) << lighting.error().message;
        lighting_ = *lighting;
    }
    // The variable belongs to the whole process and would otherwise carry over into later tests.
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }

    // A failed creation is recorded here and returned as null, so callers assert the pointer
    // before they use it.
    std::unique_ptr<ExtrudedGlyphRenderer> make(std::uint32_t w = 256, std::uint32_t h = 128) {
        auto r = ExtrudedGlyphRenderer::create(gpu::TextureFormat::Rgba16F, w, h, 0.54f, -18.0f, environment_, lighting_);
        EXPECT_TRUE(r) << r.error().message;
        return r ? std::move(*r) : nullptr;
    }

    // Draws one frame into new textures, so no pixels carry over between calls. The renderer does
    // keep its layout state, which makes successive calls successive frames: a transition needs
    // one call to notice the change and a later one to show it. prepare() must come before
    // encode(), with the same text.
    Picture render(ExtrudedGlyphRenderer& r, std::string_view text, float time, std::uint32_t w = 256, std::uint32_t h = 128) {
        auto t = Targets::make(w, h);
        r.prepare(w, h, text, time);
        auto s = r.encode(t.colour, t.velocity, text);
        EXPECT_TRUE(s) << s.error().message;
        Picture p{static_cast<int>(w), static_cast<int>(h), halves(gpu::read_texture(t.colour).value()),
                  halves(gpu::read_texture(t.velocity).value())};
        return p;
    }

    kelvo::environment::EnvironmentMap environment_;
    AreaLighting lighting_;
};

}  // namespace kelvo::liquid_text::testing
