// A GoPro clip with its own GPS and no creation time, opened by a user who syncs on import: the
// clip is first synced to its own GPS; the bike computer's ride imported after it (File > Import
// Telemetry..., which replaces the clip's own track) is matched against the clip's GPS and placed
// where the clip was filmed, not left at the ride's start by the sync to the track it replaced.
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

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

constexpr std::int64_t kRideStart = 1752660600;  // 2025-07-16 10:10:00 UTC
constexpr int kRideSeconds = 1200;
constexpr int kFilmedAt = 330;  // the clip's first frame, in seconds of the ride
constexpr int kClipSeconds = 20;

// The ride's speed and how far north it has gone by second t.
double speed_at(double t) { return 8.0 + 3.0 * std::sin(t / 9.0) + 2.0 * std::sin(t / 23.0); }
double latitude_at(double t) {
    double d = 0;
    for (double s = 0; s < t; s += 0.1) d += 0.1 * speed_at(s);
    return 46.0 + d / 111'320.0;
}

// The bike computer's FIT: a fix a second with speed and a heart rate that climbs a beat every 10 s.
fs::path ride_fit(const std::string& name) {
    namespace fit = telemetry::fit;
    namespace bt = fit::base_type;
    constexpr double kSemicircles = 2147483648.0 / 180.0;
    constexpr std::int64_t kFitEpoch = 631'065'600;
    test::FitEncoder e;
    e.define(0, fit::mesg_num::kRecord,
             {{253, 4, bt::kUInt32}, {0, 4, bt::kSInt32}, {1, 4, bt::kSInt32}, {6, 2, bt::kUInt16}, {3, 1, bt::kUInt8}});
    for (int i = 0; i <= kRideSeconds; ++i)
        e.data(0, {static_cast<std::uint32_t>(kRideStart - kFitEpoch + i),
                   static_cast<std::int32_t>(latitude_at(i) * kSemicircles), static_cast<std::int32_t>(7.0 * kSemicircles),
                   static_cast<std::uint16_t>(std::lround(speed_at(i) * 1000)), static_cast<std::uint8_t>(100 + i / 10)});
    const fs::path out = test_home() / name;
    std::ofstream(out, std::ios::binary) << e.finish();
    return out;
}

// A GoPro clip of the ride from second kFilmedAt: 18 fixes a second with their GPS time, and no
// creation time in the container.
fs::path gopro_clip_of_ride(const std::string& name) {
    const fs::path picture = make_clip(name + ".picture.mp4", kClipSeconds);
    if (picture.empty()) return {};
    std::vector<std::vector<std::uint8_t>> packets;
    for (int s = 0; s < kClipSeconds; ++s) {
        gpmf::Bytes fixes;
        for (int k = 0; k < 18; ++k) {
            const double t = kFilmedAt + s + k / 18.0;
            const gpmf::Bytes fix = gpmf::i32s(
                {std::llround(latitude_at(t) * 1e7), std::llround(7.0 * 1e7), 100000, std::llround(speed_at(t) * 1000), 0});
            fixes.insert(fixes.end(), fix.begin(), fix.end());
        }
        const int second = (kFilmedAt + s) % 60, minute = 10 + (kFilmedAt + s) / 60;
        packets.push_back(
            gpmf::nest("DEVC", {gpmf::nest("STRM", {gpmf::gps5_scale(), gpmf::gpsf(3),
                                                    gpmf::gpsu(fmt::format("25071610{:02}{:02}.000", minute, second)),
                                                    gpmf::klv("GPS5", 'l', 20, 18, fixes)})}));
    }
    return with_gopro_metadata(picture, name, packets);
}

double ride_second(const telemetry::TelemetryPoint& p) {
    return std::chrono::duration<double>(p.timestamp->time_since_epoch()).count() - double(kRideStart);
}

TEST(RideOverOwnGps, TheRideIsPlacedWhereTheClipWasFilmed) {
    const KeptPreferences kept;  // auto-sync on import is this journey's
    const fs::path clip = gopro_clip_of_ride("GX010007.MP4");
    ASSERT_FALSE(clip.empty());
    auto opener = std::make_shared<ScriptedOpener>();
    opener->duration = kClipSeconds;
    FakeZenity zenity;
    JourneyStart start;
    start.preferences = [](preferences::AppPreferences& p) { p.ui.auto_sync_on_import = true; };
    JourneyDriver d(journey_editor(opener, start));

    zenity.answer_video(clip);
    ASSERT_TRUE(d.click("Open Video"));
    // The clip's own GPS arrives and the clip is synced to it.
    ASSERT_TRUE(run_until(
        d,
        [](const AppState& s) {
            return !s.document.timeline.clips.empty() && !s.document.track_manager.entries.empty() && s.auto_sync.idle() &&
                   s.document.clip_sync_status.contains(s.document.timeline.clips.front().id);
        },
        60s));

    zenity.answer_telemetry(ride_fit("bike.fit"));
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
