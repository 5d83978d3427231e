// The compute passes on synthetic textures, one pass at a time.
#include "compositor/headless/composite_shaders.h"

#include <cstring>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <vector>

#include "compositor/headless/gl_objects.h"
#include "gl_fixture.h"

namespace corvanta::compositor::headless {
namespace {

using testing::GlTest;

// Runs compute passes one at a time on small textures whose texels are known, then compares the
// bytes read back with values worked out by hand. The fixture holds the pipelines, one linear
// sampler and two uniform buffers. A test uploads its inputs, writes the transform block if the
// pass uses one, dispatches through run() and reads the output texture. The transform must be
// written before the dispatch, since the shader reads the buffer's contents at that time. The last
// test checks plain lookup functions and needs no fixture.
class CompositeShaders : public GlTest {
protected:
    void SetUp() override {
        // The base set-up goes first because the pipelines, sampler and buffers created below are
        // GL objects.
        GlTest::SetUp();
        auto p = create_composite_pipelines(WorkingFormat::Rgba16F);
        ASSERT_TRUE(p) << p.error().message;
        pipelines_ = std::move(*p);
        auto s = gpu::Sampler::create(gpu::Filter::Linear, gpu::Wrap::ClampToEdge);
        ASSERT_TRUE(s);
        sampler_ = std::move(*s);
        auto t = gl::Buffer::create(sizeof(TransformParams), gl::MapMode::None, "transform");
        auto c = gl::Buffer::create(sizeof(ColourParams), gl::MapMode::None, "colour");
        ASSERT_TRUE(t && c);
        transform_ = std::move(*t);
        colour_ = std::move(*c);
        // The colour block is written once, for BT.709, and no test rewrites it, so the grey
        // levels expected of the passes that bind it rest on this choice.
        const auto cp = colour_params(ColorMatrix::Bt709);
        colour_.write(0, &cp, sizeof cp);
    }

    // Creates storage without uploading anything; callers fill it with upload() or let a pass
    // write it.
    gl::Texture texture(std::uint32_t w, std::uint32_t h, gl::TexFormat f) {
        auto t = gl::Texture::create(w, h, f, "test");
        EXPECT_TRUE(t) << t.error().message;
        return std::move(*t);
    }

    // A filled R8 plane.
    gl::Texture plane(std::uint32_t w, std::uint32_t h, std::uint8_t value) {
        auto t = texture(w, h, gl::TexFormat::R8);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h, value);
        // The second argument of upload is the row length in bytes: w for one-byte texels here, 64
        // for 16 RGBA8 texels, 32 for four RGBA16F texels.
        t.upload(bytes.data(), w);
        return t;
    }

    // w and h are the size of the output texture, not of the input. A pass that packs several
    // pixels into one texel is therefore run over fewer columns than its source has. workgroups()
    // turns each size into a group count.
    void run(CompositeEntry e, const gl::BindSet& binds, std::uint32_t w, std::uint32_t h) {
        const auto* p = pipelines_.get(e);
        ASSERT_NE(p, nullptr);
        binds.bind();
        p->dispatch(workgroups(w), workgroups(h), 1);
        // The GL error is taken straight after the dispatch, so a bad binding is reported against
        // the pass that caused it.
        ASSERT_EQ(gl::take_gl_error(), "");
    }

    // YUV planes to an RGBA texture of the output size.
    std::vector<std::uint8_t> yuv_to_rgba(const gl::Texture& y, const gl::Texture& u, const gl::Texture& v, std::uint32_t ow,
                                          std::uint32_t oh, TransformParams t) {
        // The buffer is shared by successive calls, so it is rewritten each time; a crop or
        // rotation from an earlier case would otherwise carry over.
        transform_.write(0, &t, sizeof t);
        auto out = texture(ow, oh, gl::TexFormat::Rgba8);
        gl::BindSet b{"yuv",
                      {{0, &y, sampler_->id()}, {1, &u, sampler_->id()}, {2, &v, sampler_->id()}},
                      {{0, &out}},
                      {{units::transform, transform_.id()}, {units::colour, colour_.id()}}};
        run(CompositeEntry::YuvToRgba, b, ow, oh);
        return out.read();
    }

    CompositePipelines pipelines_;
    // Empty until SetUp fills it. yuv_to_rgba dereferences it without a check, which holds because
    // googletest skips the test body after a fatal failure in SetUp.
    std::optional<gpu::Sampler> sampler_;
    gl::Buffer transform_;
    gl::Buffer colour_;
};

// A transform whose crop covers the full source. Fields not set here keep their defaults from
// TransformParams, and tests then change just what they exercise.
TransformParams whole(std::uint32_t w, std::uint32_t h) {
    TransformParams t;
    t.crop_w = t.src_w = static_cast<float>(w);
    t.crop_h = t.src_h = static_cast<float>(h);
    return t;
}

TEST_F(CompositeShaders, LimitedRangeBlackAndWhiteThroughYuvToRgba) {
    // Limited-range luma runs from 16 to 235, so (16 - 16) * 255 / 219 gives 0 and (235 - 16) *
    // 255 / 219 gives 255.
    for (auto [luma, expected] : {std::pair<std::uint8_t, std::uint8_t>{16, 0}, {235, 255}}) {
        auto y = plane(64, 32, luma);
        // Chroma 128 is neutral, so red, green and blue must come out equal. The planes are half
        // the luma size each way, as in 4:2:0.
        auto u = plane(32, 16, 128), v = plane(32, 16, 128);
        const auto rgba = yuv_to_rgba(y, u, v, 64, 32, whole(64, 32));
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            ASSERT_EQ(rgba[i], expected) << "luma " << int(luma) << " at " << i / 4;
            ASSERT_EQ(rgba[i + 1], expected);
            ASSERT_EQ(rgba[i + 2], expected);
            ASSERT_EQ(rgba[i + 3], 255);
        }
    }
}

TEST_F(CompositeShaders, RotationsSampleTheTurnedSource) {
    // Source 64 x 32, a bright block in its bottom-left corner (x < 8, y >= 24).
    std::vector<std::uint8_t> luma(64 * 32, 16);
    // The block is eight texels on a side, so the corner texel probed below has bright neighbours
    // and linear filtering cannot darken it.
    for (int yy = 24; yy < 32; ++yy)
        for (int xx = 0; xx < 8; ++xx) luma[yy * 64 + xx] = 235;
    auto y = texture(64, 32, gl::TexFormat::R8);
    y.upload(luma.data(), 64);
    auto u = plane(32, 16, 128), v = plane(32, 16, 128);
    // Reads the red byte alone; with neutral chroma the picture is grey, so red stands for the
    // other channels.
    auto at = [](const std::vector<std::uint8_t>& rgba, int w, int x, int yy) { return rgba[(yy * w + x) * 4]; };

    struct Case {
        std::uint32_t rotation;
        std::uint32_t flips;
        std::uint32_t ow, oh;
        int bright_x, bright_y;  // an output texel that must show the block
        int dark_x, dark_y;
    };
    // The source's bottom-left texel is (0, 31). A quarter turn clockwise takes (x, y) to (31 - y,
    // x), here (0, 0), and swaps the output's width and height. Each case also probes a dark
    // corner, so an output that is bright all over fails.
    const Case cases[] = {
        {0, 0, 64, 32, 0, 31, 63, 0},   // unchanged
        {1, 0, 32, 64, 0, 0, 31, 63},   // 90 degrees clockwise: bottom-left goes to top-left
        {2, 0, 64, 32, 63, 0, 0, 31},   // 180: to top-right
        {3, 0, 32, 64, 31, 63, 0, 0},   // 270: to bottom-right
        {4, 0, 64, 32, 0, 31, 63, 0},   // above 3 acts as 0
        {0, 1, 64, 32, 63, 31, 0, 31},  // horizontal flip
        {0, 2, 64, 32, 0, 0, 0, 31},    // vertical flip
        {0, 4, 64, 32, 0, 31, 63, 0},   // flip bits above 1 are ignored
    };
    for (const auto& c : cases) {
        // Crop and source sizes stay those of the unturned 64 x 32 source, even where the output
        // is 32 x 64.
        auto t = whole(64, 32);
        t.rotation = c.rotation;
        t.flip_flags = c.flips;
        const auto rgba = yuv_to_rgba(y, u, v, c.ow, c.oh, t);
        EXPECT_EQ(at(rgba, c.ow, c.bright_x, c.bright_y), 255) << "rotation " << c.rotation << " flips " << c.flips;
        EXPECT_EQ(at(rgba, c.ow, c.dark_x, c.dark_y), 0) << "rotation " << c.rotation << " flips " << c.flips;
    }
}

TEST_F(CompositeShaders, CropScalesTheCropRectangleOverTheOutput) {
    // Left half dark, right half bright; a crop of the right half fills the output with bright.
    std::vector<std::uint8_t> luma(64 * 32, 16);
    for (int yy = 0; yy < 32; ++yy)
        for (int xx = 32; xx < 64; ++xx) luma[yy * 64 + xx] = 235;
    auto y = texture(64, 32, gl::TexFormat::R8);
    y.upload(luma.data(), 64);
    auto u = plane(32, 16, 128), v = plane(32, 16, 128);
    auto t = whole(64, 32);
    // The crop spans x 34 to 62, two texels inside the bright half at either end, so linear
    // samples at its edges never mix in dark ones. Spread over 16 columns the step is 1.75 texels
    // and the first sample falls at 34.875; with the crop ignored it would fall at 2, in the dark
    // half.
    t.crop_x = 34;
    t.crop_w = 28;
    const auto rgba = yuv_to_rgba(y, u, v, 16, 16, t);
    for (std::size_t i = 0; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 255) << i / 4;
}

TEST_F(CompositeShaders, TransparentOverlayLeavesTheVideoTexel) {
    std::vector<std::uint8_t> video_px(16 * 16 * 4), overlay_px(16 * 16 * 4, 0);
    // A varied pattern gives neighbouring texels different values, so a shifted or swapped read
    // shows up. Alpha is then forced to 255 to make the video opaque.
    for (std::size_t i = 0; i < video_px.size(); ++i) video_px[i] = static_cast<std::uint8_t>(i * 37 % 251);
    for (std::size_t i = 3; i < video_px.size(); i += 4) video_px[i] = 255;
    // One opaque white and one half-transparent premultiplied red texel.
    std::memset(overlay_px.data(), 255, 4);
    // Premultiplied, so red equals alpha: 128 means full red at about half coverage.
    overlay_px[4] = 128;
    overlay_px[7] = 128;
    auto video = texture(16, 16, gl::TexFormat::Rgba8), overlay = texture(16, 16, gl::TexFormat::Rgba8);
    video.upload(video_px.data(), 64);
    overlay.upload(overlay_px.data(), 64);
    auto out = texture(16, 16, gl::TexFormat::Rgba8);
    run(CompositeEntry::AlphaBlend, {"blend", {{0, &video, 0}, {1, &overlay, 0}}, {{0, &out}}, {}}, 16, 16);
    const auto px = out.read();
    // Starts at byte 8 to pass over the two texels that carry overlay colour; the rest must match
    // the video exactly.
    for (std::size_t i = 8; i < px.size(); i += 4)
        for (int k = 0; k < 3; ++k) ASSERT_EQ(px[i + k], video_px[i + k]) << "texel " << i / 4;
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[2], 255);
    // Premultiplied over: the overlay's red is added whole and the video is scaled by 1 - 128/255.
    // The video's red here is 4 * 37 % 251 = 148, so the result is about 128 + 73.7 = 201.7, with
    // one step allowed for rounding.
    EXPECT_NEAR(px[4], 128 + video_px[4] * 127 / 255.0, 1.0);
}

TEST_F(CompositeShaders, RgbaToPackedYuvGivesVideoRangeCodes) {
    struct Case {
        std::uint8_t grey;
        std::uint8_t y;
        std::uint8_t uv;
    };
    // Grey 128 gives 16 + 128 * 219 / 255 = 125.9, rounded to 126. Grey has no colour difference,
    // so chroma stays at 128.
    for (const auto& c : {Case{255, 235, 128}, Case{0, 16, 128}, Case{128, 126, 128}}) {
        std::vector<std::uint8_t> px(32 * 4 * 4, c.grey);
        for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        auto input = texture(32, 4, gl::TexFormat::Rgba8);
        input.upload(px.data(), 128);
        // Each RGBA8 texel carries four luma bytes, so 32 pixels pack into 8 texels a row.
        auto y = texture(8, 4, gl::TexFormat::Rgba8);
        // Chroma is halved both ways, 32 x 4 to 16 x 2, then packed four to a texel, which leaves
        // 4 x 2.
        auto u = texture(4, 2, gl::TexFormat::Rgba8), v = texture(4, 2, gl::TexFormat::Rgba8);
        gl::Buffer colour = std::move(colour_);
        run(CompositeEntry::RgbaToY, {"y", {{0, &input, 0}}, {{0, &y}}, {{units::colour, colour.id()}}}, 8, 4);
        run(CompositeEntry::RgbaToUv, {"uv", {{0, &input, 0}}, {{0, &u}, {1, &v}}, {{units::colour, colour.id()}}}, 4, 2);
        // Hands the buffer back to the fixture, because the next case takes it from colour_ again.
        colour_ = std::move(colour);
        for (auto b : y.read()) ASSERT_EQ(b, c.y) << "grey " << int(c.grey);
        for (auto b : u.read()) ASSERT_EQ(b, c.uv) << "grey " << int(c.grey);
        for (auto b : v.read()) ASSERT_EQ(b, c.uv) << "grey " << int(c.grey);
    }
}

TEST_F(CompositeShaders, YuvaPassEdgeCases) {
    // Texels: transparent; alpha 0.0005 (below 1/255, so stored as 16-bit float); opaque white;
    // half-transparent premultiplied white.
    const std::uint16_t half_float_0_0005 = 0x1019;  // 0.000499725...
    const std::uint16_t one = 0x3C00, half = 0x3800, zero = 0;
    std::vector<std::uint16_t> px = {
        zero, zero, zero, zero, half_float_0_0005, half_float_0_0005, half_float_0_0005, half_float_0_0005, one, one, one, one,
        half, half, half, half};
    auto input = texture(4, 1, gl::TexFormat::Rgba16F);
    input.upload(px.data(), 32);
    // One texel of four 16-bit words per plane holds the four input pixels, so index n in a plane
    // is input pixel n.
    std::array<gl::Texture, 4> outs{texture(1, 1, gl::TexFormat::Rgba16Ui), texture(1, 1, gl::TexFormat::Rgba16Ui),
                                    texture(1, 1, gl::TexFormat::Rgba16Ui), texture(1, 1, gl::TexFormat::Rgba16Ui)};
    run(CompositeEntry::RgbaToYuvaBt709,
        {"yuva", {{0, &input, 0}}, {{0, &outs[0]}, {1, &outs[1]}, {2, &outs[2]}, {3, &outs[3]}}, {}}, 1, 1);
    auto words = [](const gl::Texture& t) {
        const auto b = t.read();
        std::array<std::uint16_t, 4> w{};
        std::memcpy(w.data(), b.data(), 8);
        return w;
    };
    const auto Y = words(outs[0]), U = words(outs[1]), V = words(outs[2]), A = words(outs[3]);
    EXPECT_EQ((std::array<std::uint16_t, 4>{Y[0], U[0], V[0], A[0]}), (std::array<std::uint16_t, 4>{64, 512, 512, 0}));
    // Colour equals alpha in this texel, so dividing by alpha would give white, Y 940. Black with
    // zero alpha shows that so small an alpha is treated as transparent.
    EXPECT_EQ((std::array<std::uint16_t, 4>{Y[1], U[1], V[1], A[1]}), (std::array<std::uint16_t, 4>{64, 512, 512, 0}));
    EXPECT_EQ((std::array<std::uint16_t, 4>{Y[2], U[2], V[2], A[2]}), (std::array<std::uint16_t, 4>{940, 512, 512, 1023}));
    // Un-premultiplied white at alpha 0.5: full-range alpha truncated.
    EXPECT_EQ(Y[3], 940);
    EXPECT_EQ(A[3], 511);
}

TEST_F(CompositeShaders, Bt2020ReadsTenBitsAndHdrBlendSkipsTransparentTexels) {
    // Y 0xFFC0 reads as 960 (low ten bits) and clips to white: Y 940 after the round trip.
    auto y = texture(8, 2, gl::TexFormat::R16Ui);
    auto u = texture(4, 1, gl::TexFormat::R16Ui), v = texture(4, 1, gl::TexFormat::R16Ui);
    std::vector<std::uint16_t> luma(16, 0xFFC0), chroma(4, 512);
    y.upload(luma.data(), 16);
    u.upload(chroma.data(), 8);
    v.upload(chroma.data(), 8);
    const auto t = whole(8, 2);
    transform_.write(0, &t, sizeof t);
    auto rgba = texture(8, 2, gl::TexFormat::Rgba16F);
    // Sampler 0 replaces the fixture's linear sampler: GL treats an integer texture under linear
    // filtering as incomplete.
    run(CompositeEntry::YuvToRgbaBt2020,
        {"bt2020", {{0, &y, 0}, {1, &u, 0}, {2, &v, 0}}, {{0, &rgba}}, {{units::transform, transform_.id()}}}, 8, 2);
    // Four 10-bit luma values share a texel, so the 8 x 2 picture becomes 2 x 2.
    auto y10 = texture(2, 2, gl::TexFormat::Rgba16Ui);
    run(CompositeEntry::RgbaToYBt2020, {"y10", {{0, &rgba, 0}}, {{0, &y10}}, {}}, 2, 2);
    const auto yb = y10.read();
    std::uint16_t first = 0;
    std::memcpy(&first, yb.data(), 2);
    EXPECT_EQ(first, 940);

    // HLG blend: an overlay texel with alpha below 0.001 copies the video texel bit for bit.
    std::vector<std::uint16_t> video_px = {0x3555, 0x2E66, 0x3A00, 0x3C00};  // arbitrary half floats
    // Full white under an alpha near 0.0005, so any overlay colour blended in would stand out
    // against the video.
    std::vector<std::uint16_t> overlay_px = {0x3C00, 0x3C00, 0x3C00, 0x1019};
    auto video = texture(1, 1, gl::TexFormat::Rgba16F), overlay = texture(1, 1, gl::TexFormat::Rgba16F);
    video.upload(video_px.data(), 8);
    overlay.upload(overlay_px.data(), 8);
    auto out = texture(1, 1, gl::TexFormat::Rgba16F);
    run(CompositeEntry::AlphaBlendHdr, {"hdr", {{0, &video, 0}, {1, &overlay, 0}}, {{0, &out}}, {}}, 1, 1);
    const auto ob = out.read();
    std::vector<std::uint16_t> got(4);
    std::memcpy(got.data(), ob.data(), 8);
    // Compares the raw half-float words, so even a rounding difference from blending fails.
    EXPECT_EQ(got, video_px);
}

// The angle is matched, not wrapped: -270 and 450 are both equivalent to 90 on the circle, yet
// they give 0 turns, as does 45, which is no quarter turn.
TEST(CompositeTables, RotationAndMatrixChoice) {
    EXPECT_EQ(rotation_quarter_turns(90), 1u);
    EXPECT_EQ(rotation_quarter_turns(-180), 2u);
    EXPECT_EQ(rotation_quarter_turns(-90), 3u);
    EXPECT_EQ(rotation_quarter_turns(-270), 0u);
    EXPECT_EQ(rotation_quarter_turns(450), 0u);
    EXPECT_EQ(rotation_quarter_turns(45), 0u);
    // Tagged streams keep their matrix; untagged ones follow the picture size.
    EXPECT_EQ(color_matrix_for(1, 640, 480), ColorMatrix::Bt709);
    EXPECT_EQ(color_matrix_for(6, 1920, 1080), ColorMatrix::Bt601);
    EXPECT_EQ(color_matrix_for(2, 1920, 1080), ColorMatrix::Bt709);
    EXPECT_EQ(color_matrix_for(2, 720, 576), ColorMatrix::Bt601);
}

}  // namespace
}  // namespace corvanta::compositor::headless
