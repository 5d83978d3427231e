// What the editor derives for compared riders and Kelvo overlays, and the speed graph's top speed:
// rebuilt from the tracks and settings, and read by the canvas's widgets (the riders' samples are in
// rider_samples_test.cpp).
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/telemetry_import.h"
#include "app/kelvo/runtime_config.h"
#include "app/message/style_message.h"
#include "app/project_io/handler_calls.h"
#include "app/state/derived_profiles.h"
#include "app/state/editor_view_state.h"
#include "app/state/kelvo_state.h"
#include "app/update.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/graphs/speed_graph.h"
#include "editor_fixtures.h"
#include "refresher_rides.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace refresher_testing;
using telemetry::ProjectTelemetryTrackSource;
using telemetry::TelemetryTrackEntry;
namespace cd = compositor::drawing;

// Each row sets a global FTP and perhaps a rider's own settings, then checks the resolved
// thresholds and which profiles get built from them.
TEST(AthleteEntries, ThresholdsComeFromTheRiderElseTheGlobalSettings) {
    struct Case {
        const char* name;
        std::optional<std::uint16_t> global_ftp;
        std::optional<corvanta::project::RiderMetadata> own;
        std::optional<std::uint16_t> ftp, cp;
        std::optional<std::uint32_t> w_prime;
    };
    // Without a CP of its own, a rider gets 96 % of the FTP in use, rounded: 250 gives 240, and
    // 301 gives 288.96, so 289. W' falls back to 20000 once an FTP is set, even an FTP of 0.
    const Case cases[] = {
        {"global FTP fills CP and W'", 250, std::nullopt, 250, 240, 20000},
        {"no FTP leaves both unset", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"own settings win", 250, corvanta::project::RiderMetadata{300, 280, 15000, {}, {}}, 300, 280, 15000},
        {"own FTP, derived CP", 250, corvanta::project::RiderMetadata{301, {}, {}, {}, {}}, 301, 289, 20000},
        {"FTP 0 still counts as set", 0, std::nullopt, 0, 0, 20000},
    };
    for (const auto& c : cases) {
        AppState s = editor_state();
        s.document.overlay.ftp = c.global_ftp;
        const auto id = add_rider(s, "A", 5, 0, file_source("a.gpx"));
        // The reference stays good because no further track is added during this round of the
        // loop.
        auto& entry = s.document.track_manager.entries.back();
        if (c.own) {
            // Own settings are found through the entry's rider id, so the entry and the metadata
            // map must carry the same one. Rows without own settings leave the id alone.
            entry.rider_id = telemetry::RiderId::new_v4();
            s.document.rider_metadata[*entry.rider_id] = *c.own;
        }
        const auto t = handlers::athlete_thresholds(s.document, entry);
        EXPECT_EQ(t.ftp, c.ftp) << c.name;
        EXPECT_EQ(t.cp, c.cp) << c.name;
        EXPECT_EQ(t.w_prime, c.w_prime) << c.name;

        handlers::refresh_athlete_entries(s.document, s.derived_profiles);
        ASSERT_EQ(s.derived_profiles.athletes.size(), 1u) << c.name;
        const auto& profiles = *s.derived_profiles.athletes.at(id);
        // Unset and 0 count alike here: zones need an FTP above 0 and the W' balance a CP above 0.
        // The FTP 0 row therefore has thresholds but neither profile.
        EXPECT_EQ(profiles.zones != nullptr, c.ftp.value_or(0) > 0) << c.name;
        EXPECT_EQ(profiles.wbal != nullptr, c.cp.value_or(0) > 0) << c.name;
    }
}

// The two tracks come from different kinds of source, a file and a video, and both must get an
// entry. Clearing the tracks and refreshing again must also drop the old entries, not just add new
// ones.
TEST(AthleteEntries, OnePerTrackAfterEveryFullRefresh) {
    AppState s = editor_state();
    const auto a = add_rider(s, "A", 5, 0, file_source("a.gpx"));
    const auto b = add_rider(s, "B", 8, 0, video_source());
    handlers::refresh_all_derived_profiles(s);
    EXPECT_EQ(s.derived_profiles.athletes.size(), 2u);
    EXPECT_TRUE(s.derived_profiles.athletes.contains(a) && s.derived_profiles.athletes.contains(b));
    s.document.track_manager.clear();
    handlers::refresh_all_derived_profiles(s);
    EXPECT_TRUE(s.derived_profiles.athletes.empty());
}

// Anna rides from 0 s at 5 m/s, Ben from 20 s at 8 m/s; the layout starts empty.
TEST(KelvoParameterValues, EveryBuiltOverlayGetsItsValueTexts) {
    using ::kelvo::overlay_dsl::ParameterValue;
    // The builder is held outside AppState, so it stays in force until it is replaced; the end of
    // the test sets an empty one.
    kelvo::set_runtime_config_builder(
        [](const corvanta::compositor::overlay_records::ProjectKelvoOverlayConfig& o) -> kelvo::RuntimeConfigResult {
            // A failed build must add no values and must not stop the other overlay from getting
            // its own.
            if (o.id == "broken") return tl::unexpected(kelvo::OverlayDslValidationError{});
            kelvo::OverlayRuntimeConfig c;
            const auto param = [](std::string key, ParameterValue v) {
                kelvo::ResolvedParameter p;
                p.key = p.id = std::move(key);
                p.value = std::move(v);
                return p;
            };
            c.parameters = {
                param("glow", ParameterValue::number(0.25)), param("trail", ParameterValue::boolean(true)),
                param("tint", ParameterValue::text("#FF6B35")),
                param("offset", ParameterValue{ParameterValue::List{ParameterValue::integer(1), ParameterValue::number(2.5)}})};
            // Key and id now differ: the id is still "offset". The expected map below uses the
            // long key, so drafts must be filed under the key and not the id.
            c.parameters.back().key = "systems.sparks.parameters.offset";
            return c;
        });
    AppState s = editor_state();
    corvanta::compositor::overlay_records::ProjectKelvoOverlayConfig good, broken;
    good.id = "gauge";
    broken.id = "broken";
    s.document.kelvo_overlays.items = {good, broken};
    s.kelvo.parameter_drafts[kelvo::draft_key("gone", "glow")] = "9";  // an overlay since removed

    handlers::refresh_kelvo_parameter_values(s.kelvo, s.document);
    // Numbers appear without padding, booleans as words, text without quotes, and a list joined by
    // a comma and a space.
    const std::unordered_map<std::string, std::string> expected{
        {kelvo::draft_key("gauge", "glow"), "0.25"},
        {kelvo::draft_key("gauge", "trail"), "true"},
        {kelvo::draft_key("gauge", "tint"), "#FF6B35"},
        {kelvo::draft_key("gauge", "systems.sparks.parameters.offset"), "1, 2.5"},
    };
    // Comparing the whole map also proves that the draft of the removed overlay is gone and that
    // the broken one left nothing behind.
    EXPECT_EQ(s.kelvo.parameter_drafts, expected);
    kelvo::set_runtime_config_builder({});
    handlers::refresh_kelvo_parameter_values(s.kelvo, s.document);
    EXPECT_TRUE(s.kelvo.parameter_drafts.empty());  // nothing builds without the Kelvo library
}

TEST(SpeedSummary, TheSpeedGraphScalesWithTheRidesTopSpeed) {
    AppState s = editor_state();
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 100; ++i) {  // 0 to 19.8 m/s, one step a second
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.0001;
        p.longitude = 7.0;
        // Distance grows by a steady 10 m a second, so distance over time would give 10 m/s. The
        // 9.9 expected below can thus be told apart as the mean of the speed samples.
        p.distance_m = i * 10.0;
        p.speed_mps = 0.2 * i;
        points.push_back(p);
    }
    s.document.track_manager.add_track(
        TelemetryTrackEntry::create(telemetry::TelemetryTrack::from_points(std::move(points)), file_source("ramp.gpx")));
    handlers::refresh_speed_summary(s);
    const auto& series = s.overlay_canvas.speed_series;
    ASSERT_TRUE(series);
    EXPECT_NEAR(series->max_value, 19.8, 1e-9);
    ASSERT_TRUE(series->average_mps);
    EXPECT_NEAR(*series->average_mps, 9.9, 1e-9);

    // With no speed in the sample the marker reads the top speed times the curve's height.
    const cd::ElementStyleContext ctx;
    // The arguments hold plain pointers to the series and the context, so both must outlive the
    // draw call.
    cd::speed_graph::SpeedGraphArgs args;
    args.rect = {0, 0, 600, 200};
    args.series = series.get();
    args.progress = 1.0f;
    args.context = &ctx;
    cd::RecordingFrame f;
    cd::speed_graph::draw_speed_graph(f, args);
    // The curve's points are fractions of the top speed and 3.6 turns m/s into km/h. A height of 1
    // at the end would read 19.8 * 3.6 = 71.28, shown as 71.3.
    const double shown = series->max_value * cd::speed_graph::value_at(series->points, 1.0f) * 3.6;
    EXPECT_TRUE(has_text(f, fmt::format("{:.1f} km/h", shown))) << fmt::format("{:.1f}", shown);
    // 9.9 m/s * 3.6 is 35.64 km/h, cut to one decimal.
    EXPECT_TRUE(has_text(f, "Avg 35.6 km/h"));

    s.document.track_manager.clear();
    handlers::refresh_speed_summary(s);
    // With no track left the series must be null, or the graph would go on showing the ride that
    // was removed.
    EXPECT_FALSE(s.overlay_canvas.speed_series);
}

// Refreshes the rows three times: for a new track, after a change of offset alone, and after the
// track itself is replaced. The summary must survive the second and be made anew for the third.
TEST(TimelineRows, ASummaryIsKeptOnlyForTheSameTrackCopy) {
    AppState s = editor_state();
    s.document.track_manager.add_track(TelemetryTrackEntry::create(steady_ride(5), file_source("a.gpx")));
    handlers::refresh_timeline_rows(s);
    // This refers to the canvas's own list, so it shows the result of each later refresh without
    // being fetched again.
    const auto& rows = s.editor.timeline_canvas.telemetry_tracks;
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0].summary);
    EXPECT_TRUE(rows[0].summary->has_power);

    s.document.track_manager.entries[0].offset_seconds = 4;  // same points, a new copy for the rows
    handlers::refresh_timeline_rows(s);
    ASSERT_TRUE(rows[0].summary);
    EXPECT_TRUE(rows[0].summary->has_power);
    EXPECT_EQ(rows[0].offset, 4);

    // The replacement differs in two ways, no power and 99 points instead of 100, so a summary
    // left over from the old track would fail both checks below.
    auto without_power = steady_ride(5);
    for (auto& p : without_power.points.mut()) p.power_w.reset();
    without_power.points.mut().pop_back();
    s.document.track_manager.entries[0].track = std::move(without_power);
    handlers::refresh_timeline_rows(s);
    ASSERT_TRUE(rows[0].summary);
    EXPECT_FALSE(rows[0].summary->has_power);
    EXPECT_EQ(rows[0].summary->point_count, 99u);
}

// A 1 km ride at 10 m/s, the playhead at 500 m: a new section window is sampled there at once.
TEST(SectionWindow, TheStatsAtThePlayheadTakeTheNewWindow) {
    AppState s = editor_state();
    add_rider(s, "A", 10, 0, file_source("a.gpx"));
    handlers::refresh_all_derived_profiles(s);
    // Setting the playhead does not by itself sample anything here, so the canvas is refreshed at
    // that time explicitly. At 10 m/s, 50 s is 500 m.
    s.playhead_time = 50;
    handlers::refresh_overlay_canvas_at(s, s.playhead_time);
    struct Case {
        std::uint8_t choice;
        // Windows are counted from the start of the ride. 500 / 160.9344 is 3.1, so the playhead
        // is in the window from 482.8 to 643.7 m. With 100 m windows it stands exactly on an edge
        // and belongs to the window that begins there, 500 to 600 m.
        double start_m, end_m;
    } cases[] = {{2, 3 * 160.9344, 4 * 160.9344}, {1, 500, 600}};
    for (const auto& c : cases) {
        // No refresh follows the message, so handling it must itself sample the stats again at the
        // playhead.
        update_dispatch(s, StyleMessage::SetSectionWindow{c.choice});
        const auto& stats = s.overlay_canvas.section_stats;
        // The choice is cast to int because a std::uint8_t would be printed as a character.
        ASSERT_TRUE(stats) << int(c.choice);
        EXPECT_EQ(stats->section_unit, c.choice);
        EXPECT_NEAR(stats->section_start_m, c.start_m, 1e-6) << int(c.choice);
        EXPECT_NEAR(stats->section_end_m, c.end_m, 1e-6) << int(c.choice);
    }
}

}  // namespace
}  // namespace corvanta::app
