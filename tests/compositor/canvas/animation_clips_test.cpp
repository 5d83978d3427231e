/*
 * Checks how animation clips fade over their span, what edit mode draws round them, and how the
 * animation cache counts its memory. The fixture cases set fields on the canvas, draw into a
 * recording frame and read back the recorded images, strokes, fills and texts, so nothing is
 * compared pixel by pixel. A fake loader takes the place of the real player and also keeps the
 * last time and opacity it was asked for. Canvas settings carry over from one step of a test to
 * the next, so the order of the steps matters.
 */
#include "compositor/canvas/animation_clips.h"

#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::overlay {
namespace {

using drawing::ImageOp;
using drawing::RecordingFrame;
using drawing::StrokeOp;
using drawing::TextOp;

// Both fades are left at their defaults, so a test that wants one sets it afterwards. The
// animation id must match the key the fixture loads, or there is no picture to draw.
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
    // The span is 10 to 20. At 11 the fade-in is half done: 0.8 x (1 - 0.5^3) = 0.7. At 18 half of
    // the 4 s fade-out is left: 0.8 x 0.5^3 = 0.1.
    const Case cases[] = {{9.99, 0.0f}, {11, 0.7f}, {15, 0.8f}, {18, 0.1f}, {20, 0.0f}, {20.01, 0.0f}};
    for (const auto& k : cases) EXPECT_NEAR(animation_clip_opacity(c, k.t), k.expected, 1e-6) << k.t;

    // Two fades of 2 s in a 3 s clip share the second from 1 to 2. At 1.5 the fade-in is at 0.75,
    // which gives 1 - 0.25^3 = 0.984375.
    project::AnimationClip overlap = clip(2, 0, 3, 1.0f);
    overlap.fade_in = 2;
    overlap.fade_out = 2;
    EXPECT_NEAR(animation_clip_opacity(overlap, 1.5), 0.984375f, 1e-6);  // the fade-in wins
    // Without fades the clip has its full opacity at both ends, so the end time itself still
    // belongs to the span.
    project::AnimationClip hard = clip(3, 0, 3);
    EXPECT_FLOAT_EQ(animation_clip_opacity(hard, 0.0), 0.8f);
    EXPECT_FLOAT_EQ(animation_clip_opacity(hard, 3.0), 0.8f);
}

class AnimationClipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake loader accepts this text because it starts with a brace; an empty text would be
        // refused.
        ASSERT_TRUE(canvas.load_lottie_animation("confetti", "{}", 64, 64));
        project::AnimationTrack track;
        track.id = 7;
        track.name = "Fun";
        track.color = {0.2f, 0.4f, 0.6f};
        project::AnimationClip c = clip(11, 10, 10);
        c.fade_in = 2;
        c.fade_out = 4;
        track.clips.push_back(c);
        // The canvas holds a copy of the track, so later changes must go through
        // canvas.animation_tracks.
        canvas.animation_tracks = {track};
    }
    void draw(const CanvasInteractionState& interaction = {}, bool chrome = true) {
        // Clearing first means the recorded operations belong to the latest draw alone.
        frame.clear();
        canvas.render_animation_clips(frame, {0, 0, 1600, 900}, interaction, chrome);
    }
    // Declared before the canvas, so the loader is installed first and removed last. Its
    // destructor clears the shared routine, which keeps the fake from reaching other tests.
    testing::FakeLottieLoader loader;
    OverlayCanvas canvas = testing::canvas_with({});
    RecordingFrame frame{{1600, 900}};
};

// Bounds of the path's points. A path without points comes out with a hugely negative width and
// height, which matches none of the sizes searched for below.
drawing::RectF box_of(const drawing::Path& p) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const auto q : p.points())
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    return {x0, y0, x1 - x0, y1 - y0};
}
// The clip's outline: the stroke round its square, 2 px out.
std::vector<StrokeOp> outlines(const RecordingFrame& f, drawing::RectF square) {
    std::vector<StrokeOp> out;
    for (const auto& s : f.ops_of<StrokeOp>())
        if (box_of(s.path) == drawing::RectF{square.x - 2, square.y - 2, square.w + 4, square.h + 4}) out.push_back(s);
    return out;
}
// Finds fills by exact size wherever they lie, so parts of the chrome can be counted without
// knowing their place.
std::vector<drawing::FillOp> fills_sized(const RecordingFrame& f, float w, float h) {
    std::vector<drawing::FillOp> out;
    for (const auto& o : f.ops_of<drawing::FillOp>())
        if (box_of(o.path).w == w && box_of(o.path).h == h) out.push_back(o);
    return out;
}
// Sorted so that the order of drawing does not matter. Capitals sort before small letters, which
// puts "Fun" ahead of "confetti".
std::vector<std::string> sorted_texts(const RecordingFrame& f) {
    std::vector<std::string> out;
    for (const auto& t : f.ops_of<TextOp>()) out.push_back(t.run.content);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(AnimationClipsTest, PlaybackDrawsTheFadedFrameInItsSquare) {
    canvas.current_time = 11;
    draw();
    const auto images = frame.ops_of<ImageOp>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].dst, (drawing::RectF{600, 250, 400, 400}));  // side 0.25 x 1600 about the centre
    EXPECT_NEAR(images[0].options.opacity, 0.7f, 1e-6);
    EXPECT_FLOAT_EQ(loader.last->last_opacity, 1.0f);  // the kept full-opacity frame, faded while drawn
    // The player gets the time within the clip, 11 - 10 = 1 s, not the canvas time.
    EXPECT_DOUBLE_EQ(loader.last->last_time, 1.0);
    EXPECT_TRUE(frame.ops_of<StrokeOp>().empty());  // no chrome outside edit mode

    canvas.current_time = 20;  // opacity 0 at the end: not drawn
    draw();
    EXPECT_TRUE(frame.ops().empty());
    canvas.animation_tracks[0].visible = false;
    // At 15 the clip is between its fades at 0.8, so only the hidden track can explain the empty
    // frame.
    canvas.current_time = 15;
    draw();
    EXPECT_TRUE(frame.ops().empty());
}

TEST_F(AnimationClipsTest, EditModeDrawsEveryClipWithChrome) {
    canvas.animation_edit_mode = true;
    canvas.animation_tracks[0].visible = false;  // hidden tracks show in edit mode
    canvas.current_time = 100;                   // far from the clip
    draw();
    const auto images = frame.ops_of<ImageOp>();
    ASSERT_EQ(images.size(), 1u);
    // The fade gives 0 outside the clip's span, so at 100 this 0.7 is not the faded value.
    EXPECT_FLOAT_EQ(images[0].options.opacity, 0.7f);
    const auto outline = outlines(frame, images[0].dst);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_FLOAT_EQ(outline[0].stroke.width, 2.5f);
    EXPECT_EQ(outline[0].stroke.colour, (drawing::Rgba{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(frame.ops_of<StrokeOp>().size(), 1u);  // no handles or badge when not selected
    // The 3-character track name gets a 29 px box; the animation label fits on the right.
    const auto name_boxes = fills_sized(frame, 29.0f, 16.0f);
    ASSERT_EQ(name_boxes.size(), 1u);
    EXPECT_EQ(frame.ops_of<drawing::FillOp>().size(), 2u);  // the name's box and the label's
    EXPECT_EQ(sorted_texts(frame), (std::vector<std::string>{"Fun", "confetti"}));

    draw({}, false);  // the chrome flag off: only the frame
    ASSERT_EQ(frame.ops_of<ImageOp>().size(), 1u);
    EXPECT_EQ(frame.ops().size(), frame.ops_of<ImageOp>().size());
}

TEST_F(AnimationClipsTest, ChromeOfSelectedLockedAndOtherTracks) {
    canvas.animation_edit_mode = true;
    canvas.selected_animation_clip = 11;
    draw();
    // Selected: white outline of 3.5 and four 8 x 8 handles.
    ASSERT_EQ(frame.ops_of<ImageOp>().size(), 1u);
    const drawing::RectF square = frame.ops_of<ImageOp>()[0].dst;
    const auto selected = outlines(frame, square);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_FLOAT_EQ(selected[0].stroke.width, 3.5f);
    EXPECT_EQ(selected[0].stroke.colour, (drawing::Rgba{1, 1, 1, 1}));
    const auto handles = fills_sized(frame, 8.0f, 8.0f);
    ASSERT_EQ(handles.size(), 4u);  // one at each corner
    for (const auto& h : handles) EXPECT_EQ(h.colour, (drawing::Rgba{1, 1, 1, 1}));

    canvas.animation_tracks[0].locked = true;  // a lock badge instead of handles
    draw();
    EXPECT_TRUE(fills_sized(frame, 8.0f, 8.0f).empty());
    const drawing::Rgba amber{1.0f, 0.8f, 0.2f, 0.9f};
    const auto badge = fills_sized(frame, 10.0f, 6.0f);
    ASSERT_EQ(badge.size(), 1u);
    EXPECT_EQ(badge[0].colour, amber);
    EXPECT_EQ(outlines(frame, square).size(), 1u);
    const auto strokes = frame.ops_of<StrokeOp>();
    EXPECT_EQ(std::count_if(strokes.begin(), strokes.end(), [&](const StrokeOp& st) { return st.stroke.colour == amber; }), 1);

    // Another track selected: this clip loses its chrome unless hovered.
    canvas.selected_animation_clip.reset();
    canvas.selected_animation_track = 99;
    draw();
    EXPECT_TRUE(frame.ops_of<StrokeOp>().empty());
    CanvasInteractionState hovered;
    hovered.hovered_clip = 11;
    draw(hovered);
    EXPECT_EQ(outlines(frame, square).size(), 1u);
    EXPECT_EQ(frame.ops_of<StrokeOp>().size(), 2u);  // the outline and the lock's shackle

    // A long animation id whose box would reach the track label is left out.
    canvas.animation_tracks[0].clips[0].animation_id = std::string(60, 'x');
    draw(hovered);
    EXPECT_EQ(sorted_texts(frame), std::vector<std::string>{"Fun"});
}

TEST(LottieCacheMemory, WarnsOnceWhenFrameBuffersPassTheLimitAndEvictsNothing) {
    testing::FakeLottieLoader loader;
    auto sink = std::make_shared<testing::CapturingSink>();
    // Any sink already in place is removed, so the events counted below reach the capturing one.
    log::uninstall_sink();
    ASSERT_TRUE(log::install_sink(sink));
    LottieCache cache;
    // 4096 x 4096 frames hold 128 MiB each (the player's buffer and the kept frame).
    for (const char* key : {"a", "b", "c"}) ASSERT_TRUE(cache.load(key, "{}", 4096, 4096));
    // Uninstalled before the events are read, because the loop below goes through them without
    // taking the sink's mutex.
    log::uninstall_sink();
    std::size_t warnings = 0;
    for (const auto& e : sink->events) warnings += e.message == "Lottie animations hold many frame buffers";
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(cache.size(), 3u);
    // Each animation counts 4096 x 4096 pixels of 4 bytes, twice: 128 MiB, so 384 MiB for three.
    // The fake only renders 2 x 2 frames, so the figure follows the size passed to load.
    EXPECT_EQ(cache.frame_bytes(), 3ull * 4096 * 4096 * 4 * 2);
}

}  // namespace
}  // namespace corvanta::compositor::overlay
