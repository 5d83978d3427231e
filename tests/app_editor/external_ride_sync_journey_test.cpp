// A GoPro clip with its own GPS, filmed 330 s into a ride, and the bike computer's FIT brought in
// beside it with Files > Add External Telemetry, which lays the FIT from the clip's start. The
// user's way to place the clip on the FIT: the FIT picked as the ride, then "Auto Sync This Clip"
// or Sync to Map. Either puts the clip at the second of the FIT the camera saw, and wherever the
// playhead is put, forwards or back, the preview shows that moment of the FIT.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

#include "app_editor/bike_ride_clips.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/editor_view_state.h"
#include "app/state/sync_view_state.h"
#include "app/views/sync_modal/map_column.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/journey_steps.h"
#include "app_editor/kept_preferences.h"
#include "app_editor/menu_driving.h"
#include "telemetry/importers/fit_encoder.h"
#include "telemetry/importers/fit_profile.h"
#include "text_format/value_text.h"
#include "ui/tree_query.h"
#include "video/data_track_mp4.h"
#include "video/gpmf_builder.h"
#include "app_editor/sync_map_steps.h"
#include "app_editor/gopro_clips.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace gpmf = test::gpmf;

using namespace bike_ride;
constexpr int kRideSeconds = 900;
constexpr int kFilmedAt = 330;  // the clip's first whole second, in seconds of the ride
constexpr int kClipSeconds = 40;

enum class Way { AutoSyncThisClip, SyncToMap };

class ExternalRideSync : public ::testing::TestWithParam<std::tuple<Way, double, bool>> {
protected:
    KeptPreferences kept;  // auto-sync and the unit system are this journey's
    const char* key = nullptr;
    std::string saved_key;
    void SetUp() override {
        // No map key: Sync to Map draws the route alone.
        if ((key = std::getenv("MAPBOX_API_KEY"))) saved_key = key;
        ::unsetenv("MAPBOX_API_KEY");
    }
    void TearDown() override {
        if (key) ::setenv("MAPBOX_API_KEY", saved_key.c_str(), 1);
    }
};

TEST_P(ExternalRideSync, TheClipIsPlacedAtTheSecondOfTheRideTheCameraSaw) {
    const auto [way, fraction, metric] = GetParam();
    const double camera_start = kFilmedAt + fraction;
    const fs::path clip = gopro_clip_of_ride(fmt::format("GX02{:04}.MP4", std::lround(fraction * 100)), camera_start, kClipSeconds);
    ASSERT_FALSE(clip.empty());
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = kClipSeconds;
    FakeZenity zenity;
    JourneyStart start;
    start.preferences = [metric](preferences::AppPreferences& p) {
        p.ui.auto_sync_on_import = true;
        if (metric) p.ui.unit_system = project::DisplayUnitSystem::Metric;
    };
    JourneyDriver d(journey_editor(opener, start));

    // The clip's own GPS arrives and the clip is synced to it.
    ASSERT_TRUE(open_clip_synced_to_its_gps(d, zenity, clip));

    // Files > Add External Telemetry with the FIT, then the FIT picked as the ride in the list.
    zenity.answer_telemetry(ride_fit("external_bike.fit", kRideSeconds));
    ASSERT_TRUE(d.click("rail_Files"));
    ASSERT_TRUE(d.click("Add External Telemetry"));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return s.document.track_manager.entries.size() == 2; }, 60s));
    d.pump();
    ASSERT_TRUE(d.click("external_bike.fit"));
    const auto* fit = d.state().document.track_manager.active_entry();
    ASSERT_TRUE(fit && fit->name == "external_bike.fit");
    const auto fit_id = fit->id;
    ASSERT_NEAR(fit->track.points.front().elevation_m.value_or(-1), 500.0, 1e-6);
    d.pump();
    ASSERT_TRUE(d.click("zoom.fit"));

    const ClipId id = d.state().document.timeline.clips.front().id;
    switch (way) {
        case Way::AutoSyncThisClip: {
            const auto bar = clip_bar_point(d, 0);
            ASSERT_TRUE(bar);
            d.click(*bar, ui::MouseButton::Right);
            ASSERT_TRUE(d.click("Auto Sync This Clip"));
            ASSERT_TRUE(run_until(
                d, [](const AppState& s) { return s.auto_sync.idle() && s.editor.status_notice; }, 60s));
            break;
        }
        case Way::SyncToMap: {
            // The playhead ten seconds into the clip; that frame is the FIT's second 340 + the fraction.
            const double clip_start = d.state().find_clip(id)->timeline_start;
            put_playhead_at(d, clip_start + 10.0);
            const auto bar = clip_bar_point(d, 0);
            ASSERT_TRUE(bar);
            d.click(*bar, ui::MouseButton::Right);
            ASSERT_TRUE(d.state().editor.timeline_context_menu && d.click("Sync to Map") && d.state().sync_view.modal_open);
            ASSERT_TRUE(sync_at_route_point(d, kFilmedAt + 10));
            break;
        }
    }
    d.pump();
    const auto* placed = d.state().find_clip(id);
    ASSERT_TRUE(placed && placed->telemetry_sync_time);
    const double synced = *placed->telemetry_sync_time;
    // The speed match finds the camera's moment within a tenth of a second; a point picked on the
    // map is a whole second of the FIT.
    EXPECT_NEAR(synced, camera_start, way == Way::AutoSyncThisClip ? 0.1 : 1.0);
    ASSERT_TRUE(placed->telemetry_sync_track_id);
    EXPECT_EQ(telemetry::TelemetryTrackId{placed->telemetry_sync_track_id->bytes}, fit_id) << "synced to the FIT";
    const auto status = d.state().document.clip_sync_status.find(id);
    ASSERT_NE(status, d.state().document.clip_sync_status.end());
    if (way == Way::SyncToMap)
        EXPECT_EQ(status->second, timeline::SyncConfidence::Manual);
    else
        EXPECT_TRUE(status->second == timeline::SyncConfidence::High || status->second == timeline::SyncConfidence::Medium);

    // The clip picked: its inspector shows the sync position, not 0.
    const auto middle = clip_bar_point(d, 0);
    ASSERT_TRUE(middle);
    d.click(*middle);
    d.pump();
    EXPECT_TRUE(d.find("Clip Sync Position"));
    EXPECT_TRUE(d.find(text_format::format_clip_time(synced))) << text_format::format_clip_time(synced);

    // Wherever the playhead stops in the clip, going forwards and then back, the preview shows the
    // FIT at the moment of that frame.
    const double clip_start = d.state().find_clip(id)->timeline_start;
    for (const double stop : stops_both_ways(clip_start, kClipSeconds)) {
        const double at = put_playhead_at(d, stop);
        ASSERT_NEAR(at, stop, 0.2);
        ASSERT_FALSE(opener->log->seeks.empty());
        const double frame = opener->log->seeks.back();
        EXPECT_NEAR(frame, at - clip_start, 1e-6) << "the player's frame at playhead " << at;
        EXPECT_NEAR(elevation_shown(d), 500.0 + synced + frame, 1e-3) << "playhead " << at << ", clip from " << clip_start;
    }
}

INSTANTIATE_TEST_SUITE_P(WaysAndStarts, ExternalRideSync,
                         ::testing::Combine(::testing::Values(Way::AutoSyncThisClip, Way::SyncToMap),
                                            ::testing::Values(0.05, 0.37, 0.93), ::testing::Values(false, true)),
                         [](const auto& info) {
                             return fmt::format(
                                 "{}_{}_{}", std::get<0>(info.param) == Way::AutoSyncThisClip ? "AutoSyncThisClip" : "SyncToMap",
                                 std::lround(std::get<1>(info.param) * 100), std::get<2>(info.param) ? "metric" : "imperial");
                         });

}  // namespace
}  // namespace corvanta::app
