// A GoPro clip with its own GPS and no creation time, opened by a user who syncs on import: the
// clip is first synced to its own GPS; the bike computer's ride imported after it (File > Import
// Telemetry..., which replaces the clip's own track) is matched against the clip's GPS and placed
// where the clip was filmed, not left at the ride's start by the sync to the track it replaced.
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

#include "app_editor/bike_ride_clips.h"
#include "app/handlers/playback_controls.h"
#include "app/state/auto_sync_runs.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/journey_steps.h"
#include "app_editor/kept_preferences.h"
#include "app_editor/menu_driving.h"
#include "telemetry/importers/fit_encoder.h"
#include "telemetry/importers/fit_profile.h"
#include "video/data_track_mp4.h"
#include "video/gpmf_builder.h"
#include "app_editor/gopro_clips.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace gpmf = test::gpmf;

using namespace bike_ride;
constexpr int kRideSeconds = 1200;
constexpr int kFilmedAt = 330;  // the clip's first frame, in seconds of the ride
constexpr int kClipSeconds = 20;

double ride_second(const telemetry::TelemetryPoint& p) {
    return std::chrono::duration<double>(p.timestamp->time_since_epoch()).count() - double(kRideStart);
}

TEST(RideOverOwnGps, TheRideIsPlacedWhereTheClipWasFilmed) {
    const KeptPreferences kept;  // auto-sync on import is this journey's
    const fs::path clip = gopro_clip_of_ride("GX010007.MP4", kFilmedAt, kClipSeconds);
    ASSERT_FALSE(clip.empty());
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = kClipSeconds;
    FakeZenity zenity;
    JourneyStart start;
    start.preferences = [](preferences::AppPreferences& p) { p.ui.auto_sync_on_import = true; };
    JourneyDriver d(journey_editor(opener, start));

    // The clip's own GPS arrives and the clip is synced to it.
    ASSERT_TRUE(open_clip_synced_to_its_gps(d, zenity, clip));

    zenity.answer_telemetry(ride_fit("bike.fit", kRideSeconds));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(
        d,
        [](const AppState& s) {
            const auto* ride = s.document.track_manager.active_entry();
            return ride && ride->name == "bike.fit" && s.auto_sync.idle();
        },
        60s));
    d.pump();

    const auto& placed = d.state().document.timeline.clips.front();
    const auto status = d.state().document.clip_sync_status.find(placed.id);
    ASSERT_NE(status, d.state().document.clip_sync_status.end()) << "the clip was not matched against the ride";
    EXPECT_NE(status->second, timeline::SyncConfidence::Unsynced);
    EXPECT_NEAR(placed.timeline_start, kFilmedAt, 0.5) << "the clip stands on the ride's clock where it was filmed";
    // The ride's second the preview shows a second into the clip, with that second's heart rate.
    for (const double into : {1.0, 10.0}) {
        SCOPED_TRACE(fmt::format("{} s into the clip", into));
        const auto shown = handlers::playback::telemetry::telemetry_sample_at(d.state().document, placed.timeline_start + into);
        ASSERT_TRUE(shown && shown->timestamp);
        EXPECT_NEAR(ride_second(*shown), kFilmedAt + into, 0.5);
        ASSERT_TRUE(shown->heart_rate_bpm);
        EXPECT_NEAR(*shown->heart_rate_bpm, 100 + (kFilmedAt + into) / 10, 1);
    }
    const auto& notice = d.state().editor.status_notice;
    EXPECT_TRUE(notice && notice->text == "Synced to telemetry \u2014 nudge with [ ] if needed")
        << (notice ? notice->text : "no notice");
}

}  // namespace
}  // namespace corvanta::app
