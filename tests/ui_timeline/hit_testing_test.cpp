#include "ui/timeline/hit_testing.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "ui/testing/harness.h"
#include "ui/timeline/program.h"

using namespace corvanta::test::timeline_widget;
namespace hit = corvanta::ui::timeline::hit;
using Kind = hit::CameraLaneTarget::Kind;
using corvanta::timeline::CameraView;
using corvanta::timeline::ShotKey;

namespace {

// A collapsed camera lane over one 360 clip (0..30 s) with one Shot: swing-in 5, at 6, hold end 10,
// swing-out 11, a Stop at 8. 10 px/s: x = 112 + 10 t.
tw::TimelineCanvas camera_canvas() {
    tw::TimelineCanvas c = three_clips();
    c.has_camera_lane = true;
    tw::CameraShotRow row;
    row.name = "Look";
    row.shot_key = {1, 0};
    row.t0 = 5, row.t1 = 6, row.t2 = 10, row.t3 = 11;
    row.lo = 0, row.hi = 30;
    row.stop_times = {8};
    row.keys = {{std::nullopt, ShotKey::SwingInStart, 0, 5, {}},
                {CameraView{90, 0, 0, 90, 0}, ShotKey::At, 0, 6, {}},
                {CameraView{0, 0, 0, 90, 0}, ShotKey::Stop, 0, 8, {}},
                {CameraView{0, 0, 0, 120, 0}, ShotKey::HoldEnd, 0, 10, {}},
                {std::nullopt, ShotKey::SwingOutEnd, 0, 11, {}}};
    c.camera_shots = {row};
    return c;
}

}  // namespace

TEST(TimelineHitTests, HandleTolerances) {
    tw::TimelineCanvas c = three_clips();  // In at x 112, Out at x 412
    EXPECT_EQ(hit::trim_handle(c, 412 - 11.9f, 48), (tw::TrimHandle{tw::TrimKind::Video, tw::Side::End}));
    EXPECT_FALSE(hit::trim_handle(c, 412 - 12, 48));
    EXPECT_EQ(hit::trim_handle(c, 112 + 11.9f, 48), (tw::TrimHandle{tw::TrimKind::Video, tw::Side::Start}));
    EXPECT_FALSE(hit::trim_handle(c, 100, 48));  // never left of the header edge
    EXPECT_EQ(hit::export_range_handle(c, 420, 29), tw::Side::End);
    EXPECT_FALSE(hit::export_range_handle(c, 420, 30));
    EXPECT_FALSE(hit::export_range_handle(c, 420, 11));

    // a track body within 12 px of a trim end is the handle, not the body
    c.set_telemetry_tracks({track_row(1, 0, 30, 0, 20)});  // kept part x 112..312
    EXPECT_TRUE(hit::track_body(c, 300, 88));
    EXPECT_FALSE(hit::track_body(c, 301, 88));
    EXPECT_EQ(hit::track_trim_handle(c, 301, 88), (tw::TrackTrimHandle{0, tw::Side::End}));
    EXPECT_FALSE(hit::track_body(c, 200, 70));  // the row band leaves 4 px at the top
}

TEST(TimelineHitTests, SectionsSitBelowEveryTelemetryRow) {
    tw::TimelineCanvas c = three_clips();
    c.set_telemetry_tracks({track_row(1, 0, 30, 0, 30), track_row(2, 0, 30, 0, 30)});  // rows 68..148
    c.set_segments({{"climb", 5, 15}});                                                // S = 148, hs 76
    c.set_overlay_bars({{"speed", 4, 5, 15}});                                         // O = 224, ho 24
    tw::AnimationTrackRow anim;
    anim.id = 9;
    anim.clips = {{"confetti", 3, 5, 15}};
    c.set_animation_tracks({anim});  // A = 248
    const float x = 212;             // t = 10, inside all of them
    EXPECT_EQ(hit::segment_marker(c, x, 148 + 35), 0u);
    EXPECT_EQ(hit::overlay_body(c, x, 224 + 8)->element, 4u);
    EXPECT_EQ(hit::animation_clip(c, x, 248 + 10)->clip, 3u);
    for (float y = 108; y < 148; y += 1) {  // the second telemetry row
        EXPECT_FALSE(hit::segment_marker(c, x, y)) << y;
        EXPECT_FALSE(hit::overlay_body(c, x, y)) << y;
        EXPECT_FALSE(hit::animation_clip(c, x, y)) << y;
    }
    EXPECT_EQ(hit::overlay_edge(c, 112 + 50 + 7.9f, 230)->side, tw::Side::Start);

    // collapsed: the header answers, the markers do not, the sections below move up to S + 52
    c.set_segments_collapsed(true);
    EXPECT_TRUE(hit::segments_header(c, 150));
    EXPECT_FALSE(hit::segment_marker(c, x, 148 + 35));
    EXPECT_EQ(hit::overlay_body(c, x, 200 + 8)->element, 4u);
}

TEST(TimelineHitTests, CameraLaneTargets) {
    tw::TimelineCanvas c = camera_canvas();
    struct Case {
        float x, y;
        Kind kind;
        ShotKey key;
    } cases[] = {
        {82, 82, Kind::AddShotButton, ShotKey::Body},
        {101.9f, 101.9f, Kind::AddShotButton, ShotKey::Body},
        {162 + 6, 100, Kind::ShotKey, ShotKey::SwingInStart},
        {172, 90, Kind::ShotKey, ShotKey::At},
        {172, 100, Kind::ShotKey, ShotKey::Body},  // the At key answers only in 73..95
        {192, 80, Kind::ShotKey, ShotKey::Stop},
        {212, 74, Kind::ShotKey, ShotKey::HoldEnd},
        {222, 108, Kind::ShotKey, ShotKey::SwingOutEnd},
        {300, 90, Kind::EmptyLane, ShotKey::Body},
    };
    for (const Case& k : cases) {
        const auto t = hit::camera_lane(c, k.x, k.y);
        ASSERT_TRUE(t) << k.x << "," << k.y;
        EXPECT_EQ(t->kind, k.kind) << k.x << "," << k.y;
        if (k.kind == Kind::ShotKey) {
            EXPECT_EQ(t->key, k.key) << k.x << "," << k.y;
        }
    }
    EXPECT_FALSE(hit::camera_lane(c, 102, 90));
    EXPECT_FALSE(hit::camera_lane(c, 90, 102));
    EXPECT_FALSE(hit::camera_lane(c, 81.9f, 90));
    EXPECT_DOUBLE_EQ(hit::camera_lane(c, 300, 90)->time, 18.8);

    // the delete button beside the hold end of the selected Shot; a "cut" Shot has no swing handles
    c.set_camera_selection(std::pair{tw::ShotRef{1, 0}, std::nullopt}, std::nullopt);
    EXPECT_EQ(hit::camera_lane(c, 222 + 8, 90)->kind, Kind::DeleteShotButton);
    c.camera_shots[0].no_swing = true;
    c.set_camera_selection(std::nullopt, std::nullopt);
    EXPECT_EQ(hit::camera_lane(c, 162 + 6, 100)->key, ShotKey::Body);

    // clamped to the clip: a Shot reaching before its clip answers at the clip's start
    c.camera_shots[0].no_swing = false;
    c.camera_shots[0].lo = 5.5;
    EXPECT_EQ(hit::camera_lane(c, 167, 100)->key, ShotKey::SwingInStart);
    EXPECT_EQ(hit::camera_lane(c, 160, 100)->kind, Kind::EmptyLane);
}

TEST(TimelineHitTests, NearestGraphKeyWins) {
    tw::TimelineCanvas c = camera_canvas();
    c.set_camera_lane_expanded(true);
    // two Shots with a key each on the pan graph (yaw 0: y 144), 7 px and 5 px from the pointer
    tw::CameraShotRow second = c.camera_shots[0];
    second.shot_key = {1, 1};
    c.camera_shots[0].keys = {{CameraView{0, 0, 0, 90, 0}, ShotKey::At, 0, 20.7, {}}};
    second.keys = {{CameraView{0, 0, 0, 90, 0}, ShotKey::HoldEnd, 0, 19.5, {}}};
    c.camera_shots.push_back(second);
    auto t = hit::camera_lane(c, 312, 144);  // keys at x 319 and 307
    ASSERT_TRUE(t);
    EXPECT_EQ(t->kind, Kind::GraphKey);
    EXPECT_EQ(t->shot, (tw::ShotRef{1, 1}));
    EXPECT_EQ(t->graph, hit::Graph::Pan);
    // equal distance: the earlier Shot wins
    c.camera_shots[1].keys[0].time = 19.3;  // x 305
    EXPECT_EQ(hit::camera_lane(c, 312, 144)->shot, (tw::ShotRef{1, 0}));
    EXPECT_EQ(hit::camera_lane(c, 312, 160)->kind, Kind::EmptyLane);  // nothing within 8 px
    // the zoom graph: hfov 90 sits at 207 - 30 ln 3 / ln 11
    EXPECT_EQ(hit::camera_lane(c, 319, hit::zoom_y(90))->graph, hit::Graph::Zoom);
}

TEST(TimelineHitTests, PointerShapes) {
    using corvanta::ui::CursorShape;
    tw::TimelineCanvas c = camera_canvas();
    c.set_telemetry_tracks({track_row(1, 0, 30, 0, 20)});
    const tw::Viewport vp{0, 0, 1000, 300};
    tw::TimelineInteraction idle;
    struct Case {
        float x, y;
        CursorShape shape;
    } cases[] = {
        {90, 90, CursorShape::Pointer},             // the Add Shot button
        {50, 50, CursorShape::Default},             // the header
        {172, 100, CursorShape::Grab},              // a Shot's body
        {168, 100, CursorShape::ResizeHorizontal},  // its swing-in handle
        {300, 90, CursorShape::Pointer},            // empty lane
        {412, 48, CursorShape::ResizeHorizontal},   // the Out bracket
        {150, 48, CursorShape::Grab},               // a clip
        {600, 48, CursorShape::Pointer},            // the video row past the clips
        {200, 136, CursorShape::Grab},              // the telemetry body
        {700, 200, CursorShape::Default},
        {1200, 48, CursorShape::Default},  // outside the canvas
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.mouse_interaction(idle, vp, corvanta::compositor::drawing::PointF{k.x, k.y}), k.shape) << k.x << "," << k.y;
    tw::TimelineInteraction dragging;
    dragging.animation_drag = tw::AnimationClipDrag{1, 1, 0, 1, 0, true};
    EXPECT_EQ(c.mouse_interaction(dragging, vp, std::nullopt), CursorShape::NotAllowed);
    dragging.animation_drag.reset();
    dragging.scrubbing = true;
    EXPECT_EQ(c.mouse_interaction(dragging, vp, corvanta::compositor::drawing::PointF{1200, 48}), CursorShape::Grabbing);
}

// The widget laid out by a running window 100 px from its left and 50 px from its top: the lane
// answers window positions where the window drew it.
TEST(TimelineHitTests, CameraLaneTargetAtAWindowPointOfTheLaidOutWidget) {
    using namespace corvanta::ui;
    struct St {
        tw::TimelineCanvas canvas;
    };
    Application<St, tw::TimelineEvent> app;
    app.boot = [] {
        St s{camera_canvas()};
        s.canvas.set_playhead(20);  // x 312
        return std::pair{std::move(s), Task<tw::TimelineEvent>::none()};
    };
    app.update = [](St&, tw::TimelineEvent) { return Task<tw::TimelineEvent>::none(); };
    app.view = [](const St& s) {
        auto timeline =
            canvas(std::make_shared<tw::TimelineProgram>(s.canvas, [](tw::TimelineEvent e) { return std::any(std::move(e)); }));
        timeline.width(Length::fixed(1000)).height(Length::fixed(300));
        return column({space(Length::fill(), Length::fixed(50)), row({space(Length::fixed(100), Length::fixed(300)), timeline})});
    };
    EXPECT_FALSE(camera_canvas().camera_lane_target_at({172 + 100, 100 + 50}));  // never laid out
    corvanta::ui::testing::AppDriver<St, tw::TimelineEvent> d(app, {1200, 400});
    d.pump();
    const tw::TimelineCanvas& c = d.state().canvas;
    const auto shot = c.camera_lane_target_at({172 + 100, 100 + 50});
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->shot, (tw::ShotRef{1, 0}));
    EXPECT_DOUBLE_EQ(shot->time, 6);
    const auto near_playhead = c.camera_lane_target_at({318 + 100, 90 + 50});
    ASSERT_TRUE(near_playhead);
    EXPECT_FALSE(near_playhead->shot);
    EXPECT_DOUBLE_EQ(near_playhead->time, 20);  // within 8 px of the playhead: its time
    EXPECT_DOUBLE_EQ(c.camera_lane_target_at({330 + 100, 90 + 50})->time, 21.8);
    EXPECT_FALSE(c.camera_lane_target_at({90 + 100, 90 + 50}));   // the header
    EXPECT_FALSE(c.camera_lane_target_at({300 + 100, 50 + 50}));  // the video row
    EXPECT_FALSE(c.camera_lane_target_at({300, 90}));             // above the widget, where its canvas would start at 0
}

TEST(TimelineHitTests, SetClipsBuildsTheLaneFromThe360Clips) {
    tw::TimelineCanvas c;
    Clip plain = clip(1, 0, 10);
    c.set_clips({plain});
    EXPECT_FALSE(c.has_camera_lane);
    Clip wide = clip(2, 10, 10);
    corvanta::timeline::ClipReframe r;
    corvanta::timeline::CameraShot shot;
    shot.at = 3, shot.hold = 2, shot.swing_in = 1, shot.swing_out = 1;
    shot.style = corvanta::timeline::ShotCurve::Cut;
    r.shots = {shot};
    wide.reframe = r;
    c.set_clips({plain, wide});
    EXPECT_TRUE(c.has_camera_lane);
    ASSERT_EQ(c.camera_shots.size(), 1u);
    EXPECT_TRUE(c.camera_shots[0].no_swing);
    EXPECT_EQ(c.camera_shots[0].t1, 13);
    EXPECT_EQ(c.camera_shots[0].keys.size(), 4u);
    EXPECT_EQ(c.camera_clips.size(), 1u);
}
