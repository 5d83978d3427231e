// Rides no recording can be, brought in through the window as a user brings them: a project
// whose kept rides span the clock's whole range or decades, with a drift of 1e300 and a trim run
// backwards, opened by File > Open Project...; and a clip whose sidecar subtitles span centuries,
// opened by Open Video. The window names each ride and what was done with it; the project keeps
// the rest of its document, and the clip comes without a ride.
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/journey_editor.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "telemetry/importers/hostile_times.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

std::string notice(const AppState& s) { return s.editor.status_notice ? s.editor.status_notice->text : "no notice"; }

// Stored points: `times` as written, each a little further north.
std::string points(const std::vector<std::string>& times) {
    std::string out;
    for (std::size_t i = 0; i < times.size(); ++i)
        out += fmt::format(R"({}{{"timestamp": "{}", "lat": {:.5f}, "lon": 7.25, "hr": 120}})", i ? ", " : "", times[i],
                           45.5 + i * 9e-5);
    return out;
}

std::string ride_times(const char* day, int from, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += fmt::format("{}{}T10:00:{:02}+00:00", i ? "|" : "", day, from + i);
    return out;
}

std::vector<std::string> split(const std::string& joined) {
    std::vector<std::string> out;
    for (std::size_t at = 0, bar; at <= joined.size(); at = bar + 1) {
        bar = joined.find('|', at);
        if (bar == std::string::npos) bar = joined.size();
        out.push_back(joined.substr(at, bar - at));
    }
    return out;
}

// A clip, a Strava ride kept in the project whose ends are the clock's (1677 and 2262) with a
// drift of 1e300 and a trim from 1e308 back to -1e308, and a DJI clip's ride half in 1990.
std::string far_rides_project(const fs::path& clip) {
    auto strava = split(ride_times("2024-05-01", 0, 10));
    strava.insert(strava.begin(), "1677-09-21T00:12:43.145224192+00:00");
    strava.push_back("2262-04-11T23:47:16.854775807+00:00");
    auto drone = split(ride_times("1990-05-01", 0, 5) + "|" + ride_times("2024-05-01", 0, 5));
    return fmt::format(R"({{"version": "2.0", "name": "Far rides", "created_at": "2024-05-01T10:00:00Z",
"modified_at": "2024-05-01T10:00:00Z", "overlay": {{}}, "display": {{}},
"timeline": {{"last_position": 0, "clips": [{{"id": 1, "path": "{}", "filename": "{}", "resolution": [320, 240], "fps": 30,
"duration": 2, "timeline_start": 0, "gap_before": 0}}]}},
"telemetry_v2": {{"tracks": [
{{"id": "0b6f1f4e-8d1a-4c55-9d7e-1a2b3c4d5e6f", "name": "Morning Ride", "offset_seconds": 0,
  "drift_correction": {{"start_timeline_seconds": 0, "end_timeline_seconds": 1, "end_adjustment_seconds": 1e300}},
  "trim": {{"in_point": 1e308, "out_point": -1e308}},
  "source": {{"type": "strava", "activity_id": 17, "activity_name": "Morning Ride"}},
  "embedded_data": {{"name": "Morning Ride", "points": [{}]}}}},
{{"id": "5c2d7e3f-1a4b-4c6d-8e9f-0a1b2c3d4e5f", "name": "Drone ride", "offset_seconds": 0,
  "source": {{"type": "dji_mp4_metadata", "path": "{}"}},
  "embedded_data": {{"name": "Drone ride", "points": [{}]}}}}]}}}})",
                       clip.string(), clip.filename().string(), points(strava), clip.string(), points(drone));
}

TEST(AdmissionJourney, RidesNoRecordingCanBeAreNamedInTheWindowAndTheRestOpens) {
    const fs::path clip = make_clip("far_rides.mp4", 2);
    ASSERT_FALSE(clip.empty());
    const fs::path file = test_home() / "Far Rides.cvproj";
    const std::string text = far_rides_project(clip);
    ASSERT_LE(text.size(), 8u * 1024u);
    std::ofstream(file, std::ios::binary) << text;

    project_io::apply_services().open_clip = project_io::open_clip_in_preview_player;
    FakeZenity zenity;
    JourneyDriver d(menu_application(std::make_shared<ScriptedOpener>(), [](AppState&) {}));
    zenity.answer_project(file);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    const bool opened = run_until(
        d, [&](const AppState& s) { return s.lifecycle.project_path == file && s.screen == Screen::Editor; },
        std::chrono::seconds(30));
    project_io::apply_services() = project_io::ApplyServices::defaults();
    ASSERT_TRUE(opened) << notice(d.state());

    const std::string told =
        "The project gave \u201cMorning Ride\u201d a drift correction no ride can have: it opens with the drift cut to 30 days. "
        "The project gave \u201cMorning Ride\u201d a trim that runs backwards: it opens put in order. "
        "The project gave \u201cMorning Ride\u201d a trim no ride can have: it opens with the trim cut to 30 days. "
        "Couldn't load the telemetry track \u201cDrone ride\u201d. It stays in the project. "
        "Drone ride spans 34.0 years (1990-05-01 to 2024-05-01); one recording covers at most 30 days, so this is no single "
        "ride. "
        "\u201cMorning Ride\u201d opened with a warning: 2 points left out: times before 1678 or after 2261, which no recording "
        "holds.";
    EXPECT_EQ(notice(d.state()), told);
    d.advance(100ms, 10ms);
    EXPECT_TRUE(d.find(told)) << "the notice is not in the window";

    const AppState& s = d.state();
    constexpr double kThirtyDays = 30 * 24 * 3600.0;
    ASSERT_EQ(s.document.timeline.clips.size(), 1u);
    ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
    const auto& ride = s.document.track_manager.entries[0];
    EXPECT_EQ(ride.track.points.size(), 10u);
    EXPECT_NEAR(ride.track.duration_seconds().value_or(0), 9.0, 1e-9) << "a ride of nine seconds, not of 585 years";
    ASSERT_TRUE(ride.drift_correction);
    EXPECT_EQ(ride.drift_correction->end_adjustment_seconds, kThirtyDays);
    ASSERT_TRUE(ride.trim);
    EXPECT_EQ(ride.trim->start, -kThirtyDays);
    EXPECT_EQ(ride.trim->end, kThirtyDays);
    // The ride the step refused stays in the project, for the next save to write back.
    ASSERT_EQ(s.document.project_carry_over.failed_tracks.size(), 1u);
    EXPECT_EQ(s.document.project_carry_over.failed_tracks[0].name, "Drone ride");
    // The ride's bar on the timeline is lit from its start to its end: the trim is in order.
    EXPECT_TRUE(s.editor.timeline_canvas.telemetry_duration);
}

// A drone's subtitles beside the clip, dated from 1970 to 2199: the clip opens, the window says
// the subtitles span 230 years and are no single ride, and no ride fills the timeline.
TEST(AdmissionJourney, AClipWhoseSidecarSpansCenturiesOpensWithoutARideAndSaysWhy) {
    const auto files = test::hostile_times::crafted();
    const auto srt =
        std::find_if(files.begin(), files.end(), [](const auto& f) { return f.name == std::string("dates_1970_to_2199.srt"); });
    ASSERT_NE(srt, files.end());
    const fs::path clip = make_clip("DJI_0230.mp4", 2);
    ASSERT_FALSE(clip.empty());
    std::ofstream(test_home() / "DJI_0230.SRT", std::ios::binary) << srt->bytes;

    FakeZenity zenity;
    JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>()));
    zenity.answer_video(clip);
    ASSERT_TRUE(d.click("Open Video"));
    const std::string told =
        "DJI_0230.SRT spans 230 years (1970-01-01 to 2199-12-31); one recording covers at most 30 days, so this is no single "
        "ride.";
    ASSERT_TRUE(run_until(
        d, [&](const AppState& s) { return notice(s) == told; }, std::chrono::seconds(30)))
        << notice(d.state());
    d.advance(100ms, 10ms);
    EXPECT_TRUE(d.find(told)) << "the notice is not in the window";
    EXPECT_EQ(d.state().editor.status_notice->kind, NoticeKind::Error);
    EXPECT_EQ(d.state().document.timeline.clips.size(), 1u);
    EXPECT_TRUE(d.state().document.track_manager.entries.empty());
    EXPECT_FALSE(d.state().editor.timeline_canvas.telemetry_duration);
}

}  // namespace
}  // namespace corvanta::app
