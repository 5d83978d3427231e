// A GoPro clip whose GPS samples fall inside the ride's seconds, placed on the ride by Auto Sync,
// then nudged: wherever the playhead is put, forwards or back, the preview shows the ride at the
// moment the camera saw it.
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

#include "app/state/auto_sync_runs.h"
#include "app/state/editor_view_state.h"
#include "app_editor/gopro_clips.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "app_editor/sync_map_steps.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// A ride from 2023-11-14T22:13:20Z heading north at a pace that keeps changing (so the clip's
// speeds find their place on it), one point a second, climbing 1 m a second from 500 m: its
// elevation tells the moment it shows.
constexpr int kClipSeconds = 70;  // the speed match wants a minute of both
constexpr int kRideSeconds = 240;
constexpr double kMetresPerDegree = 6'371'000.0 * 3.14159265358979323846 / 180.0;

double pace(double t) { return 10.0 + 4.0 * std::sin(t / 5.0) + 2.5 * std::sin(t / 1.7 + 1.0); }
// Metres from the ride's start at `t`, the pace summed in steps of a millisecond.
double metres_at(double t) {
    double m = 0.0;
    for (double x = 0.0; x < t; x += 0.001) m += pace(x + 0.0005) * std::min(0.001, t - x);
    return m;
}
double latitude_at(double t) { return 46.0 + metres_at(t) / kMetresPerDegree; }

fs::path varying_ride(const std::string& name) {
    std::vector<telemetry::TelemetryPoint> points;
    for (int i = 0; i < kRideSeconds; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = telemetry::UtcTime(std::chrono::seconds(1'700'000'000 + i));
        p.latitude = latitude_at(i);
        p.longitude = 7.0;
        p.elevation_m = 500.0 + i;
        points.push_back(p);
    }
    auto text = telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    if (!text) return {};
    const fs::path out = test_home() / name;
    std::ofstream(out) << *text;
    return out;
}

// One GPS payload a second of the clip, ten samples each on the ride's course at its pace; the
// first `camera_start` seconds into the ride, between two of its points.
fs::path gopro_on_the_ride(const std::string& name, double camera_start) {
    const fs::path picture = make_clip(name + ".picture.mp4", kClipSeconds);
    if (picture.empty()) return {};
    namespace g = test::gpmf;
    std::vector<std::vector<std::uint8_t>> packets;
    for (int s = 0; s < kClipSeconds; ++s) {
        const auto ms = std::llround((camera_start + s) * 1000.0);
        const std::string gpsu =
            fmt::format("231114{:02}{:02}{:02}.{:03}", 22, 13 + (20 + ms / 1000) / 60, (20 + ms / 1000) % 60, ms % 1000);
        g::Bytes samples;
        for (int k = 0; k < 10; ++k) {
            const double t = camera_start + s + k / 10.0;
            const auto sample =
                g::i32s({std::llround(latitude_at(t) * 1e7), 70'000'000, 100'000, std::llround(pace(t) * 1000), 0});
            samples.insert(samples.end(), sample.begin(), sample.end());
        }
        packets.push_back(g::nest("DEVC", {g::nest("STRM", {g::gps5_scale(), g::gpsf(3), g::gpsp(150), g::gpsu(gpsu),
                                                            g::klv("GPS5", 'l', 20, 10, samples)})}));
    }
    return with_gopro_metadata(picture, name, packets);
}

TEST(SyncSweepJourney, AClipBetweenTheRidesSecondsShowsTheRideWhereverThePlayheadGoes) {
    const fs::path ride = varying_ride("sweep_ride.gpx");
    // Ride seconds at the clip's first GPS sample: just after one of the ride's points, between
    // two, just before the next.
    for (const double camera_start : {30.05, 30.37, 30.93}) {
        SCOPED_TRACE(camera_start);
        const fs::path clip = gopro_on_the_ride(fmt::format("GX01{:04}.MP4", std::lround(camera_start * 100)), camera_start);
        ASSERT_FALSE(clip.empty());
        auto opener = std::make_shared<ScriptedOpener>();
        opener->duration = kClipSeconds;
        FakeZenity zenity;
        JourneyDriver d(journey_editor(opener));
        zenity.answer_video(clip);
        zenity.answer_telemetry(ride);
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) {
            return !s.document.timeline.clips.empty() && !s.document.track_manager.entries.empty();
        })) << "the clip, with its own ride";
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) {
            const auto* active = s.document.track_manager.active_entry();
            return active && active->name == "sweep_ride.gpx" && s.auto_sync.idle();
        }));
        const auto bar = clip_bar_point(d, 0);
        ASSERT_TRUE(bar);
        d.click(*bar, ui::MouseButton::Right);
        ASSERT_TRUE(d.click("Auto Sync This Clip"));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.auto_sync.idle() && s.editor.status_notice; }));
        const auto& placed = d.state().document.timeline.clips.at(0);
        ASSERT_TRUE(placed.telemetry_sync_time) << d.state().editor.status_notice->text;
        // The speed match finds the camera's moment within a tenth of a second.
        EXPECT_NEAR(*placed.telemetry_sync_time, camera_start, 0.1) << d.state().editor.status_notice->text;
        const double synced = *placed.telemetry_sync_time;

        // The whole clip in sight, as the zoom's value button fits it.
        ASSERT_TRUE(d.click("zoom.fit"));
        // Wherever the playhead stops in the clip, going forwards and then back, the ride shown is the
        // moment the camera saw in that frame, `nudged` seconds later.
        const auto check_sweep = [&](double nudged) {
            const auto& clip_now = d.state().document.timeline.clips.at(0);
            const double clip_start = clip_now.timeline_start;
            for (const double stop : stops_both_ways(clip_start, kClipSeconds)) {
                const double at = put_playhead_at(d, stop);
                ASSERT_NEAR(at, stop, 0.2);
                // The frame the preview's player was sent to, seconds into the clip.
                ASSERT_FALSE(opener->log->seeks.empty());
                const double frame = opener->log->seeks.back();
                EXPECT_NEAR(frame, at - clip_start, 1e-6);
                EXPECT_NEAR(elevation_shown(d), 500.0 + synced + frame + nudged, 1e-3)
                    << "playhead " << at << ", clip from " << clip_start << ", nudged " << nudged;
            }
        };
        check_sweep(0.0);
        // The clip picked, its sync nudged three tenths later, then half a second back.
        const auto select_clip = [&] {
            const auto middle = clip_bar_point(d, 0);
            ASSERT_TRUE(middle);
            d.click(*middle);
        };
        select_clip();
        for (int i = 0; i < 3; ++i) d.key(']');
        EXPECT_NEAR(*d.state().document.timeline.clips.at(0).telemetry_sync_time, synced + 0.3, 1e-6);
        check_sweep(0.3);
        select_clip();
        for (int i = 0; i < 5; ++i) d.key('[');
        EXPECT_NEAR(*d.state().document.timeline.clips.at(0).telemetry_sync_time, synced - 0.2, 1e-6);
        check_sweep(-0.2);
    }
}

}  // namespace
}  // namespace corvanta::app
