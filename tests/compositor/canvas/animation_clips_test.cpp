#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "compositor/canvas/animation_clips.h"
#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::overlay {
namespace {

using drawing::ImageOp;
using drawing::RecordingFrame;
using drawing::StrokeOp;
using drawing::TextOp;

project::AnimationClip clip(std::uint64_t id, double start, double duration, float opacity = 0.8f) {
    project::AnimationClip c;
    c.id = id;
    c.animation_id = "confetti";
    c.start_time = start;
    c.duration = duration;
    c.position = {0.5f, 0.5f};
    c.size = 0.25f;
    c.speed = 1.0f;
    c.opacity = opacity;
    return c;
}

TEST(AnimationClipOpacity, FadesInsideTheClipSpan) {
    project::AnimationClip c = clip(1, 10, 10);
    c.fade_in = 2;
    c.fade_out = 4;
    struct Case {
        double t;
        float expected;
    };
    const Case cases[] = {{9.99, 0.0f}, {11, 0.7f}, {15, 0.8f}, {18, 0.1f}, {20, 0.0f}, {20.01, 0.0f}};
    for (const auto& k : cases) EXPECT_NEAR(animation_clip_opacity(c, k.t), k.expected, 1e-6) << k.t;

    project::AnimationClip overlap = clip(2, 0, 3, 1.0f);
    overlap.fade_in = 2;
    overlap.fade_out = 2;
    EXPECT_NEAR(animation_clip_opacity(overlap, 1.5), 0.984375f, 1e-6);  // the fade-in wins
    project::AnimationClip hard = clip(3, 0, 3);
    EXPECT_FLOAT_EQ(animation_clip_opacity(hard, 0.0), 0.8f);
    EXPECT_FLOAT_EQ(animation_clip_opacity(hard, 3.0), 0.8f);
}

class AnimationClipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(canvas.load_lottie_animation("confetti", "{}", 64, 64));
        project::AnimationTrack track;
        track.id = 7;
        track.name = "Fun";
        track.color = {0.2f, 0.4f, 0.6f};
        project::AnimationClip c = clip(11, 10, 10);
        c.fade_in = 2;
        c.fade_out = 4;
        track.clips.push_back(c);
        canvas.animation_tracks = {track};
    }
    void draw(const CanvasInteractionState& interaction = {}, bool chrome = true) {
        frame.clear();
        canvas.render_animation_clips(frame, {0, 0, 1600, 900}, interaction, chrome);
    }
    testing::FakeLottieLoader loader;
    OverlayCanvas canvas = testing::canvas_with({});
    RecordingFrame frame{{1600, 900}};
};

TEST_F(AnimationClipsTest, PlaybackDrawsTheFadedFrameInItsSquare) {
    canvas.current_time = 11;
    draw();
    const auto images = frame.ops_of<ImageOp>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].dst, (drawing::RectF{600, 250, 400, 400}));  // side 0.25 x 1600 about the centre
    EXPECT_NEAR(images[0].options.opacity, 0.7f, 1e-6);
    EXPECT_FLOAT_EQ(loader.last->last_opacity, 1.0f);  // the kept full-opacity frame, faded while drawn
    EXPECT_DOUBLE_EQ(loader.last->last_time, 1.0);
    EXPECT_TRUE(frame.ops_of<StrokeOp>().empty());  // no chrome outside edit mode

    canvas.current_time = 20;  // opacity 0 at the end: not drawn
    draw();
    EXPECT_TRUE(frame.ops().empty());
    canvas.animation_tracks[0].visible = false;
    canvas.current_time = 15;
    draw();
    EXPECT_TRUE(frame.ops().empty());
}

TEST_F(AnimationClipsTest, EditModeDrawsEveryClipWithChrome) {
    canvas.animation_edit_mode = true;
    canvas.animation_tracks[0].visible = false;  // hidden tracks show in edit mode
    canvas.current_time = 100;                   // far from the clip
    draw();
    ASSERT_EQ(frame.ops_of<ImageOp>().size(), 1u);
    EXPECT_FLOAT_EQ(frame.ops_of<ImageOp>()[0].options.opacity, 0.7f);
    const auto strokes = frame.ops_of<StrokeOp>();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_FLOAT_EQ(strokes[0].stroke.width, 2.5f);
    EXPECT_EQ(strokes[0].stroke.colour, (drawing::Rgba{0.2f, 0.4f, 0.6f, 1.0f}));
    const auto fills = frame.ops_of<drawing::FillOp>();
    // The 3-character track name gets a 29 px box; the animation label fits on the right.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].path.points()[1].x - fills[0].path.points()[0].x, 29.0f);
    const auto texts = frame.ops_of<TextOp>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].run.content, "Fun");
    EXPECT_EQ(texts[1].run.content, "confetti");

    draw({}, false);  // the chrome flag off: only the frame
    EXPECT_EQ(frame.ops().size(), 1u);
}

TEST_F(AnimationClipsTest, ChromeOfSelectedLockedAndOtherTracks) {
    canvas.animation_edit_mode = true;
    canvas.selected_animation_clip = 11;
    draw();
    // Selected: white outline of 3.5 and four 8 x 8 handles.
    ASSERT_EQ(frame.ops_of<StrokeOp>().size(), 1u);
    EXPECT_FLOAT_EQ(frame.ops_of<StrokeOp>()[0].stroke.width, 3.5f);
    EXPECT_EQ(frame.ops_of<StrokeOp>()[0].stroke.colour, (drawing::Rgba{1, 1, 1, 1}));
    EXPECT_EQ(frame.ops_of<drawing::FillOp>().size(), 2u + 4u);

    canvas.animation_tracks[0].locked = true;  // a lock badge instead of handles
    draw();
    const auto fills = frame.ops_of<drawing::FillOp>();
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[2].colour, (drawing::Rgba{1.0f, 0.8f, 0.2f, 0.9f}));
    EXPECT_EQ(frame.ops_of<StrokeOp>().size(), 2u);

    // Another track selected: this clip loses its chrome unless hovered.
    canvas.selected_animation_clip.reset();
    canvas.selected_animation_track = 99;
    draw();
    EXPECT_TRUE(frame.ops_of<StrokeOp>().empty());
    CanvasInteractionState hovered;
    hovered.hovered_clip = 11;
    draw(hovered);
    EXPECT_EQ(frame.ops_of<StrokeOp>().size(), 2u);

    // A long animation id whose box would reach the track label is left out.
    canvas.animation_tracks[0].clips[0].animation_id = std::string(60, 'x');
    draw(hovered);
    EXPECT_EQ(frame.ops_of<TextOp>().size(), 1u);
}

TEST(LottieCacheMemory, WarnsOnceWhenFrameBuffersPassTheLimitAndEvictsNothing) {
    testing::FakeLottieLoader loader;
    auto sink = std::make_shared<testing::CapturingSink>();
    log::uninstall_sink();
    ASSERT_TRUE(log::install_sink(sink));
    LottieCache cache;
    // 4096 x 4096 frames hold 128 MiB each (the player's buffer and the kept frame).
    for (const char* key : {"a", "b", "c"}) ASSERT_TRUE(cache.load(key, "{}", 4096, 4096));
    log::uninstall_sink();
    std::size_t warnings = 0;
    for (const auto& e : sink->events) warnings += e.message == "Lottie animations hold many frame buffers";
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.frame_bytes(), 3ull * 4096 * 4096 * 4 * 2);
}

}  // namespace
}  // namespace corvanta::compositor::overlay
