// The blit and FXAA programs against their formulas computed here, and the GL state they leave.
#include "compositor/voxel_luxe/passes.h"

#include <gtest/gtest.h>

#include "compositor/voxel_luxe/gl_state.h"
#include "gl_fixture.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

using namespace testing;

// Draws the blit and FXAA passes into small targets and compares the pixels with values worked out
// by hand. Sources are flat or hold one edge, so the expected result doesn't depend on how the
// shader samples. For the blit, a target is bound first, the inputs are packed into a uniform
// buffer and draw writes to whatever is bound, whereas FXAA gets its framebuffer as an argument.
// State snapshots around a draw show that the pass restores what it touched.
class VoxelLuxePasses : public corvanta::testing::HeadlessGlTest {};

gpu::Buffer uniform_buffer(const BlitUniforms& u) {
    // The struct is uploaded as raw bytes, so its C++ layout has to match the uniform block the
    // shader declares.
    auto b = gpu::Buffer::create(sizeof(u), {reinterpret_cast<const std::uint8_t*>(&u), sizeof(u)});
    EXPECT_TRUE(b);
    return std::move(*b);
}

// The middle half of a 64 x 64 target: pixels 16..47 on both axes.
BlitInputs middle(VoxelLuxeAssetPack::Kind pack) {
    BlitInputs in;
    // Clip coordinates with y up, so rect_min is the top left corner and has the larger y. On 64
    // pixels, -0.5 maps to (-0.5 + 1) / 2 * 64 = 16 and 0.5 maps to 48, which is exclusive.
    in.rect_min = {-0.5f, 0.5f};
    in.rect_max = {0.5f, -0.5f};
    in.pack = pack;
    return in;
}

TEST_F(VoxelLuxePasses, DedicatedBlitEncodesAFlatSourceInsideTheRectangleOnly) {
    auto blit = BlitPass::create();
    ASSERT_TRUE(blit) << blit.error().message;
    const auto source = half_texture(8, 8, std::vector<std::array<float, 4>>(64, {0.5f, 0.5f, 0.5f, 1.0f}));
    auto target = Rgba8Target::make(64, 64);
    target.bind();
    const auto u = uniform_buffer(make_blit_uniforms(middle(VoxelLuxeAssetPack::Kind::ApexChronograph)));
    // Taken after the target and buffer are set up, so only changes made by draw itself can show.
    const auto before = GlStateSnapshot::take();
    blit->draw(u, source, source);
    EXPECT_EQ(GlStateSnapshot::take(), before);

    const auto px = target.pixels();
    // 0.5 through the sRGB curve: 0.7354 of 255.
    for (auto [x, y] : {std::pair{16u, 16u}, {32u, 32u}, {47u, 47u}}) {
        const auto p = pixel(px, 64, x, y);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], 188, 1) << x << "," << y;
        // Alpha is stored as it is; only the colour channels go through the curve.
        EXPECT_EQ(p[3], 255);
    }
    // One pixel beyond each of the four edges, plus a far corner, must still hold the cleared
    // zero.
    for (auto [x, y] : {std::pair{15u, 32u}, {48u, 32u}, {32u, 15u}, {32u, 48u}, {0u, 0u}})
        EXPECT_EQ(pixel(px, 64, x, y), (std::array<int, 4>{0, 0, 0, 0})) << x << "," << y;
}

TEST_F(VoxelLuxePasses, ContactDebugViewOverAnEmptySourceCoversTenPercent) {
    auto blit = BlitPass::create();
    ASSERT_TRUE(blit) << blit.error().message;
    const auto source = half_texture(8, 8, std::vector<std::array<float, 4>>(64, {0, 0, 0, 0}));
    auto target = Rgba8Target::make(64, 64);
    target.bind();
    auto in = middle(VoxelLuxeAssetPack::Kind::Luxe);
    // Mode 3 is the contact mask view. It adds coverage even where the source is empty.
    in.debug_mode = 3;
    blit->draw(uniform_buffer(make_blit_uniforms(in)), source, source);
    const auto px = target.pixels();
    const auto p = pixel(px, 64, 20, 40);
    // Ten percent of 255 is 25.5, hence 26 with a tolerance of one. The colour stays black, so
    // only alpha shows the mask.
    EXPECT_NEAR(p[3], 26, 1);
    EXPECT_EQ(p[0] + p[1] + p[2], 0);
    EXPECT_EQ(pixel(px, 64, 5, 5)[3], 0);
}

TEST_F(VoxelLuxePasses, LayeredBlitDrawsTheUnitLabelWhereTheReadoutFellBack) {
    auto blit = BlitPass::create();
    ASSERT_TRUE(blit) << blit.error().message;
    const auto source = half_texture(8, 8, std::vector<std::array<float, 4>>(64, {0, 0, 0, 0}));
    auto target = Rgba8Target::make(256, 256);
    target.bind();
    BlitInputs in;
    in.rect_min = {-1, 1};
    in.rect_max = {1, -1};
    in.unit_label_kind = 1;  // MPH
    blit->draw(uniform_buffer(make_blit_uniforms(in)), source, source);
    const auto px = target.pixels();
    // The label sits in the band 0.040..0.146 of the height: some lit orange pixels there, none below.
    int lit = 0;
    // The band on 256 rows runs from 0.040 * 256 = 10.2 to 0.146 * 256 = 37.4, so rows 10 to 36
    // are scanned.
    for (std::uint32_t y = 10; y < 37; ++y)
        for (std::uint32_t x = 0; x < 256; ++x) {
            const auto p = pixel(px, 256, x, y);
            // Faint edge pixels are left out, so the orange order of red over green over blue is
            // judged on solid ink only.
            if (p[3] > 128) {
                ++lit;
                EXPECT_GT(p[0], p[1]);
                EXPECT_GT(p[1], p[2]);
            }
        }
    EXPECT_GT(lit, 20);
    // A coarse grid is enough to find stray ink, and it starts at row 60 to keep clear of the
    // label's lower edge.
    for (std::uint32_t y = 60; y < 256; y += 7)
        for (std::uint32_t x = 0; x < 256; x += 5) EXPECT_EQ(pixel(px, 256, x, y)[3], 0);
}

TEST_F(VoxelLuxePasses, FxaaKeepsFlatColourAndSoftensAHardAlphaEdge) {
    auto fxaa = FxaaPass::create();
    ASSERT_TRUE(fxaa) << fxaa.error().message;
    auto out = gpu::Texture::create_2d(32, 32, gpu::TextureFormat::Rgba16F, "test::out");
    ASSERT_TRUE(out);
    auto fb = gpu::Framebuffer::create(*out);
    ASSERT_TRUE(fb);

    const std::array<float, 4> flat{0.3f, 0.6f, 0.9f, 1.0f};
    const auto src = half_texture(32, 32, std::vector<std::array<float, 4>>(32 * 32, flat));
    const auto before = GlStateSnapshot::take();
    fxaa->encode(src, *fb);
    EXPECT_EQ(GlStateSnapshot::take(), before);
    // Compared with the source as stored, not with the constants, because 0.3 has no exact
    // half-float value.
    EXPECT_EQ(read_halves(*out), read_halves(src));  // bit for bit

    std::vector<std::array<float, 4>> edge(32 * 32);
    // The edge runs diagonally and its alpha is exactly 0 or 1, so any value in between after the
    // pass was made by the filter.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) edge[static_cast<std::size_t>(y * 32 + x)] = x > y ? flat : std::array<float, 4>{0, 0, 0, 0};
    fxaa->encode(half_texture(32, 32, edge), *fb);
    const auto res = read_halves(*out);
    int soft = 0;
    // Starting at 3 in steps of 4 visits the alpha channel only.
    for (std::size_t i = 3; i < res.size(); i += 4)
        if (res[i] > 0.02f && res[i] < 0.98f) ++soft;
    EXPECT_GT(soft, 0);
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
