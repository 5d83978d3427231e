// "Auto Sync This Clip" on a GoPro clip that carries its own GPS: the notice names the way the clip
// was placed, its GPS, whether the speed match was strong (High) or weaker (Medium).
#include <gtest/gtest.h>

#include "app/handlers/sync.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app_editor/camera_recording.h"
#include "app_editor/gopro_clips.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "panoweld/rig/rig.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace xc = video::embedded_gps::cross_correlation;

// The speed match scores what the case says; the program's matcher comes back afterwards.
struct ScoredSpeedMatch {
    explicit ScoredSpeedMatch(double score) {
        handlers::sync::auto_sync_matchers().align_speed = [score](const auto&, const auto&, double) {
            return std::optional<xc::Alignment>(xc::Alignment{5.0, score});
        };
    }
    ~ScoredSpeedMatch() { handlers::sync::auto_sync_matchers() = saved; }
    handlers::sync::AutoSyncMatchers saved = handlers::sync::auto_sync_matchers();
};

// File > Import Telemetry... with the ride the stand-in dialog answers, until it is the shown ride.
::testing::AssertionResult import_ride(JourneyDriver& d, const std::string& name) {
    if (!click_menu(d, "File", "Import Telemetry...")) return ::testing::AssertionFailure() << "no Import Telemetry...";
    if (!run_until(d, [&](const AppState& s) {
            const auto* active = s.document.track_manager.active_entry();
            return active && active->name == name && s.auto_sync.idle();
        }))
        return ::testing::AssertionFailure() << name << " was not imported";
    return ::testing::AssertionSuccess();
}

// "Auto Sync This Clip" from the first clip's menu, until the run's notice, which begins with `said`
// (any notice for an empty `said`).
::testing::AssertionResult auto_sync_first_clip(JourneyDriver& d, std::string_view said) {
    const auto clip = clip_bar_point(d, 0);
    if (!clip) return ::testing::AssertionFailure() << "no clip on the timeline";
    d.click(*clip, ui::MouseButton::Right);
    if (!d.click("Auto Sync This Clip")) return ::testing::AssertionFailure() << "no Auto Sync This Clip";
    if (!run_until(d, [&](const AppState& s) {
            return s.auto_sync.idle() && s.editor.status_notice && s.editor.status_notice->text.starts_with(said);
        }))
        return ::testing::AssertionFailure() << "no notice beginning \"" << said << "\"";
    return ::testing::AssertionSuccess();
}

TEST(AutoSyncNotice, AClipPlacedByItsOwnGpsSaysSoWhateverTheScore) {
    const fs::path gopro = gopro_clip("GX010003.MP4", true);
    ASSERT_FALSE(gopro.empty());
    // No GPS of its own, recorded 30 s into the ride.
    const fs::path timed = make_clip("timed.mp4", 3, "-metadata creation_time=2023-11-14T22:13:50Z");
    ASSERT_FALSE(timed.empty());
    const fs::path ride = make_gpx("gopro_ride.gpx", 120);
    struct Case {
        const fs::path& clip;
        double score;  // of the speed match
        const char* said;
    };
    for (const Case c : {Case{gopro, 12.0, "Auto-synced via GPS \u2014 nudge with [ ] if needed"},
                         Case{gopro, 7.0, "Auto-synced via GPS \u2014 nudge with [ ] if needed"},
                         Case{timed, 7.0, "Auto-synced via timestamps \u2014 nudge with [ ] if needed"}}) {
        SCOPED_TRACE(c.clip.filename().string() + " " + std::to_string(c.score));
        const bool own_gps = c.clip == gopro;
        ScoredSpeedMatch match(c.score);
        auto opener = std::make_shared<ScriptedOpener>();
        opener->duration = 3;
        FakeZenity zenity;
        JourneyDriver d(journey_editor(opener));
        zenity.answer_video(c.clip);
        zenity.answer_telemetry(ride);
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) {
            return !s.document.timeline.clips.empty() && (!own_gps || !s.document.track_manager.entries.empty());
        })) << "the clip, with its own ride when it has GPS";
        ASSERT_TRUE(import_ride(d, "gopro_ride.gpx"));
        ASSERT_TRUE(auto_sync_first_clip(d, "Auto-synced"));
        EXPECT_TRUE(d.find(c.said)) << d.state().editor.status_notice->text;
    }
}

// The turn match finds the camera's turns only within its window around the time it is told to
// look at, as the program's search does; asked without a time it finds nothing.
struct TurnsFoundNearTheHint {
    TurnsFoundNearTheHint() {
        handlers::sync::auto_sync_matchers().match_turns = [](const SharedRecording360& rig, const auto&,
                                                              std::optional<double> hint, double) {
            return rig && rig->has_motion ? hint : std::nullopt;
        };
    }
    ~TurnsFoundNearTheHint() { handlers::sync::auto_sync_matchers() = saved; }
    handlers::sync::AutoSyncMatchers saved = handlers::sync::auto_sync_matchers();
};

// A 360 camera whose clock runs on local time: its turns are looked for where its first GPS fix
// says it recorded, not where the video's own creation time would put it (two hours off).
TEST(AutoSyncNotice, A360ClipIsLookedForByItsCamerasFirstGpsFix) {
    TurnsFoundNearTheHint turns;
    // The camera's first fix is 2024-06-01 10:15:00.123 UTC; the ride starts 100 s before it.
    const fs::path ride = make_gpx("camera_ride.gpx", 600, 1'717'236'800 - 1'700'000'000);
    const fs::path source = make_clip("camera_local_clock.mp4", 3, "-metadata creation_time=2024-06-01T12:15:00Z");
    ASSERT_FALSE(source.empty());
    const fs::path recording = test_home() / "VID_20240601_121500_00_021.insv";
    fs::copy_file(source, recording, fs::copy_options::overwrite_existing);
    append_camera_trailer(recording);

    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = 3;
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));
    zenity.answer_video(recording);
    zenity.answer_telemetry(ride);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) {
        return !s.document.timeline.clips.empty() && s.camera.rigs.count(recording);
    })) << "the clip, with its camera data read";
    ASSERT_TRUE(import_ride(d, "camera_ride.gpx"));
    ASSERT_TRUE(auto_sync_first_clip(d, ""));
    EXPECT_TRUE(d.find("Synced by matching the camera's turns to your ride")) << d.state().editor.status_notice->text;
    const auto& placed = d.state().document.timeline.clips.at(0);
    EXPECT_NEAR(placed.telemetry_sync_time.value_or(-1.0), 100.123, 1e-6);
    EXPECT_NEAR(placed.timeline_start, 100.123, 1e-6);
}

}  // namespace
}  // namespace corvanta::app
