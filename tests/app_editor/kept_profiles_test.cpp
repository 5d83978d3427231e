// The derived profiles kept between refreshes: a track's fingerprint, and reuse only while a
// profile's inputs are unchanged (undo included).
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

#include "app/handlers/derived_profiles.h"
#include "app/handlers/refresh.h"
#include "app/handlers/undo.h"
#include "app/profiles/track_fingerprint.h"
#include "app/project_io/handler_calls.h"
#include "app/state/derived_profiles.h"
#include "editor_fixtures.h"
#include "refresher_rides.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace refresher_testing;
using telemetry::TelemetryTrackEntry;

namespace kept {

// A ride with every kind of channel a profile reads, and a drone and motorsport block.
telemetry::TelemetryTrack full_ride() {
    // The edits in the tests below dereference point 50's timestamp and latitude and the track's
    // start time without checking them, so this ride needs at least 51 points and must have those
    // values set.
    auto t = steady_ride(6);
    for (std::size_t i = 0; i < t.points.size(); ++i) {
        auto& p = t.points.mut()[i];
        // Heart rate cycles through 120 to 149 and lean angle through 10 to 16, so neighbouring
        // points differ even on a steady ride. Points 10 and 11 carry 130 and 131 bpm and 13 and
        // 14 degrees, which is what makes swapping them a real change.
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + i % 30);
        p.cadence_rpm = 85;
        // The blocks have to exist on the points, because later edits write through p.motorsport->
        // and p.drone-> directly.
        p.motorsport = telemetry::MotorsportTelemetry{};
        p.motorsport->lean_angle = 10.0 + static_cast<double>(i % 7);
        p.drone = telemetry::DroneTelemetry{};
        p.drone->gimbal_yaw = 1.0;
    }
    // Both tables of edits switch the sport to Running, so the base must be something else for
    // that to count as a change.
    t.sport = telemetry::SportType::Cycling;
    t.lap_timing = telemetry::LapTiming{};
    // One gate is enough, and it must be there: the gate name case writes to gates[0].
    t.lap_timing->gates.push_back({"start", 46.0, 7.0, 46.001, 7.0});
    return t;
}

// Each case makes one edit to its own clone of the same ride and expects a different print. A
// field the print left out would let a profile built from the old value be reused after that field
// changed.
TEST(TrackFingerprint, AnyOneValueChangesThePrint) {
    using P = telemetry::TelemetryPoint;
    struct Case {
        const char* name;
        std::function<void(telemetry::TelemetryTrack&)> edit;
    };
    // The returned function holds its own copy of f, since the parameter is gone by the time the
    // case runs.
    const auto point = [](std::function<void(P&)> f) { return [f](telemetry::TelemetryTrack& t) { f(t.points.mut()[50]); }; };
    const Case cases[] = {
        {"power of one point", point([](P& p) { p.power_w = 201; })},
        {"timestamp by a nanosecond", point([](P& p) { *p.timestamp += std::chrono::nanoseconds(1); })},
        {"last bit of a latitude", point([](P& p) { p.latitude = std::nextafter(*p.latitude, 90.0); })},
        {"a channel dropped", point([](P& p) { p.speed_mps.reset(); })},
        {"value moved to another channel", point([](P& p) {
             // A value disappears from one channel and a value appears in another, so the print
             // has to depend on which channel holds a value as well as on the value.
             p.speed_mps.reset();
             p.heading_deg = 6.0;
         })},
        {"heart rate", point([](P& p) { p.heart_rate_bpm = 1; })},
        {"temperature added", point([](P& p) { p.temperature_c = -3; })},
        {"gradient", point([](P& p) { p.gradient_pct = 4.5; })},
        {"lean angle", point([](P& p) { p.motorsport->lean_angle = -10.0; })},
        {"gimbal yaw", point([](P& p) { p.drone->gimbal_yaw = 2.0; })},
        {"drone block dropped", point([](P& p) { p.drone.reset(); })},
        {"point order", [](telemetry::TelemetryTrack& t) { std::swap(t.points.mut()[10], t.points.mut()[11]); }},
        {"a point removed", [](telemetry::TelemetryTrack& t) { t.points.mut().pop_back(); }},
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
    // An unedited clone must print the same, so the print follows the contents and not the object.
    // Without this check, a print that differed on each call would pass all the cases below.
    EXPECT_EQ(handlers::track_fingerprint(base.clone()), print);
    for (const auto& c : cases) {
        auto t = base.clone();
        c.edit(t);
        EXPECT_NE(handlers::track_fingerprint(t), print) << c.name;
    }
}

// The pieces of the kept profiles a wrong reuse would show.
struct Readings {
    // Values are copied out, so a reading taken before an edit can still be compared after the
    // profiles are replaced. The floats compare exactly: a rebuild from equal inputs has to give
    // identical numbers, not close ones.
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
    // A missing profile leaves its list empty instead of failing, so two states that both lack it
    // compare equal here.
    if (d.zones)
        for (const auto& z : d.zones->samples) r.zones.emplace_back(z.time_ms, z.current_zone, z.total_seconds);
    if (d.training[2])
        for (const auto& t : d.training[2]->samples)
            r.stress.emplace_back(t.time_ms, t.average_power, d.training[2]->reading(t).tss);
    // Only the first athlete is read, which covers everything in these tests because each state
    // holds a single ride.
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
    // These are bare addresses, compared for identity and never dereferenced; they keep no profile
    // alive.
    const void *pace, *splits, *grade, *zones, *wbal, *stress, *power, *speed, *athlete;
};

Kept kept_of(const AppState& s) {
    const auto& d = s.derived_profiles;
    return {d.pace.get(),
            d.splits.get(),
            d.grade.get(),
            d.zones.get(),
            d.wbal.get(),
            d.training[2].get(),
            s.overlay_canvas.power_series.get(),
            s.overlay_canvas.speed_series.get(),
            d.athletes.empty() ? nullptr : d.athletes.begin()->second.get()};
}

// A state with one ride and thresholds, its profiles built.
AppState ride_state(const telemetry::TelemetryTrack& track) {
    // The thresholds and the ride go in before the refresh, so the first profiles are already
    // built from them and a later refresh with nothing changed has no reason to rebuild.
    AppState s = editor_state();
    s.document.overlay.ftp = 250;
    s.document.overlay.cp = 240;
    s.document.overlay.w_prime = 20000;
    s.document.track_manager.add_track(TelemetryTrackEntry::create(track, file_source("ride.gpx")));
    handlers::refresh_all_derived_profiles(s);
    return s;
}

TEST(KeptProfiles, ReusedOnlyWhileTheirInputsAreUnchanged) {
    // ZonesOnly stands for more than the zones: the stress, the power line and the athlete's
    // bundle are rebuilt too, while pace, splits, grade, speed and wbal stay.
    enum class Expect { Reused, Rebuilt, ZonesOnly };
    struct Case {
        const char* name;
        std::function<void(AppState&)> edit;
        Expect expect;
    };
    const auto point = [](std::function<void(telemetry::TelemetryPoint&)> f) {
        // Edits the ride in place inside the state, so reuse has to be decided by the contents of
        // the track.
        return [f](AppState& s) { f(s.document.track_manager.entries[0].track.points.mut()[50]); };
    };
    const Case cases[] = {
        {"track offset", [](AppState& s) { s.document.track_manager.entries[0].offset_seconds = 12.5; }, Expect::Reused},
        {"export range start", [](AppState& s) { handlers::set_in_out(s, 10, 60); }, Expect::Reused},
        {"nothing", [](AppState&) {}, Expect::Reused},
        {"one point's power", point([](auto& p) { p.power_w = 900; }), Expect::Rebuilt},
        {"one point's lean angle", point([](auto& p) { p.motorsport->lean_angle = 80.0; }), Expect::Rebuilt},
        {"one point's time", point([](auto& p) { *p.timestamp += std::chrono::milliseconds(1); }), Expect::Rebuilt},
        {"the track's sport",
         [](AppState& s) { s.document.track_manager.entries[0].track.sport = telemetry::SportType::Running; }, Expect::Rebuilt},
        {"FTP", [](AppState& s) { s.document.overlay.ftp = 300; }, Expect::ZonesOnly},
    };
    for (const auto& c : cases) {
        AppState s = ride_state(full_ride());
        const Kept before = kept_of(s);
        // The profiles must exist first, as two null pointers would compare equal and look like
        // reuse.
        ASSERT_TRUE(before.pace && before.zones && before.wbal && before.stress && before.power && before.athlete) << c.name;
        c.edit(s);
        handlers::refresh_all_derived_profiles(s);
        const Kept after = kept_of(s);
        // Reused gives true for both flags, Rebuilt gives false for both, and ZonesOnly gives true
        // here and false for ftp_kept. Each check works both ways: a needless rebuild fails as
        // well as a stale reuse.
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
        // Only the thresholds and the tracks are carried over, not the export range, so the
        // readings must agree without it. With the lean angle edit, a stale profile would still
        // report a maximum of 16 where the fresh state reports 80.
        fresh.document.overlay.ftp = s.document.overlay.ftp;
        fresh.document.overlay.cp = s.document.overlay.cp;
        fresh.document.overlay.w_prime = s.document.overlay.w_prime;
        fresh.document.track_manager = s.document.track_manager;
        handlers::refresh_all_derived_profiles(fresh);
        EXPECT_EQ(readings(s), readings(fresh)) << c.name;
    }
}

TEST(KeptProfiles, UndoOfAnOffsetEditReusesThemAndOfAPointEditRestoresThem) {
    AppState s = ride_state(full_ride());
    const Kept original = kept_of(s);
    const Readings original_readings = readings(s);

    // The snapshot is taken before the edit, so undo returns to the offset of 0.0 the entry was
    // created with.
    handlers::undo::push_undo_snapshot(s, "Move Clip");
    s.document.track_manager.entries[0].offset_seconds = 3.0;
    handlers::refresh_all_derived_profiles(s);
    handlers::undo::undo(s);
    EXPECT_EQ(s.document.track_manager.entries[0].offset_seconds, 0.0);
    // No refresh is called after the undo, so the profiles have to be in place when undo returns,
    // and they must be the very objects built at the start.
    EXPECT_EQ(kept_of(s).athlete, original.athlete);
    EXPECT_EQ(kept_of(s).zones, original.zones);

    // A power edit rebuilds; undoing it shows the first ride's values again.
    handlers::undo::push_undo_snapshot(s, "Edit Power");
    // The edit goes into a clone that then replaces the whole track, instead of writing through
    // the points of the track the snapshot was taken from.
    auto edited = s.document.track_manager.entries[0].track.clone();
    for (auto& p : edited.points.mut()) p.power_w = 400;
    s.document.track_manager.entries[0].track = std::move(edited);
    handlers::refresh_all_derived_profiles(s);
    // Shows that the edit reached the profiles; otherwise the comparison after the undo would
    // prove nothing.
    EXPECT_NE(readings(s), original_readings);
    handlers::undo::undo(s);
    // Values are compared here, not addresses, so undo may either rebuild the profiles or bring
    // the old ones back.
    EXPECT_EQ(readings(s), original_readings);
}

// A long ride's profiles are held once: the compared athlete of the active track and the
// training-stress slots that ask the same share the editor's own; different settings build their own.
TEST(KeptProfiles, ProfilesOfTheSameInputsAreHeldOnce) {
    const auto stress_values = [](const telemetry::TrainingStressProfile& p) {
        std::vector<std::tuple<std::int64_t, float, float, float>> v;
        for (const auto& t : p.samples) v.emplace_back(t.time_ms, t.normalized_power(), t.average_power, p.reading(t).tss);
        return v;
    };
    for (const bool zeros : {false, true}) {
        SCOPED_TRACE(zeros ? "zeros counted" : "zeros left out");
        // Set up by hand instead of through ride_state, because the zeros setting has to be in
        // place before the first refresh.
        AppState s = editor_state();
        s.document.overlay.ftp = 250;
        s.document.overlay.cp = 240;
        s.document.overlay.w_prime = 20000;
        s.document.overlay.styles.average_power_include_zeros = zeros;
        s.document.track_manager.add_track(TelemetryTrackEntry::create(full_ride(), file_source("ride.gpx")));
        handlers::refresh_all_derived_profiles(s);
        const auto& d = s.derived_profiles;
        ASSERT_EQ(d.athletes.size(), 1u);
        const auto& a = *d.athletes.begin()->second;
        // These compare pointers, so equal contents in two separate objects would fail.
        EXPECT_EQ(a.pace, d.pace);
        EXPECT_EQ(a.splits, d.splits);
        EXPECT_EQ(a.grade, d.grade);
        EXPECT_EQ(a.elevation, d.elevation_summary);
        EXPECT_EQ(a.zones, d.zones);
        EXPECT_EQ(a.wbal, d.wbal);
        EXPECT_EQ(a.training_stress, d.training[0]);
        ASSERT_TRUE(d.training[0] && d.training[2] && d.training[4]);
        // The main series counts zeros in its average as the user set; the others fix both ways.
        EXPECT_EQ(d.training[0] == d.training[4], !zeros);
        EXPECT_NE(d.training[2], d.training[4]);
        // Sharing alone does not show that the shared profile is right, so its values are checked
        // against one built directly with the editor's FTP of 250.
        const auto built = telemetry::TrainingStressProfile::build(s.document.track_manager.entries[0].track,
                                                                   {true, 250.0f, zeros, false, std::nullopt});
        EXPECT_EQ(stress_values(*d.training[0]), stress_values(built));

        // A rider with an FTP of their own: the zones and stress are theirs, the rest is shared.
        auto& entry = s.document.track_manager.entries[0];
        entry.rider_id = telemetry::RiderId::new_v4();
        // The metadata is found through the entry's rider id, so both are set before the refresh.
        // Its 300 takes the place of the editor's 250 for this rider.
        s.document.rider_metadata[*entry.rider_id] = corvanta::project::RiderMetadata{300, {}, {}, {}, {}};
        handlers::refresh_all_derived_profiles(s);
        // Looked up again, since the refresh may have replaced the bundle that a refers to.
        const auto& own = *s.derived_profiles.athletes.begin()->second;
        EXPECT_EQ(own.pace, s.derived_profiles.pace);
        ASSERT_TRUE(own.zones && own.training_stress);
        EXPECT_NE(own.zones, s.derived_profiles.zones);
        EXPECT_NE(own.training_stress, s.derived_profiles.training[0]);
        EXPECT_EQ(stress_values(*own.training_stress), stress_values(telemetry::TrainingStressProfile::build(
                                                           entry.track, {true, 300.0f, zeros, false, std::nullopt})));
    }
}

}  // namespace kept

}  // namespace
}  // namespace corvanta::app
