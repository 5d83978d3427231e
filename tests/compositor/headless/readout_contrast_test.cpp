// The GPU readouts stay legible on any footage: drawn by the export's renderer at a 1080p export's
// default size and composited over black, a mid grey and a bright scene, the pale digits of the
// voxel-luxe, retro-pixel and heads-up looks stand out from the pixels just around them.
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

#include "common/review_png.h"
#include "common/source_paths.h"
#include "compositor/headless/headless_renderer.h"
#include "compositor/layout/overlay_layout.h"

namespace corvanta::compositor::headless {
namespace {

using layout::OverlayType;
namespace st = compositor::style;

constexpr std::uint32_t W = 1920, H = 1080;

class ReadoutContrastTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

struct Overlay {
    std::vector<std::uint8_t> rgba;  // premultiplied R, G, B, A
    double straight_luma(std::size_t i) const {
        const double a = rgba[i * 4 + 3];
        if (a == 0) return 0;
        return (0.2126 * rgba[i * 4] + 0.7152 * rgba[i * 4 + 1] + 0.0722 * rgba[i * 4 + 2]) * 255.0 / a;
    }
    double luma_over(std::size_t i, int backdrop) const {
        const double keep = backdrop * (1.0 - rgba[i * 4 + 3] / 255.0);
        return 0.2126 * (rgba[i * 4] + keep) + 0.7152 * (rgba[i * 4 + 1] + keep) + 0.0722 * (rgba[i * 4 + 2] + keep);
    }
};

// Mean luma of the digits' pale face (nearly opaque, light) against the mean luma of the pixels
// within two pixels of it that are not face, in the columns x0 .. x1.
double face_contrast(const Overlay& o, std::uint32_t x0, std::uint32_t x1, int backdrop) {
    std::vector<bool> face(std::size_t(W) * H);
    for (std::size_t i = 0; i < face.size(); ++i) face[i] = o.rgba[i * 4 + 3] >= 230 && o.straight_luma(i) >= 150;
    double ink = 0, around = 0;
    int n_ink = 0, n_around = 0;
    for (std::uint32_t y = 2; y + 2 < H; ++y)
        for (std::uint32_t x = std::max(x0, 2u); x < x1 && x + 2 < W; ++x) {
            const std::size_t i = std::size_t(y) * W + x;
            if (face[i]) {
                ink += o.luma_over(i, backdrop);
                ++n_ink;
                continue;
            }
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) near = face[std::size_t(int(y) + dy) * W + std::size_t(int(x) + dx)];
            if (!near) continue;
            around += o.luma_over(i, backdrop);
            ++n_around;
        }
    EXPECT_GT(n_ink, 20);
    if (n_ink == 0 || n_around == 0) return 0;
    return std::abs(ink / n_ink - around / n_around);
}

TEST_F(ReadoutContrastTest, PaleDigitsStandOutOverDarkGreyAndBrightFootage) {
    struct Case {
        const char* name;
        OverlayType kind;
        st::MetricStyle look;
    };
    const Case cases[] = {{"voxel-luxe elevation", OverlayType::Elevation, st::MetricStyle::VoxelLuxe},
                          {"retro-pixel elevation", OverlayType::Elevation, st::MetricStyle::RetroPixel},
                          {"heads-up heart rate", OverlayType::HeartRate, st::MetricStyle::Anime}};
    telemetry::TelemetryPoint sample;
    sample.elevation_m = 1207.0;
    sample.heart_rate_bpm = 180;
    // Side by side at the Cycling Default's width for these readouts, drawn in one frame.
    std::vector<layout::OverlayElement> elements;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto e = layout::overlay_layout::placed_element(cases[i].kind, true, (0.5f + float(i)) / float(std::size(cases)), 0.5f,
                                                        layout::Anchor::Center, 0.10f);
        e.style_override = st::StyleOverride{cases[i].look};
        elements.push_back(std::move(e));
    }
    RendererSettings settings;
    settings.output_width = settings.source_width = W;
    settings.output_height = settings.source_height = H;
    auto renderer = create_headless_renderer(settings, {});
    ASSERT_TRUE(renderer) << renderer.error().message;
    FrameInputs frame;
    frame.elements = elements;
    frame.sample = sample;
    auto image = (*renderer)->render_frame_to_rgba(frame);
    ASSERT_TRUE(image) << image.error().message;
    corvanta::testing::write_review_png_over("readout_contrast_235.png", image->pixels, W, H, {235, 235, 235});
    const Overlay o{std::move(image->pixels)};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto x0 = std::uint32_t(i * W / std::size(cases)), x1 = std::uint32_t((i + 1) * W / std::size(cases));
        for (const int backdrop : {0, 77, 235})
            EXPECT_GE(face_contrast(o, x0, x1, backdrop), 40.0) << cases[i].name << " over grey " << backdrop;
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless
