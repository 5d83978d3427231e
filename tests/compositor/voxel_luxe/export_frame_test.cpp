// The export's pipeline draws a speed gauge in the voxel-luxe look into a 1080p frame over a
// picture, tinted by that picture.
#include "compositor/voxel_luxe/export_frame.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "common/source_paths.h"
#include "compositor/voxel_luxe/readouts.h"
#include "compositor/voxel_luxe/widgets.h"
#include "gl_fixture.h"
#include "gpu/adapter.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

using namespace testing;

// One opaque gradient is uploaded twice, as the frame to draw into and as the captured scene, and
// a speed gauge is drawn over it by ExportVoxelLuxe. The frame is then read back and compared with
// the gradient, so differing pixels mark where the gauge was drawn. The fixture sets the asset
// root before the exporter is created and clears it afterwards.
class ExportVoxelLuxeTest : public corvanta::testing::HeadlessGlTest {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
    }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

TEST_F(ExportVoxelLuxeTest, SpeedReadoutOverAPicture) {
    constexpr std::uint32_t W = 1920, H = 1080;
    auto frame = Rgba8Target::make(W, H);
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(W) * H * 4);
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x) {
            auto* p = &picture[(static_cast<std::size_t>(y) * W + x) * 4];
            // Red runs from 40 to 159 across the frame and green from 60 to 159 down it, so the
            // sums stay within a byte.
            p[0] = static_cast<std::uint8_t>(40 + x * 120 / W);
            p[1] = static_cast<std::uint8_t>(60 + y * 100 / H);
            p[2] = 90;
            p[3] = 255;
        }
    ASSERT_TRUE(frame.texture.upload(picture));
    // The scene has its own texture because GL leaves the result undefined when a texture is
    // sampled while it is being rendered into.
    auto scene_tex = std::make_shared<gpu::Texture>(std::move(*gpu::Texture::create_2d(W, H, gpu::TextureFormat::Rgba8)));
    ASSERT_TRUE(scene_tex->upload(picture));

    auto exporter = ExportVoxelLuxe::create(kelvo::gl_host_capabilities(gpu::query_adapter()));
    ASSERT_TRUE(exporter) << exporter.error().message;
    auto e = layout::OverlayElement::create(layout::OverlayType::SpeedGauge);
    e.position = {0.55f, 0.6f};
    e.size = {0.3f, 0.15f};
    e.style.speed_unit = style::SpeedUnit::Kmh;
    VoxelLuxeSpeedWidget w{speed_readout(e, 10.0, std::nullopt, false, true), &e, {}, {}, style::SpeedometerStyle::VoxelLuxe};
    const auto placed = widget_primitive(w, {0, 0, static_cast<float>(W), static_cast<float>(H)});
    ASSERT_TRUE(placed);
    // 10 m/s times 3.6 is 36 km/h, shown with one decimal.
    EXPECT_EQ(std::get<MetricContent>(placed->data.content).value, "36.0");
    exporter->draw(placed->data, placed->rect, frame.framebuffer, CapturedScene{scene_tex, W, H, gpu::TextureFormat::Rgba8});
    EXPECT_TRUE(exporter->pipeline().target_size(e.id));

    const auto px = frame.pixels();
    const auto& r = placed->rect;
    int changed_inside = 0, changed_outside = 0;
    // Samples every second pixel both ways, a quarter of the frame, so the 1000 required below
    // stand for roughly 4000 changed pixels.
    for (std::uint32_t y = 0; y < H; y += 2)
        for (std::uint32_t x = 0; x < W; x += 2) {
            const std::size_t i = (static_cast<std::size_t>(y) * W + x) * 4;
            const bool differs = px[i] != picture[i] || px[i + 1] != picture[i + 1] || px[i + 2] != picture[i + 2];
            if (!differs) continue;
            const bool in = x >= r.x - 1 && x <= r.x + r.w + 1 && y >= r.y - 1 && y <= r.y + r.h + 1;
            (in ? changed_inside : changed_outside) += 1;
        }
    EXPECT_GT(changed_inside, 1000);
    EXPECT_EQ(changed_outside, 0);
    // The dump is written only when this variable names a directory. It is raw RGBA without a
    // header, 1920 x 1080 x 4 bytes.
    if (const char* dir = std::getenv("VOXEL_LUXE_EXPORT_DUMP")) {
        const std::string path = std::string(dir) + "/voxel_luxe_export_1920x1080.rgba";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(px.data(), 1, px.size(), f);
            std::fclose(f);
        }
    }
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
