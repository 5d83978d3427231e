/*
 * Exercises track entries and the manager that merges them into one sample. An entry maps timeline
 * time to its own track time through offset and drift. The manager takes a base sample from the
 * active track, or from another enabled one if that is empty, then fills missing channels from
 * further tracks, picks a speed source and derives drone speed components. Tests build entries
 * with entry(), then set offset, rider, enabled or sensor flags. Channel values often equal the
 * point's second, so a result shows which moment was sampled.
 */
#include "telemetry/track_manager.h"

#include <gtest/gtest.h>

#include "telemetry/fixtures.h"

namespace corvanta::telemetry {
namespace {

using testing::fix;
using testing::timed;

// The entry's name is the last part of this path: "/rides/morning.fit" gives "morning.fit". The
// kind stays "gpx" whatever the extension.
ProjectTelemetryTrackSource file_source(const std::string& path) {
    return ProjectTelemetryTrackSource{ProjectTelemetryTrackSource::File{path, "gpx"}};
}

// A 1 Hz track of `seconds` + 1 points; `fill` sets the channels of each point.
template <typename Fill>
TelemetryTrackEntry entry(int seconds, Fill fill, const std::string& name = "t.gpx") {
    // The channels are filled before from_points, so figures it derives, such as motion distance,
    // follow from them.
    std::vector<TelemetryPoint> pts;
    for (int i = 0; i <= seconds; ++i) {
        auto p = timed(i);
        fill(p, i);
        pts.push_back(p);
    }
    return TelemetryTrackEntry::create(TelemetryTrack::from_points(pts), file_source(name));
}

TEST(TrackEntry, CreateTakesNameCapabilitiesAndAFreshId) {
    const auto a = entry(
        2, [](auto& p, int i) { p.speed_mps = i; }, "/rides/morning.fit");
    const auto b = entry(2, [](auto&, int) {});
    EXPECT_EQ(a.name, "morning.fit");
    EXPECT_TRUE(a.capabilities.has_speed);
    EXPECT_FALSE(b.capabilities.has_speed);
    EXPECT_TRUE(a.enabled);
    EXPECT_EQ(a.offset_seconds, 0.0);
    EXPECT_NE(a.id, b.id);
    const std::string text = a.id.to_string();
    ASSERT_EQ(text.size(), 36U);
    EXPECT_EQ(text[14], '4');                                          // version 4
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos);  // variant 10
}

TEST(TrackEntry, TrackTimeWithDrift) {
    auto e = entry(1, [](auto&, int) {});
    e.offset_seconds = 10;
    // The drift grows from 0 at timeline 100 to 2 s at timeline 200 and stays there. Track time is
    // timeline + drift - offset, so 150 gives 150 + 1 - 10 = 141.
    e.drift_correction = TelemetryDriftCorrection{100, 200, 2};
    struct Case {
        double timeline;
        double track;
    };
    for (const Case c : {Case{50, 40}, Case{150, 141}, Case{250, 242}, Case{100, 90}, Case{200, 192}}) {
        EXPECT_DOUBLE_EQ(e.track_time(c.timeline), c.track) << c.timeline;
    }
    e.drift_correction = TelemetryDriftCorrection{200, 200, 2};  // empty ramp: no drift anywhere
    EXPECT_DOUBLE_EQ(e.track_time(250), 240);
    e.drift_correction = TelemetryDriftCorrection{200, 100, 2};
    EXPECT_DOUBLE_EQ(e.track_time(250), 240);
}

TEST(TrackEntry, CoversTimeWithHalfASecondOfSlack) {
    const auto e = entry(60, [](auto&, int) {});
    for (const double t : {-0.5, 0.0, 60.0, 60.5}) EXPECT_TRUE(e.covers_time(t)) << t;
    for (const double t : {-0.6, 60.6}) EXPECT_FALSE(e.covers_time(t)) << t;

    // A single point without a timestamp has no length but still counts as lying at second 0, with
    // the same slack after it. A track with no points does not even cover 0.
    auto single = TelemetryTrackEntry::create(TelemetryTrack::from_points({TelemetryPoint{}}), file_source("x"));
    EXPECT_TRUE(single.covers_time(0.5));
    EXPECT_FALSE(single.covers_time(0.6));
    auto empty = TelemetryTrackEntry::create(TelemetryTrack{}, file_source("x"));
    EXPECT_FALSE(empty.covers_time(0));
}

TEST(TrackManagerIds, FirstEntryIsActiveAndPrimaryAndUnknownIdsChangeNothing) {
    TrackManager m;
    const auto a = m.add_track(entry(1, [](auto&, int) {}));
    const auto b = m.add_track(entry(1, [](auto&, int) {}));
    EXPECT_EQ(m.active_track_id, a);
    EXPECT_EQ(m.primary_track_id, a);

    // The return value is the id that was active before the call. An unknown id is refused, so a
    // stays active and is also what the next call returns.
    EXPECT_EQ(m.set_active_track_id(TelemetryTrackId::new_v4()), a);
    EXPECT_EQ(m.active_track_id, a);
    EXPECT_EQ(m.set_active_track_id(b), a);
    EXPECT_EQ(m.active_track_id, b);

    // A stale stored id falls back to the first entry.
    m.active_track_id = TelemetryTrackId::new_v4();
    EXPECT_EQ(m.active_entry()->id, a);
    // The stored id matches no entry, so the previous active id is reported through the fallback
    // as a, not as the stale value.
    EXPECT_EQ(m.set_active_track_id(std::nullopt), a);

    m.clear();
    EXPECT_TRUE(m.entries.empty());
    EXPECT_FALSE(m.active_track_id || m.primary_track_id || m.speed_source_track_id);
    EXPECT_FALSE(m.merged_point_at(0).has_value());
}

TEST(TrackManagerMerged, SingleEntryGivesItsSampleUnchanged) {
    TrackManager m;
    // Heading, speed and yaw are all present, so the missing forward speed below comes from having
    // a single track and not from missing input.
    m.add_track(entry(10, [](auto& p, int) {
        p.heading_deg = 90;
        p.speed_mps = 5;
        p.drone = DroneTelemetry{};
        p.drone->aircraft_yaw = 90;
    }));
    const auto s = m.merged_point_at(3);
    ASSERT_TRUE(s.has_value());
    EXPECT_FALSE(s->drone->aircraft_forward_speed.has_value());  // no drone components with one track

    TrackManager none;
    none.add_track(TelemetryTrackEntry::create(TelemetryTrack{}, file_source("x")));
    EXPECT_FALSE(none.merged_point_at(3).has_value());
}

TEST(TrackManagerMerged, FillsMissingChannelsFromOtherEnabledTracksOfTheSameRider) {
    const RiderId rider = RiderId::new_v4();
    const RiderId other_rider = RiderId::new_v4();
    struct Case {
        const char* name;
        bool enabled;
        std::optional<RiderId> active_rider;
        std::optional<RiderId> filler_rider;
        std::optional<std::uint8_t> expected_hr;
    };
    // A filler is ruled out when disabled, or when both tracks name a rider and the two differ; a
    // filler without a rider still serves a track that has one.
    const Case cases[] = {
        {"enabled", true, std::nullopt, std::nullopt, 150},       {"disabled", false, std::nullopt, std::nullopt, std::nullopt},
        {"other rider", true, rider, other_rider, std::nullopt},  {"same rider", true, rider, rider, 150},
        {"filler without rider", true, rider, std::nullopt, 150},
    };
    for (const Case& c : cases) {
        TrackManager m;
        auto active = entry(10, [](auto& p, int i) {
            p.latitude = 45.0 + i * 1e-5;
            p.longitude = 7.0;
        });
        active.rider_id = c.active_rider;
        m.add_track(std::move(active));
        auto hr = entry(10, [](auto& p, int) {
            p.heart_rate_bpm = 150;
            p.latitude = 10;  // position never comes from a filler
            p.longitude = 10;
        });
        hr.enabled = c.enabled;
        hr.rider_id = c.filler_rider;
        m.add_track(std::move(hr));
        const auto s = m.merged_point_at(4);
        ASSERT_TRUE(s.has_value()) << c.name;
        EXPECT_EQ(s->heart_rate_bpm, c.expected_hr) << c.name;
        EXPECT_DOUBLE_EQ(*s->latitude, 45.0 + 4e-5) << c.name;
    }
}

TEST(TrackManagerMerged, SpeedAndMotionDistanceComeTogetherWithOffsetsAndDrift) {
    TrackManager m;
    m.add_track(entry(100, [](auto& p, int) { p.heart_rate_bpm = 120; }));
    auto speed = entry(100, [](auto& p, int i) {
        p.speed_mps = 8;
        p.motion_distance_m = 500;  // replaced by the motion pass below
        p.cadence_rpm = static_cast<std::uint8_t>(i);
    });
    // from_points has replaced the 500 m set above with its own figures, so the distances are
    // written again afterwards. Cadence holds the point's second, giving 500 + i: 550 m at second
    // 50.
    for (auto& p : speed.track.points.mut()) p.motion_distance_m = 500.0 + p.cadence_rpm.value_or(0);
    speed.offset_seconds = 5;
    speed.drift_correction = TelemetryDriftCorrection{0, 100, 10};
    m.add_track(std::move(speed));

    // Timeline 50: drift 5, track time 50 + 5 - 5 = 50.
    const auto s = m.merged_point_at(50);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->speed_mps, 8.0);
    EXPECT_EQ(s->motion_distance_m, 550.0);
    EXPECT_EQ(s->cadence_rpm, 50);
    EXPECT_EQ(s->heart_rate_bpm, 120);
    EXPECT_EQ(s->timestamp, testing::at_s(50));  // time from the base track
}

TEST(TrackManagerMerged, EmptyActiveTrackFallsBackToTheNextEnabledTrack) {
    TrackManager m;
    m.add_track(TelemetryTrackEntry::create(TelemetryTrack{}, file_source("empty")));
    auto gps = entry(10, [](auto& p, int) {
        p.latitude = 1;
        p.longitude = 2;
    });
    // Clearing the home distance at point 3 leaves a hole at the second queried below, which the
    // third track could fill with 999.
    gps.track.points.mut()[3].distance_home_m.reset();
    const auto gps_id = m.add_track(std::move(gps));
    m.add_track(entry(10, [](auto& p, int) {
        p.heart_rate_bpm = 140;
        p.distance_home_m = 999;
    }));
    const auto s = m.merged_point_at(3);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->latitude, 1.0);
    EXPECT_EQ(s->heart_rate_bpm, 140);
    EXPECT_FALSE(s->distance_home_m.has_value());  // only filled when the base is the active track

    // Filled when the active track gives the base sample.
    m.set_active_track_id(gps_id);
    EXPECT_EQ(m.merged_point_at(3)->distance_home_m, 999.0);
}

TEST(TrackManagerMerged, DroneComponentsFromFilledHeadingAndSpeed) {
    TrackManager m;
    // The first track gives the yaw, the second heading and speed, so the components can be
    // computed only after filling. Moving east at 4 m/s with the nose north is 4 * cos 90 = 0
    // forward and 4 * sin 90 = 4 sideways.
    m.add_track(entry(10, [](auto& p, int) {
        p.drone = DroneTelemetry{};
        p.drone->aircraft_yaw = 0;
    }));
    m.add_track(entry(10, [](auto& p, int) {
        p.heading_deg = 90;
        p.speed_mps = 4;
    }));
    const auto s = m.merged_point_at(2);
    ASSERT_TRUE(s->drone.has_value());
    EXPECT_NEAR(*s->drone->aircraft_forward_speed, 0, 1e-12);
    EXPECT_NEAR(*s->drone->aircraft_lateral_speed, 4, 1e-12);
}

TEST(TrackManagerSpeedSource, ChoiceAndFallbacks) {
    TrackManager m;
    const auto active = m.add_track(entry(10, [](auto& p, int) { p.speed_mps = 3; }));
    auto disabled = entry(10, [](auto& p, int) { p.speed_mps = 20; });
    disabled.enabled = false;
    const auto disabled_id = m.add_track(std::move(disabled));
    // The sensor flag makes this track the default when the chosen source cannot be used or none
    // is chosen.
    auto wheel = entry(10, [](auto& p, int) { p.speed_mps = 7; });
    wheel.track.has_speed_sensor = true;
    const auto wheel_id = m.add_track(std::move(wheel));

    m.speed_source_track_id = disabled_id;  // not eligible: disabled and not active
    EXPECT_EQ(m.resolved_speed_source_track_id(), wheel_id);
    EXPECT_EQ(m.merged_point_at(5)->speed_mps, 7.0);
    EXPECT_EQ(m.speed_source_candidates().size(), 2U);

    m.speed_source_track_id = active;
    EXPECT_EQ(m.resolved_speed_source_track_id(), active);
    EXPECT_EQ(m.merged_point_at(5)->speed_mps, 3.0);

    // No eligible wheel sensor: the active track, so no override happens.
    m.entries[2].enabled = false;
    m.speed_source_track_id.reset();
    EXPECT_EQ(m.resolved_speed_source_track_id(), active);
    EXPECT_EQ(m.merged_point_at(5)->speed_mps, 3.0);

    // A speed source belonging to another rider is not eligible.
    m.entries[2].enabled = true;
    // Entry 0 is the active track and entry 2 the wheel. Both are enabled but name different
    // riders, so the wheel is passed over and the active track remains the source.
    m.entries[0].rider_id = RiderId::new_v4();
    m.entries[2].rider_id = RiderId::new_v4();
    EXPECT_EQ(m.resolved_speed_source_track_id(), active);
}

TEST(TrackManagerMerged, ForTrackSamplesItAtItsOwnTime) {
    TrackManager m;
    m.add_track(entry(100, [](auto& p, int i) { p.power_w = static_cast<std::uint16_t>(i); }));
    const auto clip = m.add_track(entry(100, [](auto& p, int i) {
        p.heart_rate_bpm = static_cast<std::uint8_t>(i);
        p.latitude = 1;
        p.longitude = 1;
    }));
    // The clip is read at its own second 20 while the other track is read at timeline 60, and both
    // channels equal their second. The clip need not be the active track.
    const auto s = m.merged_point_for_track(clip, 20, 60);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->heart_rate_bpm, 20);
    EXPECT_EQ(s->power_w, 60);
    EXPECT_FALSE(m.merged_point_for_track(TelemetryTrackId::new_v4(), 0, 0).has_value());
}

TEST(TrackManagerSpeedOverrideTrack, RebuildsTheActiveTrackWithTheSourceSpeeds) {
    TrackManager m;
    auto active = entry(10, [](auto& p, int) { p.speed_mps = 1; });
    active.offset_seconds = 2;
    active.drift_correction = TelemetryDriftCorrection{0, 10, 1};
    active.track.name = "ride";
    m.add_track(std::move(active));
    auto wheel = entry(20, [](auto& p, int i) { p.speed_mps = i; });
    wheel.track.has_speed_sensor = true;
    m.add_track(std::move(wheel));

    // The result is a new track, since the speeds and the motion distances built on them change;
    // the name is carried over.
    const auto t = m.active_track_with_speed_override();
    ASSERT_TRUE(t.has_value());
    EXPECT_FALSE(t->is_borrowed());
    EXPECT_EQ(t->get().name, "ride");
    // Active point at track second 4 lies at timeline L with L + drift(L) - 2 = 4: L = 6 / 1.1.
    const double timeline = 6.0 / 1.1;
    // The wheel track has no offset and its speed equals its second, so the point should read
    // about 5.45 m/s.
    EXPECT_NEAR(*t->get().points[4].speed_mps, timeline, 1e-3);
    // At its own 1 m/s the track would cover 10 m in 10 s; a longer distance shows it was summed
    // again from the new speeds.
    EXPECT_GT(*t->get().points.back().motion_distance_m, 10.0);

    m.entries[1].enabled = false;  // no other source: the active track itself
    const auto own = m.active_track_with_speed_override();
    ASSERT_TRUE(own.has_value());
    // Without a replacement source no copy is made: the result refers to the track inside
    // m.entries and depends on that entry staying in place.
    EXPECT_TRUE(own->is_borrowed());
    EXPECT_EQ(&own->get(), &m.entries[0].track);
}

TEST(TrackManagerDurations, CombinedDurationAndTimeRange) {
    TrackManager m;
    m.add_track(entry(100, [](auto&, int) {}));
    auto b = entry(50, [](auto&, int) {});
    b.offset_seconds = 80;
    m.add_track(std::move(b));
    EXPECT_EQ(m.combined_duration_seconds(), 130.0);
    EXPECT_EQ(m.time_range(), (std::pair<double, double>{0, 130}));

    auto untimed = TelemetryTrackEntry::create(TelemetryTrack::from_points({TelemetryPoint{}}), file_source("x"));
    // The point sits at timeline -20, which stretches the combined duration to 130 + 20 = 150
    // although the time range ignores it.
    untimed.offset_seconds = -20;
    m.add_track(std::move(untimed));
    EXPECT_EQ(m.combined_duration_seconds(), 150.0);
    EXPECT_EQ(m.time_range(), (std::pair<double, double>{0, 130}));  // no duration: not counted

    m.entries[0].enabled = false;
    EXPECT_EQ(m.time_range(), (std::pair<double, double>{80, 130}));
    EXPECT_FALSE(TrackManager{}.combined_duration_seconds().has_value());
}

}  // namespace
}  // namespace corvanta::telemetry
