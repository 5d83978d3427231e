// A built-in preset applied to a long, fast Strava ride with a matched segment, then each of its
// hidden elements switched on from the Add Overlay drawer, in either unit system and each look: in
// the segment's banner, its progress and its result, drawn at the project's own frame, the added
// element's ink lies on no other element's texts and stays inside the frame.
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/state/defaults.h"
#include "app_editor/hidden_add_pictures.h"
#include "compositor/presets/builtin_presets.h"
#include "segment_pictures.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;
using namespace editor_testing::hidden_add;

struct Frame {
    int w, h;
    const char* name;
};
constexpr Frame kFrames[] = {{1920, 1080, "landscape"}, {1080, 1920, "portrait"},     {1080, 1080, "square"},
                             {960, 540, "small"},       {540, 960, "small_portrait"}, {720, 720, "small_square"}};

// The looks a rider picks in All Overlays: its units and its THEME row. Imperial is the default.
struct Look {
    const char* units;
    const char* theme;
    const char* name;
};
constexpr Look kLooks[] = {{"Imperial", "Modern", "modern"},
                           {"Metric", "Modern", "modern_metric"},
                           {"Imperial", "Race Broadcast", "race_broadcast"},
                           {"Metric", "Cyberpunk", "cyberpunk_metric"},
                           {"Imperial", "Editorial", "editorial"},
                           {"Metric", "LED", "segmented_led_metric"},
                           {"Imperial", "Minimal", "minimal"},
                           {"Metric", "Gradient", "gradient_ring_metric"},
                           {"Imperial", "Apex Chronograph", "apex"},
                           {"Metric", "3D Digital", "voxel_luxe_metric"}};
// The other looks at the 16:9 and 9:16 files and the small upright one, where texts are raised most.
constexpr std::size_t kLookFrames[] = {0, 1, 4};

// Five hours in the saddle at 190 s a sample: the segment, samples 90 to 96, is ridden from 4:45:00
// to 5:04:00, at 65 mph, 3,400 m up, over 1,000 W and 190 bpm.
constexpr int kSamples = 100, kSecondsApart = 190, kFirst = 90, kLast = 96;

std::string peak_activity() {
    return fmt::format(R"({{"id": 100, "name": "Morning Ride", "sport_type": "Ride", "start_date": "2024-03-05T07:12:00Z",
        "distance": 148500.0, "moving_time": {}, "total_elevation_gain": 3400.0,
        "segment_efforts": [
          {{"segment": {{"id": 7001, "name": "Passo dello Stelvio Descent", "distance": 9000.0, "average_grade": -8.1,
            "climb_category": 5}}, "start_index": {}, "end_index": {}, "elapsed_time": {}, "start_date": "2024-03-05T11:57:00Z"}}]}})",
                       kSamples * kSecondsApart, kFirst, kLast, (kLast - kFirst) * kSecondsApart);
}

std::string peak_streams() {
    std::string time, latlng, distance, altitude, watts, heartrate, cadence, velocity, grade;
    for (int i = 0; i < kSamples; ++i) {
        const char* sep = i ? "," : "";
        time += fmt::format("{}{}", sep, i * kSecondsApart);
        latlng += fmt::format("{}[{:.5f},{:.5f}]", sep, 46.0 + i * 0.0135, 7.0 + i * 0.0031);
        distance += fmt::format("{}{:.1f}", sep, i * 1500.0);
        // Up to the pass at sample 90, then down.
        altitude += fmt::format("{}{:.1f}", sep, i <= kFirst ? 1200.0 + 2268.0 * i / kFirst : 3468.0 - 90.0 * (i - kFirst));
        watts += fmt::format("{}{}", sep, 1045 + (i * 37) % 80);
        heartrate += fmt::format("{}{}", sep, 178 + (i * 5) % 13);
        cadence += fmt::format("{}{}", sep, 105 + i % 3);
        velocity += fmt::format("{}{:.2f}", sep, 29.0 + (i % 4) * 0.7);
        grade += fmt::format("{}{:.1f}", sep, -12.4 + (i % 3) * 0.5);
    }
    return fmt::format(R"({{"time": {{"data": [{}]}}, "latlng": {{"data": [{}]}}, "distance": {{"data": [{}]}},
        "altitude": {{"data": [{}]}}, "watts": {{"data": [{}]}}, "heartrate": {{"data": [{}]}},
        "cadence": {{"data": [{}]}}, "velocity_smooth": {{"data": [{}]}}, "grade_smooth": {{"data": [{}]}}}})",
                       time, latlng, distance, altitude, watts, heartrate, cadence, velocity, grade);
}

class PresetHiddenAddSegments : public StravaExportJourney<std::tuple<std::size_t, std::size_t, std::size_t>> {
protected:
    void SetUp() override {
        StravaExportJourney::SetUp();
        server.respond([this](const test::LoopbackServer::Seen& r) -> test::LoopbackServer::Reply {
            if (r.path == "/activities/100") return {200, peak_activity(), {}};
            if (r.path == "/activities/100/streams") return {200, peak_streams(), {}};
            return api(r);
        });
    }
};

TEST_P(PresetHiddenAddSegments, AHiddenElementSwitchedOnLiesOnNoOtherTextWhileTheSegmentPlays) {
    using namespace editor_testing;
    const auto& [look_index, index, frame_index] = GetParam();
    const Frame f = kFrames[frame_index];
    const Look look = kLooks[look_index];
    const auto preset = compositor::layout::preset::builtin::builtin_layout_presets().at(index);
    const fs::path clip = grey_clip(fmt::format("hidden_add_segments_{}x{}.mp4", f.w, f.h), 2, f.w, f.h);
    ASSERT_FALSE(clip.empty());
    opener->duration = kSamples * kSecondsApart;
    opener->width = f.w, opener->height = f.h, opener->fps = 30;
    AppState start = signed_in_exporting_into(test_home() / "hidden_add_segments");
    start.preferences.ui.auto_enable_strava_segments_on_import = true;
    // A returning rider's own figures: the zones, the training load and W'bal draw from them.
    auto& ui = start.preferences.ui;
    ui.ftp = 285, ui.cp = 300, ui.w_prime = 22000, ui.max_hr = 196, ui.rider_weight_kg = 71.0f;
    start.document.overlay = state::defaults::fresh_overlay_settings(start.preferences);
    JourneyDriver d(application(std::move(start), Screen::Welcome));
    zenity.answer_video(clip);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    ASSERT_TRUE(poll_until(
        d, [](const AppState& s) { return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty(); }));
    ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading && s.document.segments.size() == 1; }));
    const auto& segment = d.state().document.segments.at(0);
    ASSERT_TRUE(segment.visible);
    const double from = segment.start_time_seconds, to = segment.end_time_seconds;
    ASSERT_DOUBLE_EQ(from, kFirst * kSecondsApart);
    ASSERT_DOUBLE_EQ(to, kLast * kSecondsApart);
    ASSERT_EQ(d.state().document.overlay.ftp, 285);
    ASSERT_TRUE(d.click("rail_Overlays"));

    // The cards each show: the banner as it holds, the progress under way, the result as it holds.
    // On half seconds, where the header's field puts the playhead exactly.
    const auto& theme = d.state().document.segment_theme;
    const auto half = [](double t) { return std::round(t * 2) / 2; };
    const double banner = half(from + theme.banner.duration_in + 0.5);
    const double progress =
        half(from + theme.banner.duration_in + theme.banner.duration_hold + theme.progress.fade_in_duration + 30.0);
    const double result = half(to + theme.result.duration_in + 0.5);
    ASSERT_LT(progress, to - 1.0);
    const std::pair<const char*, double> instants[] = {{"banner", banner}, {"progress", progress}, {"result", result}};

    // Added where the project opens, before the segment, then looked at through it.
    std::vector<compositor::layout::OverlayType> hidden;
    for (const auto& e : preset.layout.elements)
        if (!e.visible) hidden.push_back(e.overlay_type);
    for (const auto kind : hidden) {
        const std::string name(compositor::layout::display_name(kind));
        SCOPED_TRACE(fmt::format("{}, {} at {}x{}, {} {}", preset.name, name, f.w, f.h, look.theme, look.units));
        std::optional<std::size_t> added;
        ASSERT_NO_FATAL_FAILURE(
            apply_and_switch_on(d, preset.id, kind, added, [&](Driver& at) { pick_look(at, look.units, look.theme); }));
        ASSERT_EQ(d.state().document.overlay.unit_system, look.units == std::string_view("Imperial") ? 1 : 0);
        if (!added) continue;  // a kind the drawer does not offer this ride
        for (const auto& [when, at] : instants) {
            SCOPED_TRACE(when);
            ASSERT_NO_FATAL_FAILURE(set_playhead(d, at));
            review_picture(d.state(),
                           fmt::format("hidden_add_segments_{}_preset{}_{}_{}_{}.png", look.name, index + 1, f.name, name, when),
                           f.w, f.h);
            for (const auto& found : covered_texts(d.state(), *added, f.w, f.h)) ADD_FAILURE() << "its ink lies " << found;
            if (const auto out = past_the_frame(d.state(), *added, f.w, f.h)) ADD_FAILURE() << "its ink runs " << *out;
        }
    }
}

const auto kCaseName = [](const auto& info) {
    const auto& [look, preset, frame] = info.param;
    return fmt::format("{}{}preset{}_{}", look ? kLooks[look].name : "", look ? "_" : "", preset + 1, kFrames[frame].name);
};

INSTANTIATE_TEST_SUITE_P(EveryPreset, PresetHiddenAddSegments,
                         ::testing::Combine(::testing::Values<std::size_t>(0), ::testing::Range<std::size_t>(0, 8),
                                            ::testing::Range<std::size_t>(0, std::size(kFrames))),
                         kCaseName);

INSTANTIATE_TEST_SUITE_P(EveryLook, PresetHiddenAddSegments,
                         ::testing::Combine(::testing::Range<std::size_t>(1, std::size(kLooks)),
                                            ::testing::Range<std::size_t>(0, 8), ::testing::ValuesIn(kLookFrames)),
                         kCaseName);

}  // namespace
}  // namespace corvanta::app
