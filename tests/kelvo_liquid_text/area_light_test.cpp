// A glossy plane (the front of the box primitive, facing the camera) lit by one rectangular area
// light and nothing else that changes: the difference to the same picture without the light is the
// light's own highlight, read back from the pixels.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "common/review_png.h"
#include "kelvo/liquid_text/area_lighting.h"
#include "kelvo/liquid_text/ltc_tables.h"
#include "renderer_fixture.h"

namespace kelvo::liquid_text::testing {
namespace {

constexpr int kSize = 192;

struct Highlight {
    std::vector<float> added;  // luminance the light adds, per pixel
    float peak = 0;
    int peak_x = 0, peak_y = 0;
    int lit = 0;  // pixels at half the peak or more
};

class AreaLight : public RendererTest {
protected:
    // The box seen face on (no tilt, so the camera's mirror direction is the face's normal), with the directional lights and the ambient off.
    Picture picture(const std::array<kelvo::text::AreaLight, 4>& lights, float roughness, float metallic = 1.0f,
                    std::array<float, 3> film = {0, 0, 0}) {
        auto bundle = AreaLighting::create(lights);
        EXPECT_TRUE(bundle) << bundle.error().message;
        auto r = ExtrudedGlyphRenderer::create(gpu::TextureFormat::Rgba16F, kSize, kSize, 0.54f, 0.0f, environment_, *bundle);
        EXPECT_TRUE(r) << r.error().message;
        (*r)->set_mode(ExtrudedTextMode::Box);
        for (auto& l : (*r)->settings.lights) l = {0, 0, 0, 0};
        (*r)->settings.lights[0] = {0, 0, 1, 0};
        (*r)->settings.lights[2] = {0, 0, 1, 0};
        (*r)->settings.lights[4] = {0, 0, 1, 0};
        (*r)->settings.material.scalars[0] = metallic;
        (*r)->settings.material.scalars[1] = roughness;
        for (int i = 0; i < 3; ++i) (*r)->settings.material.iridescence[i] = film[static_cast<std::size_t>(i)];
        return render(**r, "0", 0.0f, kSize, kSize);
    }

    static kelvo::text::AreaLight softbox(float x, float y, bool facing_plane, bool two_sided = false) {
        kelvo::text::AreaLight l;
        l.position[0] = x, l.position[1] = y, l.position[2] = 1.5f;
        l.up[1] = facing_plane ? -1.0f : 1.0f;  // right x up points at the plane (-z) or away from it
        l.half_width = l.half_height = 0.08f;
        l.color[0] = l.color[1] = l.color[2] = 40.0f;
        l.two_sided = two_sided;
        l.enabled = true;
        return l;
    }

    Highlight highlight(const kelvo::text::AreaLight& light, float roughness, const char* png = nullptr) {
        const std::array<kelvo::text::AreaLight, 4> none{};
        std::array<kelvo::text::AreaLight, 4> one{};
        one[1] = light;  // any slot lights
        const auto dark = picture(none, roughness);
        const auto lit = picture(one, roughness);
        Highlight h;
        h.added.resize(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float* a = lit.px(x, y);
                const float* b = dark.px(x, y);
                const float d = 0.2126f * (a[0] - b[0]) + 0.7152f * (a[1] - b[1]) + 0.0722f * (a[2] - b[2]);
                EXPECT_FALSE(std::isnan(d));
                h.added[y * kSize + x] = d;
                if (d > h.peak) h.peak = d, h.peak_x = x, h.peak_y = y;
            }
        for (float d : h.added) h.lit += d >= 0.5f * h.peak && h.peak > 0 ? 1 : 0;
        if (png) {
            // Over black, gamma-encoded for the eye.
            if (const auto path = corvanta::testing::review_png_path(png)) {
                std::vector<std::uint8_t> rgba(kSize * kSize * 4);
                for (int i = 0; i < kSize * kSize; ++i) {
                    for (int c = 0; c < 3; ++c) {
                        const float v = std::clamp(lit.rgba[i * 4 + c], 0.0f, 1.0f);
                        rgba[i * 4 + c] = static_cast<std::uint8_t>(std::lround(std::pow(v, 1 / 2.2f) * 255));
                    }
                    rgba[i * 4 + 3] = 255;
                }
                corvanta::testing::write_premultiplied_png(*path, rgba, kSize, kSize);
            }
        }
        return h;
    }
};

TEST_F(AreaLight, AGlossyPlaneShowsTheLightsHighlightWhereItMirrorsIt) {
    const auto left = highlight(softbox(-0.12f, 0.0f, true), 0.15f, "area_light_left.png");
    const auto right = highlight(softbox(0.12f, 0.0f, true), 0.15f, "area_light_right.png");
    for (const auto* h : {&left, &right}) {
        EXPECT_GT(h->peak, 0.5f);
        EXPECT_GT(h->lit, 4);                   // a patch, not a speck
        EXPECT_LT(h->lit, kSize * kSize / 20);  // and not the whole plane
        EXPECT_NEAR(h->peak_y, kSize / 2, 3);   // level with the light, the picture's middle
    }
    // Straight in front of the light: 96 pixels per world unit across a square target.
    EXPECT_NEAR(left.peak_x, kSize / 2 - 0.12 * kSize / 2, 3);
    EXPECT_NEAR(right.peak_x, kSize / 2 + 0.12 * kSize / 2, 3);

    // A rougher plane spreads the same light wider and dimmer.
    const auto rough = highlight(softbox(-0.12f, 0.0f, true), 0.55f, "area_light_rough.png");
    EXPECT_LT(rough.peak, 0.7f * left.peak);
    EXPECT_GT(rough.lit, 2 * left.lit);
}

TEST_F(AreaLight, OneSidedLightsShineOnlyFromTheirFront) {
    const auto away = highlight(softbox(-0.12f, 0.0f, false), 0.15f);
    EXPECT_LT(away.peak, 1e-3f);
    const auto both = highlight(softbox(-0.12f, 0.0f, false, true), 0.15f);
    EXPECT_GT(both.peak, 0.5f);
}

// Thin-film iridescence tints what a white metal reflects, and the tint follows the film's thickness.
TEST_F(AreaLight, IridescenceTintsTheReflectionByFilmThickness) {
    std::array<kelvo::text::AreaLight, 4> one{};
    one[0] = softbox(0.0f, 0.0f, true);
    one[0].half_width = one[0].half_height = 0.6f;  // a wide softbox: the whole face reflects it
    const auto mean_rgb = [](const Picture& p) {
        std::array<double, 3> sum{};
        int n = 0;
        for (int y = kSize / 2 - 8; y < kSize / 2 + 8; ++y)
            for (int x = kSize / 2 - 8; x < kSize / 2 + 8; ++x, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += p.px(x, y)[c];
        for (auto& v : sum) v /= n;
        return sum;
    };
    const auto plain = mean_rgb(picture(one, 0.2f, 1.0f, {0, 250, 1.45f}));
    const auto thin = mean_rgb(picture(one, 0.2f, 1.0f, {0.9f, 250, 1.45f}));
    const auto thick = mean_rgb(picture(one, 0.2f, 1.0f, {0.9f, 450, 1.45f}));
    ASSERT_GT(plain[1], 0.05);
    const auto tint = [](const std::array<double, 3>& c) { return std::array<double, 2>{c[0] / c[1], c[2] / c[1]}; };
    const auto p = tint(plain), a = tint(thin), b = tint(thick);
    EXPECT_GT(std::abs(a[0] - p[0]) + std::abs(a[1] - p[1]), 0.1);  // the film colours it
    EXPECT_GT(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]), 0.1);  // and another thickness otherwise
}

TEST(AreaLightTables, TheFitMatchesTheGgxLobeItWasMadeFrom) {
    struct Case {
        const float* table;
        int x, y;
        std::array<float, 4> want;
        float tolerance;
    };
    // Normal view: the identity with the lobe's width in the last term; a mid entry; the lobe's
    // energy and Schlick share at both ends; the sphere factor overhead and below the horizon.
    const Case cases[] = {
        {kLtc1Data, 0, 0, {1, 0, 0, 2e-05f}, 1e-6f},
        {kLtc1Data, 1, 0, {1, 0, 0, 0.000503905f}, 1e-5f},
        {kLtc1Data, 32, 32, {0.626092f, -0.219644f, 0.531595f, 0.312202f}, 0.01f},
        {kLtc2Data, 0, 0, {1, 0, 0, 0}, 1e-4f},
        {kLtc2Data, 63, 0, {0.306974f, 3.39596e-05f, 0, 1}, 0.005f},
        {kLtc2Data, 0, 63, {0.999804f, 0.995833f, 0, 0}, 0.005f},
    };
    for (const auto& c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.table[(c.y * 64 + c.x) * 4 + i], c.want[i], c.tolerance) << c.x << "," << c.y << " [" << i << "]";
    for (const float* t : {kLtc1Data, kLtc2Data})
        for (int i = 0; i < 64 * 64 * 4; ++i) {
            ASSERT_TRUE(std::isfinite(t[i])) << i;
            ASSERT_LT(std::abs(t[i]), 1.66f) << i;
        }
}

}  // namespace
}  // namespace kelvo::liquid_text::testing
