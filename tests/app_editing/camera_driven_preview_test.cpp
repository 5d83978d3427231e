// 360 camera editing: the camera through the running program and its stitched preview.
#include <algorithm>

#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/camera_recording.h"
#include "app_editor/journey_editor.h"
#include "app_editor/menu_driving.h"
#include "camera_fixture.h"
#include "ui/tree_query.h"

namespace corvanta::app::editing_testing {
namespace {

using namespace camera_testing;

// ---- through the running program ----

// A camera recording opened through Open Video in the editor as the program boots it; the preview
// player is scripted and its media time is moved by the test as playback would move it.
struct CameraJourney {
    std::shared_ptr<ScriptedOpener> opener = [] {
        auto o = std::make_shared<ScriptedOpener>();
        o->duration = 12;
        o->log->media_time = 0.0;
        return o;
    }();
    editor_testing::FakeZenity zenity;
    editor_testing::JourneyDriver d{editor_testing::journey_editor(opener)};

    const std::vector<CameraShot>& shots() { return d.state().document.timeline.clips.at(0).reframe->shots; }
    // Playback moving the media time on, a frame at a time, each frame shown by the window.
    void play_for(double seconds, const std::function<void(int)>& each_frame) {
        const int frames = static_cast<int>(seconds * 30);
        for (int i = 0; i < frames; ++i) {
            *opener->log->media_time += 1.0 / 30;
            each_frame(i);
            d.advance(std::chrono::milliseconds(34), std::chrono::milliseconds(17));
            d.runtime().frame_presented(ui::Clock::now());
            d.pump();
        }
    }
    // A press on the picture, a drag to the right while it plays, and letting go.
    void take(ui::Point at, double seconds) {
        d.input(ui::PointerMoved{at});
        d.input(ui::PointerPressed{at, ui::MouseButton::Left});
        ASSERT_TRUE(d.state().camera.steer_take);
        play_for(seconds, [&](int i) { d.input(ui::PointerMoved{{at.x + 6.0f * static_cast<float>(i), at.y}}); });
        d.input(ui::PointerReleased{{at.x + 6.0f * static_cast<float>(seconds * 30), at.y}, ui::MouseButton::Left});
    }
    // A point on the body of the first Shot in the camera lane, away from its keys.
    std::optional<ui::Point> shot_body() {
        ui::Node* widget = d.find("timeline.widget");
        if (!widget) return std::nullopt;
        const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        const auto& c = d.state().editor.timeline_canvas;
        if (chain.empty() || c.camera_shots.empty()) return std::nullopt;
        const auto& row = c.camera_shots[0];
        std::vector<float> keys{c.x_of(row.t0), c.x_of(row.t1), c.x_of(row.t2), c.x_of(row.t3)};
        for (double t : row.stop_times) keys.push_back(c.x_of(t));
        for (float x = c.x_of(row.t0) + 1; x < c.x_of(row.t3); x += 1) {
            if (std::all_of(keys.begin(), keys.end(), [&](float k) { return std::fabs(x - k) > 12; }))
                return ui::Point{chain.back().rect.x + x, chain.back().rect.y + 103};
        }
        return std::nullopt;
    }
};

TEST(CameraDriven, ATakeIsOneGlideShotAndSteerAgainWithATakeIsOneUndo) {
    CameraJourney j;
    auto& d = j.d;
    const fs::path recording = editor_testing::camera_recording("VID_20240603_080000_00_021.insv", true, 12);
    j.zenity.answer_video(recording);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(editor_testing::run_until(d, [&](const AppState& s) { return s.camera.rigs.count(recording) > 0; }));
    d.advance(std::chrono::milliseconds(100), std::chrono::milliseconds(10));
    d.key('r');
    const auto picture = d.centre("preview.reframe");
    ASSERT_TRUE(picture);

    *j.opener->log->media_time = 2;
    d.advance(std::chrono::milliseconds(120), std::chrono::milliseconds(10));
    const std::size_t depth = d.state().lifecycle.undo_manager.undo_depth();
    d.key(ui::keys::Space);
    ASSERT_TRUE(d.state().is_playing());
    j.take(*picture, 2);
    ASSERT_EQ(j.shots().size(), 1u);
    EXPECT_EQ(j.shots()[0].style, timeline::ShotCurve::Glide);
    EXPECT_FALSE(j.shots()[0].stops.empty());
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth + 1);
    const auto first_take = j.shots();

    // Steer Again from the Shot's menu in the camera lane: the Shot makes way for the new take.
    const auto body = j.shot_body();
    ASSERT_TRUE(body);
    d.click(*body, ui::MouseButton::Right);
    ASSERT_TRUE(d.click("Steer Again\u2026"));
    EXPECT_TRUE(j.shots().empty());
    EXPECT_TRUE(d.state().is_playing());
    j.take({picture->x, picture->y + 40}, 1.5);
    ASSERT_EQ(j.shots().size(), 1u);
    EXPECT_NE(j.shots(), first_take);
    EXPECT_EQ(d.state().lifecycle.undo_manager.undo_depth(), depth + 2);
    editor_testing::press(d, 'z', /*ctrl=*/true);
    EXPECT_EQ(j.shots(), first_take);
}

TEST_F(Camera360, ThePreviewFollowsTheTakeThenTheLoopingMoveThenTheShots) {
    shots(0) = {shot("Left", 5, 2)};
    playhead(6);
    EXPECT_EQ(reframe::preview_view(s, 6)->yaw_deg, -90);  // inside the Shot's hold
    MonoClock::time_point now{};
    s.now = [&] { return now; };
    playhead(1);
    camera(s, C::PreviewMove{camera_moves::MoveKey::builtin(timeline::NamedMove::LookBack), true});
    ASSERT_TRUE(s.camera.move_preview);
    const auto& previewed = s.camera.move_preview->shot;
    const double length = previewed.end() + 0.9 - (previewed.start() - 0.4);
    const auto at_start = reframe::preview_view(s, 1);
    now += std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(length));
    EXPECT_EQ(reframe::preview_view(s, 1), at_start);  // one loop later: the same picture
    camera(s, C::PreviewMove{camera_moves::MoveKey::builtin(timeline::NamedMove::Glance), false});  // another Move: stays
    EXPECT_TRUE(s.camera.move_preview);
    camera(s, C::PreviewMove{camera_moves::MoveKey::builtin(timeline::NamedMove::LookBack), false});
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
        {"a regular clip",
         [&] {
             s.camera.rigs[recording] = lens_rig(true);
             s.document.timeline.clips[0].reframe.reset();
         },
         2000, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        s.document.active_clip = id(0);
        s.document.timeline.clips[0].source_in = 2;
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
    camera(s, C::PreviewMove{camera_moves::MoveKey::builtin(timeline::NamedMove::LookBack), true});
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
        now = s.camera.move_preview->began +
              std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(elapsed));
        const auto stitch = reframe::preview_stitch(s, 2000, 1000);
        ASSERT_TRUE(stitch);
        // The loop follows the wall clock whatever the frame's time.
        for (double t : {1.0, 8.0})
            expect_same_params(stitch->source->params_at(t), video::preview360::to_primitive_params(want(t)));
    }
}

}  // namespace
}  // namespace corvanta::app::editing_testing
