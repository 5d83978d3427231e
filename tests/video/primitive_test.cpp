// The video quad: uniform maths, row padding, uploads, drawing and the guarded stitch build.
#include "video/mpv/primitive.h"

#include <cstdlib>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "gpu/context.h"
#include "gpu/resources.h"
#include "video/clips.h"
#include "video/mpv/display_size.h"

namespace corvanta::video::mpv {
namespace {

// Covers when two video primitives count as drawing the same thing, the layout helpers that need
// no GL, and real drawing into an off-screen target that is read back pixel by pixel. The GL tests
// reach the pipeline behind a primitive through pipeline_for_current_context(), so what they read
// belongs to whichever context is current, and a frame has to be drawn or uploaded before its
// state means much. Two small StitchSource types supply view parameters: one is only compared, the
// other also carries shader code that gets built. The last test creates and ends its own contexts
// and counts the pipelines kept against the number it started with.
TEST(VideoPrimitive, DrawsLikeOnlyTheSameFrame) {
    // 64 bytes fit both 4 x 4 and 2 x 8 pixels, so the "another size" row differs in its
    // dimensions alone and not in the buffer or its length.
    const FrameBytes frame = std::make_shared<const std::vector<std::uint8_t>>(4 * 4 * 4, std::uint8_t{7});
    // Same bytes at another address: the comparison goes by which buffer is held, so an equal copy
    // counts as a new frame.
    const FrameBytes copy = std::make_shared<const std::vector<std::uint8_t>>(*frame);
    const VideoPrimitive shown(frame, 4, 4, 1.0, std::nullopt);
    struct Row {
        const char* name;
        VideoPrimitive next;
        bool same;
    } rows[] = {
        {"the same buffer again", VideoPrimitive(frame, 4, 4, 1.0, std::nullopt), true},
        {"an equal copy in a new buffer", VideoPrimitive(copy, 4, 4, 1.0, std::nullopt), false},
        {"another size", VideoPrimitive(frame, 2, 8, 1.0, std::nullopt), false},
        {"another position", VideoPrimitive(frame, 4, 4, 2.0, std::nullopt), false},
        {"another fit", VideoPrimitive(frame, 4, 4, 1.0, std::nullopt, ContentFit::Cover), false},
        {"stitched", VideoPrimitive(frame, 4, 4, 1.0, PanoweldSource{}), false},
        {"no frame yet", VideoPrimitive(4, 4), false},
    };
    for (const auto& r : rows) EXPECT_EQ(r.next.draws_like(shown), r.same) << r.name;
    EXPECT_TRUE(shown.draws_like(shown));
}

// A stitch whose view turns by `yaw` per second of media time.
class TurningStitch : public StitchSource {
public:
    TurningStitch(float start, float yaw) : start_(start), yaw_(yaw) {}
    // With a yaw of 0 the view is the same at every time; otherwise it moves with it, so a start
    // of 10 and a yaw of 2 give 12 at one second.
    StitchParams params_at(double t) const override {
        StitchParams p;
        p.columns[0] = start_ + yaw_ * static_cast<float>(t);
        return p;
    }
    // Not shader code, which is enough here because primitives with this source are compared and
    // never drawn. It is the same text for every instance, so only the parameters can tell two
    // sources apart.
    std::string_view stitch_core() const override { return "core"; }

private:
    float start_, yaw_;
};

TEST(VideoPrimitive, AStitchedFrameIsDrawnAgainOnlyWhenItsViewChanges) {
    const FrameBytes frame = std::make_shared<const std::vector<std::uint8_t>>(8 * 4 * 4, std::uint8_t{7});
    // Each call makes a new source object, so a row can match only if the parameters are compared
    // rather than the source pointers.
    auto stitch = [](float start, float yaw) { return PanoweldSource{std::make_shared<TurningStitch>(start, yaw), 0}; };
    const VideoPrimitive shown(frame, 8, 4, 1.0, stitch(10, 0));
    struct Row {
        const char* name;
        VideoPrimitive next;
        bool same;
    } rows[] = {
        {"a new source giving the same view (a paused clip's next pass)", VideoPrimitive(frame, 8, 4, 1.0, stitch(10, 0)), true},
        {"the camera turned", VideoPrimitive(frame, 8, 4, 1.0, stitch(12, 0)), false},
        {"the next frame", VideoPrimitive(std::make_shared<const std::vector<std::uint8_t>>(*frame), 8, 4, 1.0, stitch(10, 0)),
         false},
        {"the same frame unstitched", VideoPrimitive(frame, 8, 4, 1.0, std::nullopt), false},
    };
    for (const auto& r : rows) EXPECT_EQ(r.next.draws_like(shown), r.same) << r.name;
}

// Bounds are scaled to target pixels and mapped to clip space with y turned over, as left, top,
// right, bottom. In the second row the left edge is 100 / 400 * 2 - 1 = -0.5 and the top is 1 - 50
// / 200 * 2 = 0.5.
TEST(VideoQuad, RectFromBoundsAndScale) {
    struct Row {
        float x, y, w, h, s, vw, vh;
        std::array<float, 4> rect;
        float aspect;
    };
    const Row rows[] = {
        {0, 0, 800, 600, 2, 1600, 1200, {-1, 1, 1, -1}, 0.75f},
        {100, 50, 200, 100, 1, 400, 200, {-0.5f, 0.5f, 0.5f, -0.5f}, 0.5f},
        {0, 0, 0, 30, 2, 100, 100, {-1, 1, -1, -0.2f}, 60.0f},  // zero width: divisor at least 1
    };
    for (const auto& r : rows) {
        VideoUniforms u;
        set_quad(u, r.x, r.y, r.w, r.h, r.s, r.vw, r.vh);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(u.rect()[i], r.rect[i]) << i;
        // Height over width in scaled pixels. The zero-width row gives 30 * 2 / 1 = 60 instead of
        // dividing by zero.
        EXPECT_FLOAT_EQ(u.mode()[2], r.aspect);
        EXPECT_EQ(u.mode()[3], 0.0f);
    }
}

// The offsets are a contract with the shader's uniform block: twelve column floats from index 8,
// then 32 floats for lens A from index 20 and 32 for lens B from index 52. Moving a field on one
// side only would feed the shader wrong values.
TEST(VideoQuad, StitchParametersFillTheBlockInOrder) {
    StitchParams p;
    p.k = 0.5f;
    p.columns[7] = 0.9f;  // out1.w: edge radius
    p.lens_a[0] = 11;
    p.lens_b[31] = 22;
    VideoUniforms u;
    set_stitch(u, p);
    EXPECT_EQ(u.mode()[0], 1.0f);
    EXPECT_EQ(u.mode()[1], 0.5f);
    EXPECT_EQ(u.values[8 + 7], 0.9f);             // byte 60
    EXPECT_EQ(u.values[80 / 4], 11.0f);           // byte 80: lens A
    EXPECT_EQ(u.values[(208 + 124) / 4], 22.0f);  // last float of lens B
    // Without parameters the stitch part has to go back to zero, so nothing of an earlier stitch
    // stays in the block. Indexes 6 and 7 are passed over because they hold the aspect and the
    // flag that set_quad writes.
    set_stitch(u, std::nullopt);
    for (std::size_t i = 4; i < u.values.size(); ++i)
        if (i != 6 && i != 7) {
            EXPECT_EQ(u.values[i], 0.0f) << i;
        }
}

TEST(VideoQuad, RowsArePaddedTo256BytesOnlyWhenNeeded) {
    // A row is 1920 * 4 = 7680 bytes, exactly 30 * 256, so no padded copy is made and the result
    // is empty.
    std::vector<std::uint8_t> wide(1920 * 2 * 4, 7);
    EXPECT_FALSE(pad_rows(wide, 1920, 2));
    std::vector<std::uint8_t> narrow(1000 * 3 * 4);
    // Rows are 4000 bytes long, so i / 4000 + 1 fills them with 1, 2 and 3, and a byte read back
    // tells which row it came from.
    for (std::size_t i = 0; i < narrow.size(); ++i) narrow[i] = static_cast<std::uint8_t>(i / 4000 + 1);
    auto padded = pad_rows(narrow, 1000, 3);
    ASSERT_TRUE(padded);
    // 4000 rounds up to 4096, the next multiple of 256, and the last row is padded too.
    ASSERT_EQ(padded->size(), 4096u * 3);
    EXPECT_EQ((*padded)[4096 * 2], 3);  // row 2 starts at 2 x 4096
    EXPECT_EQ((*padded)[4095], 0);      // padding stays zero
    EXPECT_EQ((*padded)[3999], 1);
}

TEST(VideoQuad, ContentFitPlacesThePicture) {
    PlacedRect square{0, 0, 400, 400};
    // The smaller of the two scales wins: 400 / 1920 gives a height of 225, and the 175 left over
    // is split into 87.5 above and below.
    auto contain = place_content(square, 1920, 1080, ContentFit::Contain);
    EXPECT_FLOAT_EQ(contain.width, 400);
    EXPECT_FLOAT_EQ(contain.height, 225);
    EXPECT_FLOAT_EQ(contain.y, 87.5f);
    // The larger scale wins: 400 / 1080 makes the picture about 711 wide, so it starts about 156
    // left of the square.
    auto cover = place_content(square, 1920, 1080, ContentFit::Cover);
    EXPECT_FLOAT_EQ(cover.height, 400);
    EXPECT_LT(cover.x, 0);
    // A picture that already fits keeps its size and is only centred: (400 - 100) / 2 = 150.
    auto down = place_content(square, 100, 50, ContentFit::ScaleDown);
    EXPECT_FLOAT_EQ(down.width, 100);
    EXPECT_FLOAT_EQ(down.x, 150);
}

// A GL context, a 64 x 32 target and the pipeline of that context.
class VideoPipelineGl : public ::testing::Test {
protected:
    // The context comes first because the texture and framebuffer are GL objects made in it. A
    // failed ASSERT here also keeps the test body from running, so the tests can use the members
    // unchecked.
    void SetUp() override {
        auto ctx = gpu::HeadlessContext::create();
        ASSERT_TRUE(ctx) << ctx.error().message;
        ctx_ = std::move(*ctx);
        auto tex = gpu::Texture::create_2d(64, 32, gpu::TextureFormat::Rgba8);
        ASSERT_TRUE(tex);
        target_ = std::move(*tex);
        auto fb = gpu::Framebuffer::create(*target_);
        ASSERT_TRUE(fb);
        fb_ = std::move(*fb);
    }
    // Runs one whole pass, prepare and then render, and returns the target as RGBA bytes. A failed
    // read-back gives an empty vector, so callers check the size before indexing.
    std::vector<std::uint8_t> draw(VideoPrimitive& prim) {
        fb_->bind();
        // Cleared to transparent, so an alpha of 255 afterwards proves that a pixel was painted,
        // black bars included.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        gpu::GpuViewport vp{0, 0, 64, 32, 64, 32};
        prim.prepare(vp);
        // Bound again so that render draws into the target whatever prepare left bound.
        fb_->bind();
        prim.render(vp);
        auto px = gpu::read_texture(*target_);
        return px ? *px : std::vector<std::uint8_t>{};
    }
    // Declared first so that it is destroyed last: the framebuffer and then the texture go while
    // their context still exists.
    std::unique_ptr<gpu::HeadlessContext> ctx_;
    std::optional<gpu::Texture> target_;
    std::optional<gpu::Framebuffer> fb_;
};

// A 2 x 2 BGRA frame: top-left red, top-right green, bottom-left blue, bottom-right white.
FrameBytes quadrant_frame() {
    // Bytes run blue, green, red, alpha: 0, 0, 255, 255 is opaque red and reads back as 255, 0, 0,
    // 255.
    return std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0, 0, 255, 255, 0, 255, 0, 255,  //
                                                                                       255, 0, 0, 255, 255, 255, 255, 255});
}

TEST_F(VideoPipelineGl, DrawsTheFrameUprightWithBarsAndIgnoresBadFrames) {
    VideoPrimitive prim(quadrant_frame(), 2, 2, 1.0, std::nullopt, ContentFit::Contain);
    auto px = draw(prim);
    ASSERT_EQ(px.size(), 64u * 32 * 4);
    // Four bytes a pixel in rows of 64 pixels: at(2, 16) starts at byte (16 * 64 + 2) * 4 = 4104.
    auto at = [&](int x, int y) {
        return std::array<int, 4>{px[(y * 64 + x) * 4], px[(y * 64 + x) * 4 + 1], px[(y * 64 + x) * 4 + 2],
                                  px[(y * 64 + x) * 4 + 3]};
    };
    // A square picture in a 64 x 32 area: opaque black bars left and right of x 16..47.
    EXPECT_EQ(at(2, 16), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(at(61, 16), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(at(18, 2), (std::array<int, 4>{255, 0, 0, 255}));  // top-left: red (RGBA read-back)
    EXPECT_EQ(at(45, 2), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(at(18, 29), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(at(45, 29), (std::array<int, 4>{255, 255, 255, 255}));

    VideoPipeline* p = pipeline_for_current_context();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width(), 2u);
    EXPECT_FALSE(p->upload_pending());
    const std::uint64_t uploads = p->uploads();
    // A 2 x 2 frame needs 16 bytes. The refused one must change neither the upload count nor the
    // size, so the last good frame stays.
    p->upload_frame(std::vector<std::uint8_t>(15, 1), 2, 2);  // wrong length
    EXPECT_EQ(p->uploads(), uploads);
    EXPECT_EQ(p->width(), 2u);
    // A good frame of another size is still taken after a refusal, and the size follows it.
    p->upload_frame(std::vector<std::uint8_t>(1000 * 4 * 2, 9), 1000, 2);
    EXPECT_EQ(p->uploads(), uploads + 1);
    EXPECT_EQ(p->width(), 1000u);
}

TEST(VideoQuad, WholePixelsInsideThePictureAndTheWidget) {
    struct Case {
        const char* name;
        PlacedRect placed;
        gpu::GpuViewport widget;
        std::optional<gpu::Rect> inside;
    };
    // Near edges round up and far edges round down, then the result is clipped to the widget. From
    // 10.5 with a width of 20 the far edge is 30.5, so pixels 11 to 29 remain, 19 of them. From
    // 3.2 to 3.7 the near edge becomes 4 and the far one 3, so nothing is left.
    const Case cases[] = {
        {"on whole pixels", {8, 4, 48, 24}, {0, 0, 64, 32, 64, 32}, gpu::Rect{8, 4, 48, 24}},
        {"edges part-covered are left out", {10.5f, 2.2f, 20, 10}, {0, 0, 64, 32, 64, 32}, gpu::Rect{11, 3, 19, 9}},
        {"overflowing the widget", {-10, -5, 84, 42}, {0, 0, 64, 32, 64, 32}, gpu::Rect{0, 0, 64, 32}},
        {"a widget away from the origin", {100, 50, 40, 20}, {110, 40, 100, 100, 400, 300}, gpu::Rect{110, 50, 30, 20}},
        {"no whole pixel", {3.2f, 3.2f, 0.5f, 0.5f}, {0, 0, 64, 32, 64, 32}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = whole_pixels_inside(c.placed, c.widget);
        // Must stop the test on a mismatch, as both optionals are dereferenced below.
        ASSERT_EQ(got.has_value(), c.inside.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.inside);
        }
    }
}

TEST_F(VideoPipelineGl, BarsArePaintedInsideTheScissorOnlyAndTheWidgetCountsAsCoveredUnlessStitched) {
    VideoPrimitive never_prepared(quadrant_frame(), 2, 2, 1.0, std::nullopt);
    EXPECT_FALSE(never_prepared.opaque_box());

    VideoPrimitive prim(quadrant_frame(), 2, 2, 1.0, std::nullopt, ContentFit::Contain);
    fb_->bind();
    // Blue differs from the black bars and from the red and green quadrants sampled below, so a
    // pixel that stayed blue was not touched.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const gpu::GpuViewport vp{0, 0, 64, 32, 64, 32};
    prim.prepare(vp);
    fb_->bind();
    glEnable(GL_SCISSOR_TEST);
    // Lets through x 0 to 23: the bar at 0 to 15 and the picture's first eight columns. It spans
    // the full height, so the direction in which GL counts rows does not matter.
    glScissor(0, 0, 24, 32);  // the left part: one bar and part of the picture
    prim.render(vp);
    // Painting the bars must not leak state: the scissor box and the clear colour are read back
    // after render and have to be the ones set above.
    GLint kept[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, kept);
    glDisable(GL_SCISSOR_TEST);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    auto px = gpu::read_texture(*target_);
    ASSERT_TRUE(px);
    auto at = [&](int x, int y) {
        return std::array<int, 4>{(*px)[(y * 64 + x) * 4], (*px)[(y * 64 + x) * 4 + 1], (*px)[(y * 64 + x) * 4 + 2],
                                  (*px)[(y * 64 + x) * 4 + 3]};
    };
    EXPECT_EQ(at(2, 16), (std::array<int, 4>{0, 0, 0, 255}));    // the left bar
    EXPECT_EQ(at(18, 2), (std::array<int, 4>{255, 0, 0, 255}));  // the picture's top-left
    EXPECT_EQ(at(45, 2), (std::array<int, 4>{0, 0, 255, 255}));  // outside the scissor: untouched
    EXPECT_EQ(at(61, 16), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ((std::array<GLint, 4>{kept[0], kept[1], kept[2], kept[3]}), (std::array<GLint, 4>{0, 0, 24, 32}));
    EXPECT_EQ((std::array<GLfloat, 4>{clear[0], clear[1], clear[2], clear[3]}), (std::array<GLfloat, 4>{0, 0, 1, 1}));
    // The whole widget counts, bars included, and neither the scissor nor the picture's own box
    // narrows it.
    EXPECT_EQ(prim.opaque_box(), (gpu::Rect{0, 0, 64, 32}));
    note_preview_display_size(std::nullopt);
}

class TestStitch final : public StitchSource {
public:
    // Mutable because params_at is const; it keeps the times asked for, in order.
    mutable std::vector<double> asked;
    StitchParams params_at(double t) const override {
        asked.push_back(t);
        StitchParams p;
        p.columns = {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0.1f};
        return p;
    }
    // A small core: every direction lands in lens A at the frame's top-left pixel.
    std::string_view stitch_core() const override {
        // The pipeline's stitch shader is built around these functions, so their names and
        // signatures must match what it calls. When `around` is the sum of four neighbours equal
        // to the centre, sharpen changes nothing: 1 + 0.25 * (1 - 4 * 0.25) = 1.
        return R"(
struct Lens { vec4 c0; vec4 c1; vec4 c2; vec4 a; vec4 b; vec4 rect; vec4 rs; vec4 rs2; };
const float SHARPEN = 0.25;
float sharpen(float center, float around) { return center + SHARPEN * (center - around * 0.25); }
vec4 lens_project_rs(Lens l, vec3 d) { return vec4(0.5, 0.5, 0.0, l.a.x > -1.0 ? 1.0 : 0.0); }
float lens_a_weight(float a, float b, float band) { return 1.0; }
vec3 perspective_dir(float u, float v, float w, float h, float edge, float k) { return normalize(vec3(u, v, 1.0)); }
)";
    }
};

TEST_F(VideoPipelineGl, StitchPipelineIsBuiltOnceOnlyWithASourceInsideTheMarker) {
    // Sends the build marker to a scratch folder instead of the user's data folder, so it has to
    // be set before anything is drawn.
    auto dir = test::scratch_dir() / "xdg_data";
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    ::unsetenv("CORVANTA_GPU_BACKEND");
    VideoPrimitive plain(quadrant_frame(), 2, 2, 1.0, std::nullopt);
    draw(plain);
    VideoPipeline* p = pipeline_for_current_context();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->has_stitch_pipeline());

    int builds = 0;
    bool marker_present = false;
    const auto marker = dir / "Corvanta" / "gpu_shader_build_in_progress";
    // Runs during the build, the one moment when the marker should exist; the checks below want it
    // gone afterwards.
    p->on_stitch_build = [&] {
        ++builds;
        marker_present = std::filesystem::exists(marker);
    };
    auto source = std::make_shared<TestStitch>();
    // No position here, so the source is asked for its fallback time of 7.5. The second primitive
    // has position 3.0, which takes precedence over the same fallback.
    VideoPrimitive first(quadrant_frame(), 2, 2, std::nullopt, PanoweldSource{source, 7.5});
    auto px = draw(first);
    VideoPrimitive second(quadrant_frame(), 2, 2, 3.0, PanoweldSource{source, 7.5});
    draw(second);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(marker_present);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_TRUE(p->has_stitch_pipeline());
    EXPECT_EQ(source->asked, (std::vector<double>{7.5, 3.0}));  // fallback time without a position
    EXPECT_FALSE(second.opaque_box()) << "a stitched view blends: it hides nothing under it";
    EXPECT_TRUE(plain.opaque_box());
    // Every stitched pixel is the sharpened top-left texel (red), opaque.
    ASSERT_FALSE(px.empty());
    EXPECT_GT(px[(16 * 64 + 32) * 4], 200);
    EXPECT_EQ(px[(16 * 64 + 32) * 4 + 3], 255);
    // The hook refers to this function's locals, while the pipeline lives until the fixture's
    // context ends, so it must not keep the hook.
    p->on_stitch_build = nullptr;
}

// The frame shown by the pipeline of the current context, 640 x 360 (about 1 MB); what the test
// holds of it does not keep it.
std::weak_ptr<const std::vector<std::uint8_t>> show_frame(std::uint8_t shade) {
    // The only strong reference of this function ends on return, so the weak pointer handed back
    // stays alive just as long as the pipeline holds the frame.
    auto frame = std::make_shared<const std::vector<std::uint8_t>>(std::size_t(640) * 360 * 4, shade);
    VideoPipeline* p = pipeline_for_current_context();
    // An empty weak pointer already counts as expired, so the caller's check fails if there was no
    // pipeline.
    if (!p) return {};
    p->upload_frame(frame, 640, 360);
    return frame;
}

// What a headless context kept for its video, the pipeline and the frame it last showed, goes with
// the context, whether the context is current as it ends or another one is; that other one keeps
// its own, still current.
TEST(VideoPipelineContexts, WhatAContextKeptGoesWithIt) {
    // Counted from here rather than from zero, so pipelines kept before this test do not matter.
    const std::size_t kept = kept_pipelines();
    std::vector<std::weak_ptr<const std::vector<std::uint8_t>>> frames;
    // Each context ends with its round while still current. The count of kept + 1 in every round
    // shows that the one before took its pipeline along.
    for (int i = 0; i < 4; ++i) {
        auto ctx = gpu::HeadlessContext::create();
        ASSERT_TRUE(ctx) << ctx.error().message;
        frames.push_back(show_frame(std::uint8_t(i)));
        EXPECT_FALSE(frames.back().expired()) << "the pipeline holds the frame it shows";
        EXPECT_EQ(kept_pipelines(), kept + 1);
    }
    EXPECT_EQ(kept_pipelines(), kept);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(frames[i].expired()) << "context " << i;

    auto first = gpu::HeadlessContext::create();
    ASSERT_TRUE(first) << first.error().message;
    const auto first_frame = show_frame(1);
    // Creating the second context makes it current, so the next frame goes to its pipeline and the
    // first context is left with its own.
    auto second = gpu::HeadlessContext::create();
    ASSERT_TRUE(second) << second.error().message;
    const auto second_frame = show_frame(2);
    VideoPipeline* second_pipeline = pipeline_for_current_context();
    ASSERT_NE(second_pipeline, nullptr);
    const EGLContext current = eglGetCurrentContext();
    EXPECT_EQ(kept_pipelines(), kept + 2);
    // Ends the first context while the second is current. Its clean-up has to switch contexts and
    // switch back, which the checks on the current context and its pipeline confirm.
    first->reset();
    EXPECT_EQ(kept_pipelines(), kept + 1);
    EXPECT_TRUE(first_frame.expired());
    EXPECT_FALSE(second_frame.expired());
    EXPECT_EQ(eglGetCurrentContext(), current);
    EXPECT_EQ(pipeline_for_current_context(), second_pipeline);
    // Texture names belong to a context, and two contexts can use the same number. Deleting the
    // first one's texture while the second is current could take the second's instead, so its
    // texture is checked to be still there.
    EXPECT_TRUE(glIsTexture(second_pipeline->texture_id()));
    second->reset();
    EXPECT_EQ(kept_pipelines(), kept);
    EXPECT_TRUE(second_frame.expired());
}

}  // namespace
}  // namespace corvanta::video::mpv
