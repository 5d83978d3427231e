#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "fixture.h"
#include "ui/testing/harness.h"
#include "ui/timeline/hit_testing.h"
#include "ui/timeline/program.h"

using namespace corvanta::test::timeline_widget;

TEST(TimelineGestures, ScrubSeeksAtOnceThenThrottlesAndEndsWithTheLastTime) {
    tw::TimelineCanvas c = three_clips();
    corvanta::test::LogCapture logs;
    Driver d{c};
    EXPECT_DOUBLE_EQ(as<tw::event::ScrubTo>(d.press(162, 10)).time, 5);  // ruler press: seeks at once
    d.now_ms = 10;
    EXPECT_DOUBLE_EQ(as<tw::event::ScrubTo>(d.move(172, 10)).time, 6);  // the first move always seeks
    d.now_ms = 75;                                                      // 65 ms later: throttled
    auto throttled = d.feed(corvanta::ui::PointerMoved{{182, 10}});
    ASSERT_TRUE(throttled);
    EXPECT_TRUE(throttled->captured);
    EXPECT_FALSE(throttled->message);
    d.now_ms = 76;  // 66 ms: seeks again
    EXPECT_DOUBLE_EQ(as<tw::event::ScrubTo>(d.move(192, 10)).time, 8);
    d.now_ms = 80;
    EXPECT_FALSE(d.move(900, 10));                                           // past the end: clamped, throttled
    EXPECT_DOUBLE_EQ(*as<tw::event::ScrubEnded>(d.release(0, 0)).time, 30);  // release anywhere
    EXPECT_FALSE(d.in.scrubbing);
    EXPECT_FALSE(d.in.last_seek);

    EXPECT_EQ(logs.with_message("timeline scrub event (emitting seek)").size(), 2u);
    EXPECT_EQ(logs.with_message("timeline scrub event (throttled)").size(), 2u);
    const auto done = logs.with_message("timeline scrub complete");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].target, "perf");
    EXPECT_EQ(done[0].level, corvanta::log::Level::Trace);
    EXPECT_EQ(done[0].field("final_time"), "30");

    // a press never followed by a move ends without a time; left of the origin clamps to 0
    EXPECT_DOUBLE_EQ(as<tw::event::ScrubTo>(d.press(150, 10)).time, 3.8);
    EXPECT_FALSE(as<tw::event::ScrubEnded>(d.release(150, 10)).time);
}

TEST(TimelineGestures, OnlyPointerEventsInsideStartGestures) {
    tw::TimelineCanvas c = three_clips();
    Driver d{c};
    d.bounds = {100, 50, 1000, 300};  // window coordinates: the canvas starts at (100, 50)
    EXPECT_DOUBLE_EQ(as<tw::event::ScrubTo>(d.press(262, 60)).time, 5);
    EXPECT_FALSE(d.move(2000, 60));  // outside: ignored, the scrub stays
    EXPECT_TRUE(d.in.scrubbing);
    EXPECT_TRUE(d.release(2000, 60));
    EXPECT_FALSE(d.press(50, 60));    // outside
    EXPECT_FALSE(d.release(50, 60));  // nothing active
    // a middle press is ignored
    EXPECT_FALSE(d.feed(corvanta::ui::PointerPressed{{400, 60}, corvanta::ui::MouseButton::Middle}));
}

TEST(TimelineGestures, FitRequestUsesUpTheEventThatMeetsIt) {
    tw::TimelineCanvas c = three_clips();
    c.request_fit();
    Driver d{c};
    auto a = d.feed(corvanta::ui::PointerPressed{{262, 10}, corvanta::ui::MouseButton::Left});
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->captured);
    EXPECT_FLOAT_EQ(as<tw::event::FitToWidth>(a->message).width, 888);
    EXPECT_FALSE(d.in.scrubbing);  // the press was swallowed
    EXPECT_TRUE(std::holds_alternative<tw::event::ScrubTo>(*d.press(262, 10)));
}

// The widget in a running window: a requested fit shows at the first layout, before any pointer
// event, and once only.
TEST(TimelineGestures, RequestedFitAppliesAtTheFirstLayout) {
    using namespace corvanta::ui;
    struct St {
        tw::TimelineCanvas canvas;
        int fits = 0;
    };
    Application<St, tw::TimelineEvent> app;
    app.boot = [] {
        St s{three_clips()};
        s.canvas.request_fit();
        return std::pair{std::move(s), Task<tw::TimelineEvent>::none()};
    };
    app.update = [](St& s, tw::TimelineEvent e) {
        if (const auto* f = std::get_if<tw::event::FitToWidth>(&e)) s.canvas.fit_to_width(f->width), ++s.fits;
        return Task<tw::TimelineEvent>::none();
    };
    app.view = [](const St& s) {
        return canvas(
            std::make_shared<tw::TimelineProgram>(s.canvas, [](tw::TimelineEvent e) { return std::any(std::move(e)); }));
    };
    corvanta::ui::testing::AppDriver<St, tw::TimelineEvent> d(app, {912, 300});
    d.pump();
    EXPECT_EQ(d.state().fits, 1);
    tw::TimelineCanvas fitted = three_clips();
    fitted.fit_to_width(800);  // 912 wide less the header column
    EXPECT_FLOAT_EQ(d.state().canvas.pixels_per_second, fitted.pixels_per_second);
    EXPECT_NE(fitted.pixels_per_second, three_clips().pixels_per_second);
    d.runtime().set_window_size({1000, 300});
    d.pump();
    EXPECT_EQ(d.state().fits, 1);  // a later layout leaves the zoom alone
}

namespace {

tw::TimelineCanvas with_camera_shot() {
    tw::TimelineCanvas c = three_clips();
    c.has_camera_lane = true;
    tw::CameraShotRow row;
    row.shot_key = {2, 0};
    row.t0 = 5, row.t1 = 6, row.t2 = 10, row.t3 = 11;
    row.lo = 0, row.hi = 30;
    c.camera_shots = {row};
    return c;
}

}  // namespace

TEST(TimelineGestures, CameraKeyDragStartsMovingAfterThreePixels) {
    tw::TimelineCanvas c = with_camera_shot();
    Driver d{c};
    const auto& pressed = camera_as<tw::camera_event::KeyPressed>(d.press(172, 90));  // the At key
    EXPECT_EQ(pressed.key, corvanta::timeline::ShotKey::At);
    EXPECT_EQ(pressed.clip, 2u);
    EXPECT_FALSE(d.move(174, 90));  // a 2 px wiggle
    EXPECT_FALSE(d.move(170, 95));
    EXPECT_FALSE(camera_as<tw::camera_event::KeyReleased>(d.release(170, 95)).moved);

    d.press(172, 90);
    EXPECT_DOUBLE_EQ(camera_as<tw::camera_event::KeyRetimed>(d.move(175, 90)).delta, 0.3);
    EXPECT_DOUBLE_EQ(camera_as<tw::camera_event::KeyRetimed>(d.move(173, 90)).delta, 0.1);  // moving for good
    EXPECT_TRUE(camera_as<tw::camera_event::KeyReleased>(d.release(173, 90)).moved);

    // the Shot went away during the drag: the release sends nothing
    d.press(172, 90);
    c.set_clips({});
    c.camera_shots.clear();
    auto a = d.feed(corvanta::ui::PointerReleased{{172, 90}, corvanta::ui::MouseButton::Left});
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->message);
}

// Two Shots whose pan-graph dots lie 3 px and 5 px from the pointer: a press takes the nearer,
// unless the other Shot is selected, whose own dots come first; the pointer's shape shows a handle
// either way.
TEST(TimelineGestures, AGraphPressTakesTheSelectedShotsDotFirst) {
    using corvanta::timeline::CameraView;
    using corvanta::timeline::ShotKey;
    tw::TimelineCanvas c = with_camera_shot();
    c.set_camera_lane_expanded(true);
    tw::CameraShotRow second = c.camera_shots[0];
    second.shot_key = {2, 1};
    c.camera_shots[0].keys = {{CameraView{0, 0, 0, 90, 0}, ShotKey::At, 0, 20.3, {}}};  // x 315
    second.keys = {{CameraView{0, 0, 0, 90, 0}, ShotKey::HoldEnd, 0, 19.5, {}}};        // x 307
    c.camera_shots.push_back(second);
    const float y = corvanta::ui::timeline::hit::pan_y(0);
    Driver d{c};
    const auto nearest = camera_as<tw::camera_event::KeyPressed>(d.press(312, y));
    EXPECT_EQ(nearest.shot, 0u);
    EXPECT_EQ(nearest.key, ShotKey::At);
    d.release(312, y);

    c.set_camera_selection(std::pair{tw::ShotRef{2, 1}, std::nullopt}, std::nullopt);
    const auto selected = camera_as<tw::camera_event::KeyPressed>(d.press(312, y));
    EXPECT_EQ(selected.shot, 1u) << "the selected Shot's dot within reach wins";
    EXPECT_EQ(selected.key, ShotKey::HoldEnd);
    d.release(312, y);
    // Out of the selected Shot's reach, the other Shot's dot still answers.
    EXPECT_EQ(camera_as<tw::camera_event::KeyPressed>(d.press(321, y)).shot, 0u);
    d.release(321, y);

    const tw::Viewport vp{0, 0, 1000, 300};
    using corvanta::ui::CursorShape;
    EXPECT_EQ(c.mouse_interaction(d.in, vp, corvanta::compositor::drawing::PointF{312, y}), CursorShape::ResizeVertical);
    EXPECT_EQ(c.mouse_interaction(d.in, vp, corvanta::compositor::drawing::PointF{360, y}), CursorShape::Pointer);
}

TEST(TimelineGestures, ClipDragCancelSnapAndReorder) {
    tw::TimelineCanvas c = three_clips();  // clips 0-10, 10-20, 20-30 at 10 px/s
    Driver d{c};
    EXPECT_EQ(as<tw::event::SelectClip>(d.press(150, 48)).clip, 1u);
    EXPECT_DOUBLE_EQ(as<tw::event::ClipDragged>(d.move(150.5f, 48)).start, 0);  // snapped onto 0
    EXPECT_TRUE(std::holds_alternative<tw::event::ClipDragCancelled>(*d.release(150.5f, 48)));

    d.press(150, 48);
    auto dragged = as<tw::event::ClipDragged>(d.move(290, 48));  // start 14: no candidate within 1 s
    EXPECT_DOUBLE_EQ(dragged.start, 14);
    EXPECT_FALSE(d.in.clip_drag->snapped);
    const auto dropped = as<tw::event::ClipDropped>(d.release(290, 48));
    EXPECT_FALSE(dropped.reorder);
    EXPECT_DOUBLE_EQ(dropped.start, 14);

    // Ctrl: no snapping; inserted before the first other clip whose middle lies after the time
    d.modifiers(false, true);
    EXPECT_EQ(as<tw::event::ToggleClipSelection>(d.press(150, 48)).clip, 1u);
    auto reorder = as<tw::event::ClipDragged>(d.move(150 + 160, 48));  // t 16: before clip 3 (middle 25)
    EXPECT_TRUE(reorder.reorder);
    EXPECT_EQ(reorder.index, 1u);
    EXPECT_EQ(as<tw::event::ClipDropped>(d.release(0, 0)).index, 1u);
    d.press(150, 48);
    EXPECT_EQ(as<tw::event::ClipDragged>(d.move(150 + 260, 48)).index, 2u);  // past every middle: the end
    d.release(0, 0);
    d.modifiers(true, false);
    EXPECT_EQ(as<tw::event::SelectClipRange>(d.press(250, 48)).clip, 2u);
    d.release(0, 0);

    // the clip is gone by the release: nothing is sent
    d.modifiers(false, false);
    d.press(150, 48);
    d.move(300, 48);
    c.set_clips({clip(2, 10, 10)});
    EXPECT_FALSE(d.release(300, 48));
}

TEST(TimelineGestures, OverlayBarsAndAnimationClips) {
    tw::TimelineCanvas c = three_clips();
    c.set_overlay_bars({{"speed", 7, 5, 15}});  // O = 108, bar row 110..126
    tw::AnimationTrackRow track;
    track.id = 3;
    track.clips = {{"a", 1, 2, 6}, {"b", 2, 10, 14}};
    c.set_animation_tracks({track});  // A = 132
    Driver d{c};
    EXPECT_EQ(as<tw::event::BeginOverlayBarMove>(d.press(212, 118)).element, 7u);
    EXPECT_EQ(as<tw::event::SelectOverlayBar>(d.release(212, 118)).element, 7u);

    d.press(212, 118);
    const auto moved = as<tw::event::OverlayBarDragged>(d.move(262, 118));
    EXPECT_DOUBLE_EQ(moved.start, 10);
    EXPECT_DOUBLE_EQ(moved.end, 20);
    d.move(900, 118);  // pushed past the end of the timeline: kept inside it
    const auto timing = as<tw::event::SetOverlayTiming>(d.release(900, 118));
    EXPECT_DOUBLE_EQ(timing.start, 20);
    EXPECT_DOUBLE_EQ(timing.end, 30);

    // resizing the start edge stops half a second before the end
    EXPECT_TRUE(as<tw::event::BeginOverlayBarResize>(d.press(162, 118)).end_side == false);
    EXPECT_DOUBLE_EQ(as<tw::event::OverlayBarResized>(d.move(600, 118)).edge, 14.5);
    d.release(600, 118);

    // an animation clip dropped onto another clip of its track is refused, even barely moved
    EXPECT_EQ(as<tw::event::BeginAnimationClipMove>(d.press(150, 145)).track, 3u);
    EXPECT_TRUE(as<tw::event::AnimationClipDragged>(d.move(220, 145)).blocked);
    EXPECT_EQ(as<tw::event::AnimationClipDropRejected>(d.release(220, 145)).clip, 1u);
    d.press(150, 145);
    d.move(150.4f, 145);
    EXPECT_EQ(as<tw::event::SelectAnimationClip>(d.release(150.4f, 145)).clip, 1u);
    d.press(150, 145);
    d.move(350, 145);
    EXPECT_DOUBLE_EQ(as<tw::event::MoveAnimationClip>(d.release(350, 145)).start, 22);
    // a locked track only selects
    c.animation_tracks[0].locked = true;
    EXPECT_EQ(as<tw::event::SelectAnimationClip>(d.press(150, 145)).clip, 1u);
    EXPECT_FALSE(d.in.animation_drag);
}

TEST(TimelineGestures, WheelScrollsAndShiftWheelZoomsAboutThePointer) {
    tw::TimelineCanvas c = three_clips();
    c.set_video_duration(300);
    Driver d{c};
    EXPECT_DOUBLE_EQ(as<tw::event::SetScroll>(d.message(d.feed(corvanta::ui::WheelScrolled{{400, 48}, 0, 1}))).scroll, 0);
    EXPECT_DOUBLE_EQ(as<tw::event::SetScroll>(d.message(d.feed(corvanta::ui::WheelScrolled{{400, 48}, 0, -3}))).scroll, 6);
    EXPECT_DOUBLE_EQ(as<tw::event::SetScroll>(d.message(d.feed(corvanta::ui::WheelScrolled{{400, 48}, 0, -40, true}))).scroll, 4);

    d.modifiers(true, false);
    c.set_scroll(10);
    EXPECT_FALSE(d.feed(corvanta::ui::WheelScrolled{{100, 48}, 0, 1}));  // over the header: nothing
    const auto z = as<tw::event::SetZoomAndScroll>(d.message(d.feed(corvanta::ui::WheelScrolled{{412, 48}, 0, 1})));
    EXPECT_FLOAT_EQ(z.zoom, 11);
    EXPECT_NEAR(z.scroll + 300.0 / z.zoom, 40, 1e-5);  // the time under the pointer stays at 40
    const auto out = as<tw::event::SetZoomAndScroll>(d.message(d.feed(corvanta::ui::WheelScrolled{{412, 48}, 0, -30})));
    EXPECT_FLOAT_EQ(out.zoom, c.min_zoom(888));  // never below the minimum
    c.set_zoom(95);
    EXPECT_FLOAT_EQ(as<tw::event::SetZoomAndScroll>(d.message(d.feed(corvanta::ui::WheelScrolled{{412, 48}, 0, 2}))).zoom, 100);
}

TEST(TimelineGestures, DeleteKeyPrefersTheShotAndWaitsForDrags) {
    tw::TimelineCanvas c = with_camera_shot();
    c.set_overlay_bars({{"speed", 7, 5, 15, 0, 0, false}});
    Driver d{c};
    const corvanta::ui::KeyPressed del{corvanta::ui::keys::Delete, {}, false};
    EXPECT_FALSE(d.feed(del));  // nothing selected
    c.set_overlay_bars({{"speed", 7, 5, 15, 0, 0, false}, {"hr", 8, 5, 15, 0, 0, true}});
    EXPECT_EQ(as<tw::event::DeleteOverlayBar>(d.message(d.feed(del))).element, 8u);
    c.set_camera_selection(std::pair{tw::ShotRef{2, 0}, std::nullopt}, corvanta::timeline::ShotKey::Body);
    EXPECT_EQ(camera_as<tw::camera_event::DeleteShot>(d.message(d.feed(del))).clip, 2u);
    c.set_camera_selection(std::pair{tw::ShotRef{2, 0}, std::optional<std::size_t>(1)}, corvanta::timeline::ShotKey::Stop);
    EXPECT_EQ(camera_as<tw::camera_event::DeleteStop>(
                  d.message(d.feed(corvanta::ui::KeyPressed{corvanta::ui::keys::Backspace, {}, false})))
                  .stop,
              1u);
    d.press(150, 48);  // a clip drag in progress
    EXPECT_FALSE(d.feed(del));
    d.release(150, 48);
    EXPECT_FALSE(d.feed(corvanta::ui::KeyPressed{'x', {}, false}));
}

TEST(TimelineGestures, TrimHandlesStopShortOfEachOther) {
    tw::TimelineCanvas c = three_clips();
    c.set_export_range(0, 20);
    Driver d{c};
    EXPECT_FALSE(d.press(112, 48));  // the In bracket: a trim drag, no message
    const auto r = as<tw::event::SetExportRange>(d.move(500, 48));
    EXPECT_DOUBLE_EQ(r.start, 19.9);
    EXPECT_DOUBLE_EQ(r.end, 20);
    d.release(500, 48);
    // snapping onto the playhead, unless Shift is held
    c.set_playhead(7);
    d.press(312, 48);  // the Out bracket at 20
    EXPECT_DOUBLE_EQ(as<tw::event::SetExportRange>(d.move(184, 48)).end, 7);
    EXPECT_EQ(d.in.snap_indicator, 7.0);
    d.modifiers(true, false);
    EXPECT_DOUBLE_EQ(as<tw::event::SetExportRange>(d.move(184, 48)).end, 7.2);
    EXPECT_FALSE(d.in.snap_indicator);
    d.release(184, 48);
    // an empty interval (Out below 0.1 s) keeps the In at its lower bound
    c.set_export_range(0, 0.05);
    d.press(112, 48);
    EXPECT_DOUBLE_EQ(as<tw::event::SetExportRange>(d.move(150, 48)).start, 0);
    d.release(150, 48);

    // a telemetry track trim: the release repeats the row's trims, or nothing once the row is gone
    c.set_telemetry_tracks({track_row(1, 0, 30, 0, 20)});
    d.modifiers(false, false);
    EXPECT_FALSE(d.press(312, 88));
    EXPECT_DOUBLE_EQ(as<tw::event::TrimTrack>(d.move(600, 88)).end, 30);
    EXPECT_DOUBLE_EQ(as<tw::event::TrimTrack>(d.release(600, 88)).end, 20);
    d.press(312, 88);
    c.set_telemetry_tracks({});
    auto gone = d.feed(corvanta::ui::PointerReleased{{312, 88}, corvanta::ui::MouseButton::Left});
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->message);
}

// Every trim drag says which move is its first, so two drags with nothing between them are two undo
// steps: the In/Out bracket on the ruler and on the video row, a track's trim and the single
// telemetry bar's trim.
TEST(TimelineGestures, EachTrimDragMarksItsFirstMove) {
    const auto starts = [](const std::optional<tw::TimelineEvent>& e) {
        EXPECT_TRUE(e);
        if (!e) return false;
        return std::visit(
            [](const auto& e) {
                if constexpr (requires { e.starts; })
                    return e.starts;
                else
                    return ADD_FAILURE() << "not a trim", false;
            },
            *e);
    };
    struct Case {
        const char* handle;
        float x, y;
        bool track_rows, legacy_bar;
    };
    const Case cases[] = {
        {"Out on the ruler", 312, 20, false, false},
        {"Out on the video row", 312, 48, false, false},
        {"a track's end", 312, 88, true, false},
        {"the telemetry bar's end", 312, 88, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.handle);
        tw::TimelineCanvas c = three_clips();
        c.set_export_range(0, 20);
        if (k.track_rows) c.set_telemetry_tracks({track_row(1, 0, 30, 0, 20)});
        if (k.legacy_bar) c.telemetry_duration = 30, c.telemetry_trim_end = 20;
        Driver d{c};
        for (int drag = 0; drag < 2; ++drag) {
            EXPECT_FALSE(d.press(k.x, k.y));
            EXPECT_TRUE(starts(d.move(k.x - 50, k.y)));
            EXPECT_FALSE(starts(d.move(k.x - 60, k.y)));
            EXPECT_FALSE(starts(d.move(k.x - 70, k.y)));
            d.release(k.x - 70, k.y);
        }
    }
}

TEST(TimelineGestures, RightPressOpensTheMenuOfWhatIsUnderThePointer) {
    tw::TimelineCanvas c = with_camera_shot();
    c.set_saved_move_names({"Mine"});
    Driver d{c};
    const auto clip_menu = as<tw::event::ShowContextMenu>(d.right(150, 48));
    EXPECT_EQ(clip_menu.entries.size(), 4u);
    EXPECT_FLOAT_EQ(clip_menu.x, 150);
    EXPECT_EQ(as<tw::event::ShowContextMenu>(d.right(90, 90)).entries.size(), 7u);  // Add Shot at the playhead
    const auto lane = as<tw::event::ShowContextMenu>(d.right(400, 90));             // empty lane: Add Shot at t
    EXPECT_DOUBLE_EQ(
        std::get<tw::camera_event::AddPresetShot>(std::get<tw::menu_entry::Camera>(lane.entries[0].value).action).time, 28.8);
    const auto shot = as<tw::event::ShowContextMenu>(d.right(180, 100));
    EXPECT_EQ(shot.entries.size(), 14u);
    EXPECT_DOUBLE_EQ(std::get<tw::camera_event::AddStopHere>(std::get<tw::menu_entry::Camera>(shot.entries[1].value).action).time,
                     6.8);
    EXPECT_FALSE(d.right(600, 48));  // nothing under the pointer
    EXPECT_FALSE(d.right(600, 200));
}
