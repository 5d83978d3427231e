// Auto-sync as a user meets it: a clip whose camera recorded its own GPS, opened beside its
// subtitle file, and a ride imported after it. A clip of the ride is placed where it was filmed
// by its speed; a clip of another rider's ride, however much one of its stops looks like one of
// the ride's, is not placed by speed: the cascade goes on, and with nothing else to go by the
// clip stays where it is and the window says it could not be synced. The same holds for a real
// bike computer's recording imported as it was written, and clips of it and of another device's ride.
#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

#include "app/state/auto_sync_runs.h"
#include "app/state/editor_view_state.h"
#include "app_editor/journey_editor.h"
#include "app_editor/menu_driving.h"
#include "common/log_capture.h"
#include "common/run_until.h"
#include "telemetry/importers/export.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"
#include "video/real_rides.h"
#include "video/speed_rides.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace sr = test::speed_rides;

constexpr double kMetresPerDegree = 111'320.0;

// Metres ridden by ride time t, every 0.1 s.
std::vector<double> distances(const sr::Ride& ride) {
    std::vector<double> d{0.0};
    for (std::size_t i = 1; i < ride.truth.size(); ++i) d.push_back(d.back() + 0.05 * (ride.truth[i - 1] + ride.truth[i]));
    return d;
}
double distance_at(const std::vector<double>& d, double t) {
    const double i = std::clamp(t * 10.0, 0.0, static_cast<double>(d.size() - 2));
    const auto k = static_cast<std::size_t>(i);
    return d[k] + (d[k + 1] - d[k]) * (i - static_cast<double>(k));
}

// The bike computer's recording of `ride` as a GPX file: a fix a second heading north, none while
// it paused itself.
fs::path ride_gpx(const std::string& name, const sr::Ride& ride) {
    const auto d = distances(ride);
    std::vector<telemetry::TelemetryPoint> points;
    for (double t = 0; t <= ride.seconds(); t += 1.0) {
        if (std::any_of(ride.paused.begin(), ride.paused.end(), [&](const auto& g) { return t >= g.first && t < g.second; }))
            continue;
        telemetry::TelemetryPoint p;
        p.timestamp = sr::epoch() + std::chrono::seconds(std::llround(t));
        p.latitude = 46.0 + distance_at(d, t) / kMetresPerDegree;
        p.longitude = 7.0;
        p.elevation_m = 500.0;
        points.push_back(p);
    }
    const fs::path out = test_home() / name;
    std::ofstream(out) << *telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    return out;
}

// A camera's subtitle file beside `video`: a cue every `step` seconds (ten a second unless told)
// from `from` for `seconds` of `ride`, with positions and no dates (the camera's clock is not on UTC).
void subtitles_beside(const fs::path& video, const sr::Ride& ride, double from, double seconds, double step = 0.1) {
    const auto d = distances(ride);
    std::string text;
    const auto cue = [](int ms) {
        return fmt::format("{:02}:{:02}:{:02},{:03}", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
    };
    const int ms = static_cast<int>(std::lround(step * 1000));
    for (int i = 0; i * step < seconds; ++i) {
        const double lat = 22.5 + distance_at(d, from + step * i) / kMetresPerDegree;
        text += fmt::format(
            "{}\n{} --> {}\n<font size=\"28\">FrameCnt: {}, DiffTime: {}ms\n[latitude: {:.9f}] [longitude: 113.939800] "
            "[rel_alt: 1.300 abs_alt: 90.446]</font>\n\n",
            i + 1, cue(ms * i), cue(ms * (i + 1)), i + 1, ms, lat);
    }
    std::ofstream(fs::path(video).replace_extension(".SRT")) << text;
}

std::optional<ui::Rect> rect_of(Driver& d, ui::Node* n) {
    if (!n) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return chain.back().rect;
}

// The timeline's menu is open on `clip`.
bool menu_is_for(const AppState& s, timeline::ClipId clip) {
    const auto& menu = s.editor.timeline_context_menu;
    return menu && std::any_of(menu->entries.begin(), menu->entries.end(), [&](const ui::timeline::TimelineMenuEntry& e) {
               const auto* a = std::get_if<ui::timeline::menu_entry::AutoSyncClip>(&e.value);
               return a && a->clip == clip;
           });
}

// "Auto Sync This Clip" from the menu of `clip`, right-clicked in the middle of where the timeline
// draws it now. The press that meets the zoom-to-fit an import asked for is used up by it: a
// press that opened no menu for the clip is made again.
bool auto_sync_clip(Driver& d, timeline::ClipId clip) {
    for (int attempt = 0; attempt < 40 && !menu_is_for(d.state(), clip); ++attempt) {
        d.settle(20ms);
        const auto widget = rect_of(d, d.find("timeline.widget"));
        const timeline::Clip* c = d.state().find_clip(clip);
        if (!widget || !c) return false;
        const auto& tc = d.state().editor.timeline_canvas;
        d.click({widget->x + tc.x_of(c->timeline_start + 0.5 * c->duration), widget->y + 48}, ui::MouseButton::Right);
    }
    if (!menu_is_for(d.state(), clip)) return false;
    d.pump();
    return d.click("Auto Sync This Clip");
}

// The run for `clip` has answered: the clip has a sync status and nothing waits.
auto synced_or_not(timeline::ClipId clip) {
    return [clip](const AppState& s) { return s.auto_sync.idle() && s.document.clip_sync_status.count(clip) > 0; };
}

// A four-hour ride, two clips of 300 and 30 s of subtitles, and matching on a busy machine:
// waits are for conditions, with room to spare.
constexpr auto kPatience = 120s;

// The clips of `videos` opened by "Open Video", then the ride by File > Import Telemetry..., which
// replaces the rides the clips' own GPS made: the clips in the order of `videos`.
std::optional<std::vector<timeline::ClipId>> open_clips_then_ride(JourneyDriver& d, const std::vector<fs::path>& videos) {
    const std::size_t count = videos.size();
    if (!d.click("Open Video") || !run_until(
                                      d,
                                      [count](const AppState& s) {
                                          return s.document.timeline.clips.size() == count &&
                                                 s.document.embedded_gps_tracks.size() == count;
                                      },
                                      kPatience))
        return std::nullopt;
    std::vector<timeline::ClipId> ids;
    for (const fs::path& v : videos) {
        const auto& clips = d.state().document.timeline.clips;
        const auto c = std::find_if(clips.begin(), clips.end(), [&](const timeline::Clip& k) { return k.path == v; });
        if (c == clips.end()) return std::nullopt;
        ids.push_back(c->id);
    }
    if (!click_menu(d, "File", "Import Telemetry...") ||
        !run_until(
            d,
            [](const AppState& s) {
                const auto& entries = s.document.track_manager.entries;
                return entries.size() == 1 &&
                       std::holds_alternative<telemetry::ProjectTelemetryTrackSource::File>(entries[0].source.kind) &&
                       s.auto_sync.idle();
            },
            kPatience))
        return std::nullopt;
    // The whole ride in view, so that every clip stays in reach where a sync puts it.
    d.pump();
    if (!d.click("zoom.fit")) return std::nullopt;
    return ids;
}

// "Auto Sync This Clip" on `clip` has answered: not placed, and with nothing else to go by the
// window says so.
void expect_left_where_it_was(JourneyDriver& d, timeline::ClipId clip) {
    ASSERT_TRUE(auto_sync_clip(d, clip));
    ASSERT_TRUE(run_until(d, synced_or_not(clip), kPatience));
    EXPECT_TRUE(d.find("Couldn't auto-sync this clip \u2014 try Sync to Map for manual alignment"));
    const timeline::Clip* left = d.state().find_clip(clip);
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->telemetry_sync_time) << "placed at " << *left->telemetry_sync_time << " s";
}

// "Auto Sync This Clip" on `clip` has answered and placed it: its ride time.
std::optional<double> placed_time(JourneyDriver& d, timeline::ClipId clip) {
    if (!auto_sync_clip(d, clip) || !run_until(d, synced_or_not(clip), kPatience)) return std::nullopt;
    const auto& notice = d.state().editor.status_notice;
    EXPECT_TRUE(notice && notice->text.starts_with("Auto-synced")) << (notice ? notice->text : "no notice");
    const timeline::Clip* placed = d.state().find_clip(clip);
    return placed ? placed->telemetry_sync_time : std::nullopt;
}

class SpeedSyncJourney : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(SpeedSyncJourney, AClipOfAnotherRideIsNotPlacedBySpeed) {
    // Two riders' four-hour town rides; the ride imported is the second's.
    const sr::Ride mine = sr::make_town_ride(sr::kSweepHours * 3600, sr::kRiders[3]);
    const sr::Ride theirs = sr::make_town_ride(sr::kSweepHours * 3600, sr::kRiders[2]);
    // Five minutes of the ride, and half a minute of the other rider's: a stop and a start much
    // like one of the ride's, which the speed alone once took for it. And four minutes of the
    // ride from a camera writing a position once a second, half-way between the ride's seconds:
    // its lag once landed on the ride's second.
    const fs::path right = make_clip("speed_sync_right.mp4", 1), wrong = make_clip("speed_sync_wrong.mp4", 1),
                   between = make_clip("speed_sync_between.mp4", 1);
    ASSERT_FALSE(right.empty());
    ASSERT_FALSE(wrong.empty());
    ASSERT_FALSE(between.empty());
    constexpr double kBetweenAt = 8400.5;
    subtitles_beside(right, mine, 5000.37, 300);
    subtitles_beside(wrong, theirs, 10590.37, 30);
    subtitles_beside(between, mine, kBetweenAt, 240, 1.0);
    zenity.answer_videos({right, wrong, between});
    zenity.answer_telemetry(ride_gpx("speed_sync_ride.gpx", mine));

    const test::LogCapture logs;
    JourneyDriver d(journey_editor(opener));
    const auto clips = open_clips_then_ride(d, {right, wrong, between});
    ASSERT_TRUE(clips);
    const timeline::ClipId right_id = (*clips)[0], wrong_id = (*clips)[1], between_id = (*clips)[2];

    // The other rider's clip: not placed by its speed.
    expect_left_where_it_was(d, wrong_id);
    EXPECT_FALSE(logs.starting_with(fmt::format("  Clip {}: embedded GPS cross-correlation too weak", wrong_id)).empty());

    // The ride's own clip, by its speed where it was filmed.
    const auto placed = placed_time(d, right_id);
    ASSERT_TRUE(placed);
    EXPECT_NEAR(*placed, 5000.37, 0.5);
    EXPECT_FALSE(logs.starting_with(fmt::format("  Clip {}: \u2713 synced via embedded GPS", right_id)).empty());

    // The once-a-second camera's clip, where it was filmed and not on the ride's second.
    const auto between_placed = placed_time(d, between_id);
    ASSERT_TRUE(between_placed);
    EXPECT_NEAR(*between_placed, kBetweenAt, 0.25);
    EXPECT_FALSE(logs.starting_with(fmt::format("  Clip {}: \u2713 synced via embedded GPS", between_id)).empty());
}

TEST_F(SpeedSyncJourney, ARealRecordingPlacesItsOwnClipAndNotAnotherDevicesRide) {
    namespace rr = test::real_rides;
    const fs::path ride_file = rr::folder() / "garmin-edge-800.fit";
    const auto own = rr::load(ride_file), other = rr::load(rr::folder() / "wahoo-element-bolt.fit");
    if (!own || !other) GTEST_SKIP() << "no real recordings in " << rr::folder();
    // Five minutes of the ride, and a minute of another rider's on another bike computer. The
    // camera writes positions only, so its speeds are worked out from them; the bike computer
    // recorded its own.
    constexpr double kFilmedAt = 1200.37;
    const fs::path right = make_clip("real_sync_right.mp4", 1), wrong = make_clip("real_sync_wrong.mp4", 1);
    ASSERT_FALSE(right.empty());
    ASSERT_FALSE(wrong.empty());
    subtitles_beside(right, own->ride, kFilmedAt, 300);
    subtitles_beside(wrong, other->ride, 540.37, 60);
    zenity.answer_videos({right, wrong});
    zenity.answer_telemetry(ride_file);

    JourneyDriver d(journey_editor(opener));
    const auto clips = open_clips_then_ride(d, {right, wrong});
    ASSERT_TRUE(clips);
    const timeline::ClipId right_id = (*clips)[0], wrong_id = (*clips)[1];
    // The clip was cut from the recording's first speed on; the ride's time counts from its first point.
    const telemetry::TelemetryTrack& ride = d.state().document.track_manager.entries[0].track;
    ASSERT_TRUE(ride.start_time);
    const auto first_speed = std::find_if(ride.points.begin(), ride.points.end(),
                                          [](const telemetry::TelemetryPoint& p) { return p.timestamp && p.speed_mps; });
    ASSERT_NE(first_speed, ride.points.end());
    const double lead = std::chrono::duration<double>(*first_speed->timestamp - *ride.start_time).count();

    expect_left_where_it_was(d, wrong_id);

    const auto placed = placed_time(d, right_id);
    ASSERT_TRUE(placed);
    // Told sure, and as near as that says.
    EXPECT_EQ(d.state().document.clip_sync_status.at(right_id), timeline::SyncConfidence::High);
    EXPECT_NEAR(*placed, lead + kFilmedAt, 0.2);
}

}  // namespace
}  // namespace corvanta::app
