// 360 camera editing: the camera through the running program and its stitched preview.
#include "camera_fixture.h"

namespace corvanta::app::editing_testing {
namespace {

using namespace camera_testing;

// ---- through the running program ----

ui::Application<AppState, Message> camera_app() {
    ui::Application<AppState, Message> app;
    app.boot = [] {
        AppState s = editor_state(std::make_shared<ScriptedOpener>());
        video_loading::handle_video_files_selected(s, PathList{make_clip("a.mp4", 1)});
        s.timeline.clips.at(0).reframe = timeline::ClipReframe{"/rides/VID_1_00_1.insv", {}, true, std::nullopt, {}};
        return std::pair{std::move(s), Task::none()};
    };
    app.update = update_dispatch;
    app.view = [](const AppState&) { return ui::text("camera"); };
    return app;
}

TEST(CameraDriven, ATakeIsOneGlideShotAndSteerAgainWithATakeIsOneUndo) {
    ui::testing::AppDriver<AppState, Message> d(camera_app());
    auto camera = [&](CameraMessage m) { d.send(Message::Camera{std::move(m)}); };
    auto scrub = [&](double t) { d.send(Message::Timeline{TimelineMessage::ScrubTo{t}}); };
    auto take = [&](double from, double seconds) {
        camera(C::PointerPressed{0, 0, 1920, 1080});
        camera(C::PointerMoved{600, 40});
        for (int i = 1; i <= static_cast<int>(seconds * 10); ++i) {
            scrub(from + 0.1 * i);
            camera(C::SteeringTick{});
        }
        camera(C::PointerReleased{});
    };
    const auto& shots = [&]() -> const std::vector<CameraShot>& { return d.state().timeline.clips.at(0).reframe->shots; };
    scrub(2);
    d.send(Message::Playback{PlaybackMessage::TogglePlayback{}});
    ASSERT_TRUE(d.state().is_playing());
    take(2, 2);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(shots()[0].style, timeline::ShotCurve::Glide);
    EXPECT_FALSE(shots()[0].stops.empty());
    EXPECT_EQ(d.state().undo_manager.undo_depth(), 1u);
    const auto first_take = shots();

    const ClipId clip = d.state().timeline.clips.at(0).id;
    d.send(Message::Timeline{TimelineMessage::ShotMenu{S::SteerAgain{ShotRef{clip, 0}}}});
    EXPECT_TRUE(shots().empty());
    const double from = d.state().playhead_time;
    camera(C::PointerMoved{0, 0});
    take(from, 1.5);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_NE(shots(), first_take);
    EXPECT_EQ(d.state().undo_manager.undo_depth(), 2u);
    d.send(Message::Undo{});
    EXPECT_EQ(shots(), first_take);
}

TEST_F(Camera360, ThePreviewFollowsTheTakeThenTheLoopingMoveThenTheShots) {
    shots(0) = {shot("Left", 5, 2)};
    playhead(6);
    EXPECT_EQ(reframe::preview_view(s, 6)->yaw_deg, -90);  // inside the Shot's hold
    MonoClock::time_point now{};
    s.now = [&] { return now; };
    playhead(1);
    camera(s, C::PreviewMove{timeline::NamedMove::LookBack, true});
    ASSERT_TRUE(s.camera.move_preview);
    const auto& previewed = s.camera.move_preview->shot;
    const double length = previewed.end() + 0.9 - (previewed.start() - 0.4);
    const auto at_start = reframe::preview_view(s, 1);
    now += std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(length));
    EXPECT_EQ(reframe::preview_view(s, 1), at_start);  // one loop later: the same picture
    camera(s, C::PreviewMove{timeline::NamedMove::Glance, false});  // another Move: stays
    EXPECT_TRUE(s.camera.move_preview);
    camera(s, C::PreviewMove{timeline::NamedMove::LookBack, false});
    EXPECT_FALSE(s.camera.move_preview);
}

// A rig of 1000-pixel lenses side by side; an unusable one has zero focal lengths.
std::shared_ptr<const panoweld::rig::Rig> lens_rig(bool usable) {
    panoweld::calib::RecordingMeta meta;
    for (auto& l : meta.lenses) {
        l.xi = 1;
        l.fx = l.fy = usable ? 440 : 0;
        l.cx = l.cy = 500;
        l.calib_width = 2000;
    }
    return std::make_shared<const panoweld::rig::Rig>(panoweld::rig::Rig::build(meta, {}));
}

void expect_same_params(const video::mpv::StitchParams& got, const video::mpv::StitchParams& want) {
    EXPECT_EQ(got.lens_a, want.lens_a);
    EXPECT_EQ(got.lens_b, want.lens_b);
    EXPECT_EQ(got.columns, want.columns);
    EXPECT_EQ(got.k, want.k);
}

TEST_F(Camera360, ThePreviewStitchesTheActiveClipOnceItsRigIsReady) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::uint32_t width, height;
        bool stitched;
    } cases[] = {
        {"no rig yet", [] {}, 2000, 1000, false},
        {"a usable rig", [&] { s.camera.rigs[recording] = lens_rig(true); }, 2000, 1000, true},
        {"a frame that is not two lenses", [&] { s.camera.rigs[recording] = lens_rig(true); }, 1920, 1080, false},
        {"an unusable calibration", [&] { s.camera.rigs[recording] = lens_rig(false); }, 2000, 1000, false},
        {"a regular clip", [&] {
             s.camera.rigs[recording] = lens_rig(true);
             s.timeline.clips[0].reframe.reset();
         }, 2000, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        s.active_clip = id(0);
        s.timeline.clips[0].source_in = 2;
        shots(0) = {shot("Left", 5, 2)};
        playhead(4);
        c.arrange();
        const auto stitch = reframe::preview_stitch(s, c.width, c.height);
        ASSERT_EQ(stitch.has_value(), c.stitched);
        if (!stitch) continue;
        EXPECT_NEAR(stitch->fallback_t, 6.0, 1e-9);  // the media time at the playhead
        corvanta::video::rig_preview::PreviewSource want;
        want.rig = s.camera.rigs.at(recording);
        want.reframe = reframe(0);
        want.shots = shots(0);
        want.lens_size = 1000;
        for (double t : {1.0, 6.0}) {
            SCOPED_TRACE(t);
            expect_same_params(stitch->source->params_at(t), video::preview360::to_primitive_params(want(t)));
        }
        // Inside the Shot's hold the view looks left, outside it ahead.
        EXPECT_NE(stitch->source->params_at(1.0).columns, stitch->source->params_at(6.0).columns);
    }
}

TEST_F(Camera360, APreviewedMoveLoopsInTheStitchedPreview) {
    s.camera.rigs[recording] = lens_rig(true);
    MonoClock::time_point now{};
    s.now = [&] { return now; };
    playhead(1);
    camera(s, C::PreviewMove{timeline::NamedMove::LookBack, true});
    ASSERT_TRUE(s.camera.move_preview);
    corvanta::video::rig_preview::PreviewSource want;
    want.rig = s.camera.rigs.at(recording);
    want.reframe = reframe(0);
    want.lens_size = 1000;
    want.previewed_shot = s.camera.move_preview->shot;
    want.preview_started = s.camera.move_preview->began;
    want.now = [&] { return now; };
    for (double elapsed : {0.0, 1.3, 2.9}) {
        SCOPED_TRACE(elapsed);
        now = s.camera.move_preview->began + std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(elapsed));
        const auto stitch = reframe::preview_stitch(s, 2000, 1000);
        ASSERT_TRUE(stitch);
        // The loop follows the wall clock whatever the frame's time.
        for (double t : {1.0, 8.0})
            expect_same_params(stitch->source->params_at(t), video::preview360::to_primitive_params(want(t)));
    }
}

}  // namespace
}  // namespace corvanta::app::editing_testing
