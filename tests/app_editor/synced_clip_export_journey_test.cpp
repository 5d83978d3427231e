// A GoPro clip placed on the ride by Auto Sync This Clip between two of the ride's seconds (its
// own GPS starts a fraction past one), its sync then nudged or not: File > Export Video... writes frames that
// show the ride at the moment the preview shows at the same instant of the clip, readout by readout.
#include <gtest/gtest.h>

#include "app/state/auto_sync_runs.h"
#include "journey_steps.h"
#include "kept_preferences.h"
#include "preview_pictures.h"
#include "video/data_track_mp4.h"
#include "video/gpmf_builder.h"
#include "app_editor/gopro_clips.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

constexpr int kRideSeconds = 60;
constexpr int kFilmedAt = 30;  // the clip's first whole second, in seconds of the ride
constexpr int kClipSeconds = 10;

// The ride's speed, changing so that the clip's own GPS finds its place on it, and how far north
// it has gone by second t.
double speed_at(double t) { return 8.0 + 3.0 * std::sin(t / 3.0) + 2.0 * std::sin(t / 1.3); }
double latitude_at(double t) {
    double d = 0;
    for (double s = 0; s < t; s += 0.01) d += 0.01 * speed_at(s);
    return 46.0 + d / 111'320.0;
}

// A ride from 2023-11-14T22:13:20Z whose heart rate climbs 2 beats, its power 5 W and its height
// 1 m a second: a readout shows which moment it is.
fs::path climbing_ride(const std::string& name) {
    std::vector<telemetry::TelemetryPoint> points;
    for (int i = 0; i <= kRideSeconds; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = telemetry::UtcTime(std::chrono::seconds(1'700'000'000 + i));
        p.latitude = latitude_at(i);
        p.longitude = 7.0;
        p.elevation_m = 500.0 + i;
        p.speed_mps = speed_at(i);
        p.heart_rate_bpm = static_cast<std::uint8_t>(100 + 2 * i);
        p.power_w = static_cast<std::uint16_t>(150 + 5 * i);
        p.cadence_rpm = static_cast<std::uint8_t>(70 + i);
        points.push_back(p);
    }
    auto track = telemetry::TelemetryTrack::from_points(std::move(points));
    track.sport = telemetry::SportType::Cycling;
    auto text = telemetry::export_::write_gpx(track);
    const fs::path out = test_home() / name;
    std::ofstream(out) << *text;
    return out;
}

// The grey clip with a GoPro GPS track whose first fix is `camera_start` s into the ride: 18
// fixes a second on the ride's course with their GPS time.
fs::path grey_gopro_clip(const std::string& name, double camera_start) {
    namespace g = test::gpmf;
    const fs::path grey = grey_clip("synced_export_grey.mp4", kClipSeconds);
    if (grey.empty()) return {};
    std::vector<std::vector<std::uint8_t>> packets;
    for (int s = 0; s < kClipSeconds; ++s) {
        g::Bytes fixes;
        for (int k = 0; k < 18; ++k) {
            const double t = camera_start + s + k / 18.0;
            const g::Bytes fix =
                g::i32s({std::llround(latitude_at(t) * 1e7), 70'000'000, 100'000, std::llround(speed_at(t) * 1000), 0});
            fixes.insert(fixes.end(), fix.begin(), fix.end());
        }
        const auto ms = std::llround((camera_start + s) * 1000.0) + 20'000;  // the ride starts at 22:13:20
        const std::string gpsu = fmt::format("231114{:02}{:02}{:02}.{:03}", 22, 13 + ms / 60'000, (ms / 1000) % 60, ms % 1000);
        packets.push_back(
            g::nest("DEVC", {g::nest("STRM", {g::gps5_scale(), g::gpsf(3), g::gpsu(gpsu), g::klv("GPS5", 'l', 20, 18, fixes)})}));
    }
    return with_gopro_metadata(grey, name, packets);
}

struct Case {
    const char* name;
    double fraction;  // of a second past the ride's second kFilmedAt, where the clip starts
    bool metric;
    int nudges;  // presses of ] (above 0) or [ (below) with the clip picked
};

class SyncedClipExport : public ExportJourney<Case> {
protected:
    KeptPreferences kept;  // the unit system is this journey's
};

TEST_P(SyncedClipExport, TheFileShowsTheRideAtThePreviewsMomentOfEachFrame) {
    const Case& c = GetParam();
    const double filmed = kFilmedAt + c.fraction;
    const fs::path clip = grey_gopro_clip(fmt::format("synced_export_{}.mp4", c.name), filmed);
    ASSERT_FALSE(clip.empty());
    JourneyStart start = export_start(kClipSeconds, test_home() / fmt::format("synced_export_{}", c.name), [&](auto& p) {
        if (c.metric) p.ui.unit_system = project::DisplayUnitSystem::Metric;
    });
    JourneyDriver d(journey_editor(opener, start));
    zenity.answer_video(clip.string());
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) {
        return s.document.timeline.clips.size() == 1 && !s.document.track_manager.entries.empty();
    })) << "the clip, with its own GPS";
    const std::string ride = fmt::format("synced_export_{}.gpx", c.name);
    zenity.answer_telemetry(climbing_ride(ride));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) {
        const auto* active = s.document.track_manager.active_entry();
        return active && active->name == ride && s.auto_sync.idle();
    }));

    d.pump();
    ASSERT_TRUE(d.click("zoom.fit"));
    const auto bar = clip_bar_point(d, 0);
    ASSERT_TRUE(bar);
    d.click(*bar, ui::MouseButton::Right);
    ASSERT_TRUE(d.click("Auto Sync This Clip"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.auto_sync.idle() && s.editor.status_notice; }));
    // The speed match finds the camera's moment within a tenth of a second.
    const double matched = d.state().document.timeline.clips[0].telemetry_sync_time.value_or(-1);
    ASSERT_NEAR(matched, filmed, 0.1) << d.state().editor.status_notice->text;
    if (c.nudges != 0) {
        const auto middle = clip_bar_point(d, 0);
        ASSERT_TRUE(middle);
        d.click(*middle);
        for (int i = 0; i < std::abs(c.nudges); ++i) d.key(c.nudges > 0 ? ']' : '[');
    }
    const double synced = d.state().document.timeline.clips[0].telemetry_sync_time.value_or(-1);
    ASSERT_NEAR(synced, matched + 0.1 * c.nudges, 1e-6);
    const double clip_start = d.state().document.timeline.clips[0].timeline_start;

    // The preview at three instants of the clip, forwards, and one a second later than the last
    // to show that a second's difference shows in the readouts.
    const std::array<int, 3> frames = {15, 60, 105};
    std::vector<Picture> previews;
    for (const int n : frames) {
        set_playhead(d, clip_start + double(n) / kFps);
        auto p = preview_picture(d);
        ASSERT_TRUE(p) << "the preview has no canvas layer";
        previews.push_back(std::move(*p));
    }
    set_playhead(d, clip_start + double(frames[0]) / kFps + 1.0);
    const auto a_second_later = preview_picture(d);
    ASSERT_TRUE(a_second_later);
    const auto elements = shown_elements(d.state());

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    const fs::path file = export_from_dialog(d);
    ASSERT_FALSE(file.empty());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(fmt::format("frame {}", frames[i]));
        const Picture exported = exported_frame(file, frames[i], false);
        ASSERT_EQ(exported.rgb.size(), std::size_t(kW) * kH * 3);
        review(fmt::format("synced_export_{}_{}.png", c.name, frames[i]), previews[i], exported);
        int readouts_off_by_a_second = 0;
        for (const auto& e : elements) {
            const int area = (e.box.x1 - e.box.x0) * (e.box.y1 - e.box.y0);
            const int allowed = 12 + area / 200;
            EXPECT_LE(unmatched(previews[i], exported, e.box), allowed) << e.name << " (" << area << " pixels)";
            if (i == 0 && unmatched(*a_second_later, exported, e.box) > allowed) ++readouts_off_by_a_second;
        }
        if (i == 0) {
            EXPECT_GE(readouts_off_by_a_second, 3) << "a second later the readouts differ from the file's frame";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MidSecondStarts, SyncedClipExport,
                         ::testing::Values(Case{"start_05_imperial", 0.05, false, 0},
                                           Case{"start_37_metric_later", 0.37, true, 3},
                                           Case{"start_93_imperial_earlier", 0.93, false, -5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::app
