// What the editor derives for compared riders and Kelvo overlays, and the speed graph's top speed:
// rebuilt from the tracks and settings, and read by the canvas's widgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include <fmt/format.h>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/refresh.h"
#include "app/handlers/telemetry_import.h"
#include "app/handlers/track_fingerprint.h"
#include "app/handlers/undo.h"
#include "app/project_io/handler_calls.h"
#include "app/views/inspector/kelvo/runtime_config.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/graphs/speed_graph.h"
#include "editor_fixtures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using telemetry::ProjectTelemetryTrackSource;
using telemetry::TelemetryTrackEntry;
namespace cd = compositor::drawing;

std::vector<std::string> texts(const cd::RecordingFrame& f) {
    std::vector<std::string> out;
    for (const auto& op : f.ops_of<cd::TextOp>()) out.push_back(op.run.content);
    return out;
}

bool has_text(const cd::RecordingFrame& f, const std::string& t) {
    const auto all = texts(f);
    return std::find(all.begin(), all.end(), t) != all.end();
}

// A 100 s ride at a steady speed, climbing 1 m per second, with power.
telemetry::TelemetryTrack steady_ride(double speed_mps) {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 100; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.0001;
        p.longitude = 7.0 + speed_mps * i * 0.00001;
        p.elevation_m = 400.0 + i;
        p.distance_m = speed_mps * i;
        p.speed_mps = speed_mps;
        p.power_w = 200;
        points.push_back(p);
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

ProjectTelemetryTrackSource file_source(const std::string& name) {
    ProjectTelemetryTrackSource s;
    s.kind = ProjectTelemetryTrackSource::File{name, "gpx"};
    return s;
}

ProjectTelemetryTrackSource video_source() {
    ProjectTelemetryTrackSource s;
    s.kind = ProjectTelemetryTrackSource::EmbeddedVideo{};
    return s;
}

telemetry::TelemetryTrackId add_rider(AppState& s, const std::string& name, double speed, double offset,
                                      ProjectTelemetryTrackSource source) {
    auto e = TelemetryTrackEntry::create(steady_ride(speed), std::move(source));
    e.name = name;
    e.offset_seconds = offset;
    return s.track_manager.add_track(std::move(e));
}

void add_element(AppState& s, OverlayType kind) { s.overlay_canvas.layout_mut().elements.push_back(OverlayElement::create(kind)); }

TEST(AthleteEntries, ThresholdsComeFromTheRiderElseTheGlobalSettings) {
    struct Case {
        const char* name;
        std::optional<std::uint16_t> global_ftp;
        std::optional<corvanta::project::RiderMetadata> own;
        std::optional<std::uint16_t> ftp, cp;
        std::optional<std::uint32_t> w_prime;
    };
    const Case cases[] = {
        {"global FTP fills CP and W'", 250, std::nullopt, 250, 240, 20000},
        {"no FTP leaves both unset", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"own settings win", 250, corvanta::project::RiderMetadata{300, 280, 15000, {}, {}}, 300, 280, 15000},
        {"own FTP, derived CP", 250, corvanta::project::RiderMetadata{301, {}, {}, {}, {}}, 301, 289, 20000},
        {"FTP 0 still counts as set", 0, std::nullopt, 0, 0, 20000},
    };
    for (const auto& c : cases) {
        AppState s = editor_state();
        s.overlay_canvas.ftp = c.global_ftp;
        const auto id = add_rider(s, "A", 5, 0, file_source("a.gpx"));
        auto& entry = s.track_manager.entries.back();
        if (c.own) {
            entry.rider_id = telemetry::RiderId::new_v4();
            s.rider_metadata[*entry.rider_id] = *c.own;
        }
        const auto t = handlers::athlete_thresholds(s, entry);
        EXPECT_EQ(t.ftp, c.ftp) << c.name;
        EXPECT_EQ(t.cp, c.cp) << c.name;
        EXPECT_EQ(t.w_prime, c.w_prime) << c.name;

        handlers::refresh_athlete_entries(s);
        ASSERT_EQ(s.derived_profiles.athletes.size(), 1u) << c.name;
        const auto& profiles = *s.derived_profiles.athletes.at(id);
        EXPECT_EQ(profiles.zones.has_value(), c.ftp.value_or(0) > 0) << c.name;
        EXPECT_EQ(profiles.wbal.has_value(), c.cp.value_or(0) > 0) << c.name;
    }
}

TEST(AthleteEntries, OnePerTrackAfterEveryFullRefresh) {
    AppState s = editor_state();
    const auto a = add_rider(s, "A", 5, 0, file_source("a.gpx"));
    const auto b = add_rider(s, "B", 8, 0, video_source());
    handlers::refresh_all_derived_profiles(s);
    EXPECT_EQ(s.derived_profiles.athletes.size(), 2u);
    EXPECT_TRUE(s.derived_profiles.athletes.contains(a) && s.derived_profiles.athletes.contains(b));
    s.track_manager.clear();
    handlers::refresh_all_derived_profiles(s);
    EXPECT_TRUE(s.derived_profiles.athletes.empty());
}

// Anna rides from 0 s at 5 m/s, Ben from 20 s at 8 m/s; the layout starts empty.
struct TwoRiders {
    AppState s = editor_state();
    telemetry::TelemetryTrackId a, b;
    TwoRiders() {
        s.overlay_canvas.layout_mut().elements.clear();
        a = add_rider(s, "Anna", 5, 0, file_source("anna.gpx"));
        b = add_rider(s, "Ben", 8, 20, file_source("ben.gpx"));
    }
    void refresh_at(double t) { handlers::refresh_overlay_canvas_at(s, t); }
};

TEST(RiderSamples, MultiRiderWidgetsGetEveryRiderAtItsOwnTime) {
    TwoRiders r;
    add_element(r.s, OverlayType::SprintCallout);
    add_element(r.s, OverlayType::ClimbProfile);
    r.refresh_at(50);
    const auto& c = r.s.overlay_canvas;
    ASSERT_EQ(c.rider_samples.size(), 2u);
    EXPECT_DOUBLE_EQ(*c.rider_samples.at(r.a).distance_m, 5 * 50.0);
    EXPECT_DOUBLE_EQ(*c.rider_samples.at(r.b).distance_m, 8 * 30.0);  // 30 s into Ben's ride
    ASSERT_EQ(c.athlete_rows.size(), 2u);
    EXPECT_EQ(c.athlete_rows[0].name, "Anna");
    EXPECT_EQ(c.athlete_rows[1].track_id, r.b);
    EXPECT_EQ(c.rider_routes.size(), 2u);
    EXPECT_GE(c.climb_profile_points.size(), 2u);

    // The widget draws from what the refresh handed over: Ben is the faster rider.
    cd::RecordingFrame f;
    c.render_sprint_callout(f, {0, 0, 600, 300}, 1.0f);
    EXPECT_TRUE(has_text(f, "TOP SPEED"));
    EXPECT_TRUE(has_text(f, "Ben"));

    // Before Ben's ride starts only Anna has a sample, so only she is a row.
    r.refresh_at(5);
    EXPECT_EQ(r.s.overlay_canvas.rider_samples.size(), 1u);
    EXPECT_EQ(r.s.overlay_canvas.athlete_rows.size(), 1u);
}

TEST(RiderSamples, WithoutMultiRiderModeOnlyBoundRidersAreSampled) {
    struct Case {
        const char* name;
        std::function<void(TwoRiders&)> setup;
    };
    const Case cases[] = {
        {"no multi-rider widget", [](TwoRiders&) {}},
        {"second rider from a video",
         [](TwoRiders& t) {
             add_element(t.s, OverlayType::RiderBoard);
             t.s.track_manager.entries[1].source = video_source();
         }},
        {"second rider switched off",
         [](TwoRiders& t) {
             add_element(t.s, OverlayType::RiderBoard);
             t.s.track_manager.entries[1].enabled = false;
         }},
    };
    for (const auto& c : cases) {
        TwoRiders t;
        c.setup(t);
        OverlayElement bound = OverlayElement::create(OverlayType::SpeedGauge);
        bound.style.telemetry_track_id = t.b;
        t.s.overlay_canvas.layout_mut().elements.push_back(bound);
        t.refresh_at(50);
        const auto& cv = t.s.overlay_canvas;
        ASSERT_EQ(cv.rider_samples.size(), 1u) << c.name;
        EXPECT_TRUE(cv.rider_samples.contains(t.b)) << c.name;
        EXPECT_TRUE(cv.athlete_rows.empty()) << c.name;
        EXPECT_TRUE(cv.rider_routes.empty()) << c.name;
    }
}

TEST(RiderSamples, LeavingMultiRiderModeDropsRowsRoutesAndSamples) {
    TwoRiders r;
    add_element(r.s, OverlayType::RiderBoard);
    add_element(r.s, OverlayType::ClimbProfile);
    r.refresh_at(50);
    ASSERT_EQ(r.s.overlay_canvas.athlete_rows.size(), 2u);
    r.s.overlay_canvas.layout_mut().elements.clear();
    r.refresh_at(50);
    const auto& c = r.s.overlay_canvas;
    EXPECT_TRUE(c.rider_samples.empty());
    EXPECT_TRUE(c.athlete_rows.empty());
    EXPECT_TRUE(c.rider_routes.empty());
    EXPECT_TRUE(c.climb_profile_points.empty());
}

// Playing refreshes the samples every tick: only a change may cost the next frame a full redraw.
TEST(RiderSamples, UnchangedSamplesKeepTheDrawingCaches) {
    TwoRiders r;
    add_element(r.s, OverlayType::RiderBoard);
    r.refresh_at(50);
    auto& caches = r.s.overlay_canvas.caches;
    const auto fill = [&] { caches.base_layer.store(compositor::overlay::CachedGeometry{}); };
    const double u = handlers::playback::telemetry::telemetry_time_at(r.s, 50);
    fill();
    handlers::refresh_overlay_rider_samples(r.s, u);
    EXPECT_TRUE(caches.base_layer.filled());
    handlers::refresh_overlay_rider_samples(r.s, u + 1);
    EXPECT_FALSE(caches.base_layer.filled());
}

TEST(KelvoParameterValues, EveryBuiltOverlayGetsItsValueTexts) {
    using ::kelvo::overlay_dsl::ParameterValue;
    kelvo::set_runtime_config_builder([](const corvanta::project::overlay::ProjectKelvoOverlayConfig& o) -> kelvo::RuntimeConfigResult {
        if (o.id == "broken") return tl::unexpected(kelvo::OverlayDslValidationError{});
        kelvo::OverlayRuntimeConfig c;
        const auto param = [](std::string key, ParameterValue v) {
            kelvo::ResolvedParameter p;
            p.key = p.id = std::move(key);
            p.value = std::move(v);
            return p;
        };
        c.parameters = {param("glow", ParameterValue::number(0.25)), param("trail", ParameterValue::boolean(true)),
                        param("tint", ParameterValue::text("#FF6B35")),
                        param("offset", ParameterValue{ParameterValue::List{ParameterValue::integer(1),
                                                                             ParameterValue::number(2.5)}})};
        c.parameters.back().key = "systems.sparks.parameters.offset";
        return c;
    });
    AppState s = editor_state();
    corvanta::project::overlay::ProjectKelvoOverlayConfig good, broken;
    good.id = "gauge";
    broken.id = "broken";
    s.kelvo_overlays.items = {good, broken};
    s.kelvo_parameter_drafts[kelvo::draft_key("gone", "glow")] = "9";  // an overlay since removed

    handlers::refresh_kelvo_parameter_values(s);
    const std::unordered_map<std::string, std::string> expected{
        {kelvo::draft_key("gauge", "glow"), "0.25"},
        {kelvo::draft_key("gauge", "trail"), "true"},
        {kelvo::draft_key("gauge", "tint"), "#FF6B35"},
        {kelvo::draft_key("gauge", "systems.sparks.parameters.offset"), "1, 2.5"},
    };
    EXPECT_EQ(s.kelvo_parameter_drafts, expected);
    kelvo::set_runtime_config_builder({});
    handlers::refresh_kelvo_parameter_values(s);
    EXPECT_TRUE(s.kelvo_parameter_drafts.empty());  // nothing builds without the Kelvo library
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
        p.distance_m = i * 10.0;
        p.speed_mps = 0.2 * i;
        points.push_back(p);
    }
    s.track_manager.add_track(TelemetryTrackEntry::create(telemetry::TelemetryTrack::from_points(std::move(points)),
                                                          file_source("ramp.gpx")));
    handlers::refresh_speed_summary(s);
    const auto& series = s.overlay_canvas.speed_series;
    ASSERT_TRUE(series);
    EXPECT_NEAR(series->max_value, 19.8, 1e-9);
    ASSERT_TRUE(series->average_mps);
    EXPECT_NEAR(*series->average_mps, 9.9, 1e-9);

    // With no speed in the sample the marker reads the top speed times the curve's height.
    const cd::ElementStyleContext ctx;
    cd::speed_graph::SpeedGraphArgs args;
    args.rect = {0, 0, 600, 200};
    args.series = series.get();
    args.progress = 1.0f;
    args.context = &ctx;
    cd::RecordingFrame f;
    cd::speed_graph::draw_speed_graph(f, args);
    const double shown = series->max_value * cd::speed_graph::value_at(series->points, 1.0f) * 3.6;
    EXPECT_TRUE(has_text(f, fmt::format("{:.1f} km/h", shown))) << fmt::format("{:.1f}", shown);
    EXPECT_TRUE(has_text(f, "Avg 35.6 km/h"));

    s.track_manager.clear();
    handlers::refresh_speed_summary(s);
    EXPECT_FALSE(s.overlay_canvas.speed_series);
}

namespace kept {

// A ride with every kind of channel a profile reads, and a drone and motorsport block.
telemetry::TelemetryTrack full_ride() {
    auto t = steady_ride(6);
    for (std::size_t i = 0; i < t.points.size(); ++i) {
        auto& p = t.points[i];
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + i % 30);
        p.cadence_rpm = 85;
        p.motorsport = telemetry::MotorsportTelemetry{};
        p.motorsport->lean_angle = 10.0 + static_cast<double>(i % 7);
        p.drone = telemetry::DroneTelemetry{};
        p.drone->gimbal_yaw = 1.0;
    }
    t.sport = telemetry::SportType::Cycling;
    t.lap_timing = telemetry::LapTiming{};
    t.lap_timing->gates.push_back({"start", 46.0, 7.0, 46.001, 7.0});
    return t;
}

TEST(TrackFingerprint, AnyOneValueChangesThePrint) {
    using P = telemetry::TelemetryPoint;
    struct Case {
        const char* name;
        std::function<void(telemetry::TelemetryTrack&)> edit;
    };
    const auto point = [](std::function<void(P&)> f) {
        return [f](telemetry::TelemetryTrack& t) { f(t.points[50]); };
    };
    const Case cases[] = {
        {"power of one point", point([](P& p) { p.power_w = 201; })},
        {"timestamp by a nanosecond", point([](P& p) { *p.timestamp += std::chrono::nanoseconds(1); })},
        {"last bit of a latitude", point([](P& p) { p.latitude = std::nextafter(*p.latitude, 90.0); })},
        {"a channel dropped", point([](P& p) { p.speed_mps.reset(); })},
        {"value moved to another channel", point([](P& p) {
             p.speed_mps.reset();
             p.heading_deg = 6.0;
         })},
        {"heart rate", point([](P& p) { p.heart_rate_bpm = 1; })},
        {"temperature added", point([](P& p) { p.temperature_c = -3; })},
        {"gradient", point([](P& p) { p.gradient_pct = 4.5; })},
        {"lean angle", point([](P& p) { p.motorsport->lean_angle = -10.0; })},
        {"gimbal yaw", point([](P& p) { p.drone->gimbal_yaw = 2.0; })},
        {"drone block dropped", point([](P& p) { p.drone.reset(); })},
        {"point order", [](telemetry::TelemetryTrack& t) { std::swap(t.points[10], t.points[11]); }},
        {"a point removed", [](telemetry::TelemetryTrack& t) { t.points.pop_back(); }},
        {"a gap", [](telemetry::TelemetryTrack& t) { t.gaps.push_back(40); }},
        {"sport", [](telemetry::TelemetryTrack& t) { t.sport = telemetry::SportType::Running; }},
        {"start time", [](telemetry::TelemetryTrack& t) { *t.start_time += std::chrono::milliseconds(1); }},
        {"total distance", [](telemetry::TelemetryTrack& t) { t.total_distance_m = 1.0; }},
        {"speed sensor", [](telemetry::TelemetryTrack& t) { t.has_speed_sensor = !t.has_speed_sensor; }},
        {"maximum heart rate", [](telemetry::TelemetryTrack& t) { t.max_heart_rate = 190; }},
        {"lap gate name", [](telemetry::TelemetryTrack& t) { t.lap_timing->gates[0].name = "Start"; }},
        {"track name", [](telemetry::TelemetryTrack& t) { t.name = "Morning ride"; }},
    };
    const auto base = full_ride();
    const auto print = handlers::track_fingerprint(base);
    EXPECT_EQ(handlers::track_fingerprint(base.clone()), print);
    for (const auto& c : cases) {
        auto t = base.clone();
        c.edit(t);
        EXPECT_NE(handlers::track_fingerprint(t), print) << c.name;
    }
}

// The pieces of the kept profiles a wrong reuse would show.
struct Readings {
    std::vector<std::tuple<std::int64_t, std::uint8_t, float>> zones;
    std::vector<std::tuple<std::int64_t, float, float>> stress;
    std::vector<std::tuple<std::int64_t, std::uint8_t, float>> athlete_zones;
    std::vector<std::uint16_t> power_line;
    std::optional<double> max_lean;
    bool operator==(const Readings&) const = default;
};

Readings readings(const AppState& s) {
    Readings r;
    const auto& d = s.derived_profiles;
    if (d.zones)
        for (const auto& z : d.zones->samples) r.zones.emplace_back(z.time_ms, z.current_zone, z.total_seconds);
    if (d.training[2])
        for (const auto& t : d.training[2]->samples) r.stress.emplace_back(t.time_ms, t.average_power, t.tss);
    if (!d.athletes.empty() && d.athletes.begin()->second->zones)
        for (const auto& z : d.athletes.begin()->second->zones->samples)
            r.athlete_zones.emplace_back(z.time_ms, z.current_zone, z.total_seconds);
    if (const auto& p = s.overlay_canvas.power_series)
        for (const auto& point : p->points) r.power_line.push_back(point.watts);
    r.max_lean = d.max_lean_angle;
    return r;
}

// Which profile objects a refresh left in place.
struct Kept {
    const void *pace, *splits, *grade, *zones, *wbal, *stress, *power, *speed, *athlete;
};

Kept kept_of(const AppState& s) {
    const auto& d = s.derived_profiles;
    return {d.pace.get(),     d.splits.get(),
            d.grade.get(),    d.zones.get(),
            d.wbal.get(),     d.training[2].get(),
            s.overlay_canvas.power_series.get(), s.overlay_canvas.speed_series.get(),
            d.athletes.empty() ? nullptr : d.athletes.begin()->second.get()};
}

// A state with one ride and thresholds, its profiles built.
AppState ride_state(const telemetry::TelemetryTrack& track) {
    AppState s = editor_state();
    s.overlay_canvas.ftp = 250;
    s.overlay_canvas.cp = 240;
    s.overlay_canvas.w_prime = 20000;
    s.track_manager.add_track(TelemetryTrackEntry::create(track, file_source("ride.gpx")));
    handlers::refresh_all_derived_profiles(s);
    return s;
}

TEST(KeptProfiles, ReusedOnlyWhileTheirInputsAreUnchanged) {
    enum class Expect { Reused, Rebuilt, ZonesOnly };
    struct Case {
        const char* name;
        std::function<void(AppState&)> edit;
        Expect expect;
    };
    const auto point = [](std::function<void(telemetry::TelemetryPoint&)> f) {
        return [f](AppState& s) { f(s.track_manager.entries[0].track.points[50]); };
    };
    const Case cases[] = {
        {"track offset", [](AppState& s) { s.track_manager.entries[0].offset_seconds = 12.5; }, Expect::Reused},
        {"export range start", [](AppState& s) { s.timeline_canvas.set_export_range(10, 60); }, Expect::Reused},
        {"nothing", [](AppState&) {}, Expect::Reused},
        {"one point's power", point([](auto& p) { p.power_w = 900; }), Expect::Rebuilt},
        {"one point's lean angle", point([](auto& p) { p.motorsport->lean_angle = 80.0; }), Expect::Rebuilt},
        {"one point's time", point([](auto& p) { *p.timestamp += std::chrono::milliseconds(1); }), Expect::Rebuilt},
        {"the track's sport", [](AppState& s) { s.track_manager.entries[0].track.sport = telemetry::SportType::Running; },
         Expect::Rebuilt},
        {"FTP", [](AppState& s) { s.overlay_canvas.ftp = 300; }, Expect::ZonesOnly},
    };
    for (const auto& c : cases) {
        AppState s = ride_state(full_ride());
        const Kept before = kept_of(s);
        ASSERT_TRUE(before.pace && before.zones && before.wbal && before.stress && before.power && before.athlete) << c.name;
        c.edit(s);
        handlers::refresh_all_derived_profiles(s);
        const Kept after = kept_of(s);
        const bool track_kept = c.expect != Expect::Rebuilt;
        EXPECT_EQ(after.pace == before.pace, track_kept) << c.name;
        EXPECT_EQ(after.splits == before.splits, track_kept) << c.name;
        EXPECT_EQ(after.grade == before.grade, track_kept) << c.name;
        EXPECT_EQ(after.speed == before.speed, track_kept) << c.name;
        EXPECT_EQ(after.wbal == before.wbal, track_kept) << c.name;
        const bool ftp_kept = c.expect == Expect::Reused;
        EXPECT_EQ(after.zones == before.zones, ftp_kept) << c.name;
        EXPECT_EQ(after.stress == before.stress, ftp_kept) << c.name;
        EXPECT_EQ(after.power == before.power, ftp_kept) << c.name;
        EXPECT_EQ(after.athlete == before.athlete, ftp_kept) << c.name;

        // Kept or rebuilt, the profiles read as those of a state built afresh from the same inputs.
        AppState fresh = editor_state();
        fresh.overlay_canvas.ftp = s.overlay_canvas.ftp;
        fresh.overlay_canvas.cp = s.overlay_canvas.cp;
        fresh.overlay_canvas.w_prime = s.overlay_canvas.w_prime;
        fresh.track_manager = s.track_manager;
        handlers::refresh_all_derived_profiles(fresh);
        EXPECT_EQ(readings(s), readings(fresh)) << c.name;
    }
}

TEST(KeptProfiles, UndoOfAnOffsetEditReusesThemAndOfAPointEditRestoresThem) {
    AppState s = ride_state(full_ride());
    const Kept original = kept_of(s);
    const Readings original_readings = readings(s);

    handlers::undo::push_undo_snapshot(s, "Move Clip");
    s.track_manager.entries[0].offset_seconds = 3.0;
    handlers::refresh_all_derived_profiles(s);
    handlers::undo::undo(s);
    EXPECT_EQ(s.track_manager.entries[0].offset_seconds, 0.0);
    EXPECT_EQ(kept_of(s).athlete, original.athlete);
    EXPECT_EQ(kept_of(s).zones, original.zones);

    // A power edit rebuilds; undoing it shows the first ride's values again.
    handlers::undo::push_undo_snapshot(s, "Edit Power");
    auto edited = s.track_manager.entries[0].track.clone();
    for (auto& p : edited.points) p.power_w = 400;
    s.track_manager.entries[0].track = std::move(edited);
    handlers::refresh_all_derived_profiles(s);
    EXPECT_NE(readings(s), original_readings);
    handlers::undo::undo(s);
    EXPECT_EQ(readings(s), original_readings);
}

}  // namespace kept

TEST(TimelineRows, ASummaryIsKeptOnlyForTheSameTrackCopy) {
    AppState s = editor_state();
    s.track_manager.add_track(TelemetryTrackEntry::create(steady_ride(5), file_source("a.gpx")));
    handlers::refresh_timeline_rows(s);
    const auto& rows = s.timeline_canvas.telemetry_tracks;
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0].summary);
    EXPECT_TRUE(rows[0].summary->has_power);

    s.track_manager.entries[0].offset_seconds = 4;  // same points, a new copy for the rows
    handlers::refresh_timeline_rows(s);
    ASSERT_TRUE(rows[0].summary);
    EXPECT_TRUE(rows[0].summary->has_power);
    EXPECT_EQ(rows[0].offset, 4);

    auto without_power = steady_ride(5);
    for (auto& p : without_power.points) p.power_w.reset();
    without_power.points.pop_back();
    s.track_manager.entries[0].track = std::move(without_power);
    handlers::refresh_timeline_rows(s);
    ASSERT_TRUE(rows[0].summary);
    EXPECT_FALSE(rows[0].summary->has_power);
    EXPECT_EQ(rows[0].summary->point_count, 99u);
}

}  // namespace
}  // namespace corvanta::app
