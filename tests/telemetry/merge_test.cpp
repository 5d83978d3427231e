#include "telemetry/merge.h"

#include <gtest/gtest.h>

#include "telemetry/fixtures.h"

namespace corvanta::telemetry::track::merge {
namespace {

using testing::at_ms;
using testing::at_s;
using testing::fix;
using testing::timed;

constexpr double metre_lat = 1.0 / 111194.92664455873;  // one metre of latitude in degrees

std::vector<UtcTime> times_of(const std::vector<TelemetryPoint>& pts) {
    std::vector<UtcTime> out;
    for (const auto& p : pts) out.push_back(*p.timestamp);
    return out;
}

TEST(MergeTracks, EmptyInputGivesAnEmptyUnnamedTrack) {
    const auto t = merge_tracks({});
    EXPECT_TRUE(t.points.empty());
    EXPECT_FALSE(t.name.has_value());
    EXPECT_FALSE(merge_tracks_with_offsets({}, 0).name.has_value());
}

TEST(MergeTracks, DistanceIsNotInventedAcrossADropout) {
    std::vector<TelemetryPoint> pts;
    for (int i = 0; i <= 10; ++i) {  // 1000 m north in 10 s
        auto p = fix(i, i * 100 * metre_lat, 0);
        p.elevation_m = 100;
        pts.push_back(p);
    }
    for (int i = 0; i <= 5; ++i) {  // 10 s later, 3 km further: 500 m more
        auto p = fix(20 + i * 3, (4000 + i * 100) * metre_lat, 0);
        p.elevation_m = 200;
        pts.push_back(p);
    }
    auto input = TelemetryTrack::from_points(pts);
    input.sport = SportType::Running;
    const auto t = merge_tracks({&input});

    EXPECT_EQ(t.name, "Merged ride");
    EXPECT_EQ(t.sport, SportType::Running);
    EXPECT_FALSE(t.source_name.has_value());
    EXPECT_EQ(t.gaps, std::vector<std::size_t>{11});
    EXPECT_NEAR(*t.points[10].distance_m, 1000, 1e-6);
    EXPECT_NEAR(*t.points[11].distance_m, 1000, 1e-6);
    EXPECT_NEAR(*t.points.back().distance_m, 1500, 1e-6);
    EXPECT_NEAR(*t.total_distance_m, 1500, 1e-6);
    EXPECT_NEAR(*t.points.back().distance_home_m, 4500, 1e-6);
    // Settling: altitude dropped up to and including 10 s after the segment start.
    EXPECT_FALSE(t.points[11].elevation_m.has_value());
    EXPECT_FALSE(t.points[14].elevation_m.has_value());  // 29 s, 9 s after the start
    EXPECT_EQ(t.points[15].elevation_m, 200.0);          // 32 s
    EXPECT_EQ(t.points[10].elevation_m, 100.0);
    // The motion pass does not integrate across the gap either.
    EXPECT_EQ(t.points[11].motion_distance_m, t.points[10].motion_distance_m);
}

TEST(MergeTracks, SettlingKeepsAltitudeFromJustAfterTenSeconds) {
    std::vector<TelemetryPoint> pts{fix(0, 0, 0), fix(6, 0, 0)};
    for (const std::int64_t ms : {6000 + 10000, 6000 + 10001}) {
        TelemetryPoint p;
        p.timestamp = at_ms(ms);
        p.elevation_m = 50;
        pts.push_back(p);
    }
    pts[1].elevation_m = 40;
    const auto input = TelemetryTrack::from_points(pts);
    const auto t = merge_tracks({&input});
    ASSERT_EQ(t.gaps, std::vector<std::size_t>{1});
    EXPECT_FALSE(t.points[1].elevation_m.has_value());
    EXPECT_FALSE(t.points[2].elevation_m.has_value());
    EXPECT_EQ(t.points[3].elevation_m, 50.0);
}

TEST(MergeTracksWithOffsets, ShiftsEachInputByItsOffset) {
    const auto a = TelemetryTrack::from_points({fix(0, 0, 0), fix(1, 0, 0.00001)});
    auto hr = timed(30);
    hr.heart_rate_bpm = 120;
    auto hr2 = timed(31);
    hr2.heart_rate_bpm = 130;
    const auto b = TelemetryTrack::from_points({hr, hr2});
    const auto t = merge_tracks_with_offsets({{&a, 0.0}, {&b, 12.5}}, 0.0);
    ASSERT_EQ(t.points.size(), 4U);
    EXPECT_EQ(t.points[3].timestamp, at_s(13.5));
    EXPECT_EQ(t.points[3].heart_rate_bpm, 130);
    EXPECT_EQ(t.start_time, at_s(0));

    // A reference offset shifts everything back by itself.
    const auto shifted = merge_tracks_with_offsets({{&a, 5.0}, {&b, 17.5}}, 5.0);
    EXPECT_EQ(times_of(shifted.points), times_of(t.points));
}

// Two recordings years apart placed on one timeline: their samples interleave, and the dropout
// and altitude rules measure time as the samples are placed, each recording's own gaps kept.
TEST(MergeTracksWithOffsets, RecordingsYearsApartKeepTheirElevationAndTheirOwnDropouts) {
    constexpr double kYears = 4 * 365 * 24 * 3600.0;
    std::vector<TelemetryPoint> early, late;
    for (int i = 0; i < 40; ++i) {
        if (i >= 20 && i < 27) continue;  // a dropout of the late recording: 7 s without a fix
        auto p = fix(kYears + i, 46.0, 7.0 + i * 0.0001);
        p.elevation_m = 100.0 + i;
        late.push_back(p);
    }
    for (int i = 0; i < 40; ++i) early.push_back(fix(i, 46.0, 7.00005 + i * 0.0001));  // no altitude
    const auto a = TelemetryTrack::from_points(std::move(late));
    const auto b = TelemetryTrack::from_points(std::move(early));
    const auto t = merge_tracks_with_offsets({{&a, 0.0}, {&b, 0.5}}, 0.0);  // half a second later
    ASSERT_EQ(t.points.size(), a.points.size() + b.points.size());
    // Only the late recording's dropout is a gap (the early one's fixes fill it, 1 s apart, so
    // none): the merged ride's elevation is the late recording's, less the first settling.
    EXPECT_TRUE(t.gaps.empty());
    const auto with_elevation =
        std::count_if(t.points.begin(), t.points.end(), [](const auto& p) { return p.elevation_m.has_value(); });
    EXPECT_EQ(static_cast<std::size_t>(with_elevation), a.points.size());

    // Alone, the late recording's dropout is a gap.
    const auto alone = merge_tracks_with_offsets({{&a, 0.0}}, 0.0);
    EXPECT_EQ(alone.gaps.size(), 1U);
}

// A track whose times are no dates (a device clock never set) must not date the merged ride.
TEST(MergeTracksWithOffsets, AStartTimeUnknownDatesTheMergeOnlyWhenNoInputIsDated) {
    const auto dated = TelemetryTrack::from_points({timed(1000), timed(1001)});
    auto undated = TelemetryTrack::from_points({timed(0), timed(1)});
    undated.start_time_unknown = true;
    struct Case {
        std::string name;
        std::vector<MergeInput> inputs;
        UtcTime start;
        bool unknown;
    };
    const Case cases[] = {
        {"dated input gives the dates", {{&undated, 0.0}, {&dated, 0.0}}, at_s(1000), false},
        {"only undated inputs", {{&undated, 0.0}}, at_s(0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = merge_tracks_with_offsets(c.inputs, 0.0);
        EXPECT_EQ(t.start_time, c.start);
        EXPECT_EQ(t.start_time_unknown, c.unknown);
    }
    EXPECT_TRUE(merge_tracks({&dated, &undated}).start_time_unknown);
    EXPECT_FALSE(merge_tracks({&dated}).start_time_unknown);
}

TEST(MergeTracksWithOffsets, WithoutStartTimesFallsBackToThePlainMerge) {
    TelemetryPoint p;
    p.heart_rate_bpm = 100;
    const auto untimed = TelemetryTrack::from_points({p});
    const auto t = merge_tracks_with_offsets({{&untimed, 10.0}}, 0.0);
    EXPECT_EQ(t.name, "Merged ride");
    EXPECT_TRUE(t.points.empty());  // untimed samples contribute nothing
}

TEST(MergeTracks, SamplesOfTheSameInstantAreCombinedChannelByChannel) {
    std::vector<TelemetryPoint> gps;
    std::vector<TelemetryPoint> strap;
    for (int i = 0; i < 5; ++i) {
        auto g = fix(i, i * 5 * metre_lat, 0);
        g.speed_mps = 5;
        g.heart_rate_bpm = 90;  // a watch's own value wins over the strap's
        if (i == 2) g.heart_rate_bpm.reset();
        if (i == 3) g.speed_mps.reset();
        gps.push_back(g);
        auto s = timed(i);
        s.heart_rate_bpm = static_cast<std::uint8_t>(150 + i);
        s.power_w = 200;
        s.speed_mps = 9;
        s.speed_span_s = 1.0f;  // worked out from its positions: the span goes with the speed
        s.motorsport = MotorsportTelemetry{};
        s.motorsport->lap_number = 1;
        strap.push_back(s);
    }
    const auto a = TelemetryTrack::from_points(gps);
    const auto b = TelemetryTrack::from_points(strap);
    const auto t = merge_tracks({&a, &b});
    ASSERT_EQ(t.points.size(), 5U);
    for (int i = 0; i < 5; ++i) {
        const auto& p = t.points[i];
        EXPECT_TRUE(p.is_fix()) << i;
        EXPECT_EQ(p.power_w, 200) << i;
        EXPECT_EQ(p.speed_mps, i == 3 ? 9.0 : 5.0) << i;
        EXPECT_EQ(p.speed_span_s, i == 3 ? std::optional<float>(1.0f) : std::nullopt) << i;
        EXPECT_EQ(p.heart_rate_bpm, i == 2 ? 152 : 90) << i;
        ASSERT_TRUE(p.motorsport.has_value());
        EXPECT_EQ(p.motorsport->lap_number, 1);
    }
}

// The merged order: by time, samples of one instant in input order (the first present value of
// each channel wins), untimed samples dropped, unordered inputs put in order; with offsets each
// input is moved onto the merged clock first, so shifted samples meet others' instants.
TEST(MergeTracks, OrderAndCombiningOfInstantsAcrossInputs) {
    struct Sample {
        std::optional<double> s;  // none: untimed
        std::optional<int> hr;
        std::optional<double> speed;
    };
    struct Case {
        const char* what;
        std::vector<std::vector<Sample>> inputs;  // kept as given, not reordered
        std::vector<double> offsets;              // empty: the plain merge
        std::vector<Sample> merged;
    };
    const Case cases[] = {
        {"ties keep input order, gaps filled from later inputs",
         {{{0, 100, {}}, {1, {}, 5}}, {{0, 150, 3}, {1, 120, 4}}},
         {},
         {{0, 100, 3}, {1, 120, 5}}},
        {"untimed samples are dropped", {{{{}, 90, 1}, {0, 100, {}}, {{}, 91, 2}}}, {}, {{0, 100, {}}}},
        {"unordered inputs are ordered",
         {{{2, 102, {}}, {0, 100, {}}}, {{1, 101, {}}}},
         {},
         {{0, 100, {}}, {1, 101, {}}, {2, 102, {}}}},
        {"one input's repeated instant combines too", {{{0, {}, 4}, {0, 110, 6}}}, {}, {{0, 110, 4}}},
        {"a later input at an earlier place only fills", {{{0, {}, 1}}, {{0, 130, 2}}, {{0, 140, 3}}}, {}, {{0, 130, 1}}},
        {"offsets move samples onto another input's instants",
         {{{0, 100, {}}, {1, {}, {}}, {2, 102, {}}}, {{0, 150, 7}, {1, 151, 8}}},
         {0.0, 1.0},
         {{0, 100, {}}, {1, 150, 7}, {2, 102, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TelemetryTrack> tracks;
        for (const auto& input : c.inputs) {
            TelemetryTrack t;
            for (const auto& smp : input) {
                TelemetryPoint p;
                if (smp.s) p.timestamp = at_s(*smp.s);
                if (smp.hr) p.heart_rate_bpm = static_cast<std::uint8_t>(*smp.hr);
                p.speed_mps = smp.speed;
                t.points.mut().push_back(p);
            }
            t.start_time = at_s(0);
            tracks.push_back(std::move(t));
        }
        TelemetryTrack merged;
        if (c.offsets.empty()) {
            std::vector<const TelemetryTrack*> in;
            for (const auto& t : tracks) in.push_back(&t);
            merged = merge_tracks(in);
        } else {
            std::vector<MergeInput> in;
            for (std::size_t i = 0; i < tracks.size(); ++i) in.push_back({&tracks[i], c.offsets[i]});
            merged = merge_tracks_with_offsets(in, 0.0);
        }
        ASSERT_EQ(merged.points.size(), c.merged.size());
        for (std::size_t i = 0; i < c.merged.size(); ++i) {
            const auto& got = merged.points[i];
            const auto& want = c.merged[i];
            EXPECT_EQ(got.timestamp, at_s(*want.s)) << i;
            EXPECT_EQ(got.heart_rate_bpm, want.hr ? std::optional<std::uint8_t>(*want.hr) : std::nullopt) << i;
            EXPECT_EQ(got.speed_mps, want.speed) << i;
        }
    }
}

TEST(MergeTracks, NearlySimultaneousFixesKeepTheOneNearestTheRoute) {
    auto start = fix(0, 0, 0);
    auto near = fix(1, 10 * metre_lat, 0);
    auto far = fix(1, 500 * metre_lat, 0);
    far.timestamp = *near.timestamp + std::chrono::microseconds{1600};  // 1 ms after truncation
    auto later = fix(1, 20 * metre_lat, 0);
    later.timestamp = *near.timestamp + std::chrono::milliseconds{2};  // starts a new group
    auto hr = timed(1);
    hr.timestamp = *near.timestamp + std::chrono::microseconds{500};
    hr.heart_rate_bpm = 140;
    const auto a = TelemetryTrack::from_points({start, far, later});
    const auto b = TelemetryTrack::from_points({near, hr});
    const auto t = merge_tracks({&a, &b});
    ASSERT_EQ(t.points.size(), 4U);
    EXPECT_EQ(t.points[1].latitude, near.latitude);
    EXPECT_EQ(t.points[2].heart_rate_bpm, 140);  // a fix-less sample 0.5 ms away stays
    EXPECT_EQ(t.points[3].latitude, later.latitude);
}

TEST(MergeSegments, StartsAfterLongOrFixlessGaps) {
    struct Case {
        const char* name;
        double next_fix_s;
        std::optional<double> fixless_s;
        bool starts;
    };
    for (const Case c : {Case{"6 s without fix", 6, std::nullopt, true}, Case{"4 s", 4, std::nullopt, false},
                         Case{"fix-less sample 1.5 s before", 4, 2.5, true}, Case{"fix-less sample 1 s before", 4, 3.0, false}}) {
        std::vector<TelemetryPoint> pts{timed(-1), fix(0, 0, 0)};
        if (c.fixless_s) pts.push_back(timed(*c.fixless_s));
        pts.push_back(fix(c.next_fix_s, 0, 0));
        const auto starts = find_segment_starts(pts, times_of(pts));
        EXPECT_EQ(starts, c.starts ? std::vector<std::size_t>{pts.size() - 1} : std::vector<std::size_t>{}) << c.name;
    }
}

TEST(MergeGlitches, ImpossibleJumpOfASlowSampleLosesItsPosition) {
    struct Case {
        std::optional<double> speed;
        bool glitch;
    };
    for (const Case c : {Case{0.5, true}, Case{5.0, false}, Case{std::nullopt, false}}) {
        std::vector<TelemetryPoint> pts{fix(0, 0, 0), fix(1, 200 * metre_lat, 0), fix(2, 1 * metre_lat, 0)};
        pts[1].speed_mps = c.speed;
        pts[1].heart_rate_bpm = 100;
        remove_glitches(pts, times_of(pts), {});
        EXPECT_EQ(pts[1].is_fix(), !c.glitch);
        EXPECT_EQ(pts[1].speed_mps.has_value(), !c.glitch && c.speed.has_value());
        EXPECT_EQ(pts[1].heart_rate_bpm, 100);  // other channels stay
    }
}

TEST(MergeGlitches, AltitudeSpikeIsDroppedAndTheNextFixComparedWithTheLastGood) {
    std::vector<TelemetryPoint> pts{fix(0, 0, 0), fix(1, 0, 0), fix(2, 0, 0), fix(3, 0, 0)};
    pts[0].elevation_m = 100;
    pts[1].elevation_m = 140;  // 40 m/s
    pts[2].elevation_m = 125;  // 12.5 m/s against 100: fine
    pts[3].elevation_m = 190;  // 65 m/s against 125
    pts[1].gradient_pct = 3;
    remove_glitches(pts, times_of(pts), {});
    EXPECT_FALSE(pts[1].elevation_m.has_value());
    EXPECT_FALSE(pts[1].gradient_pct.has_value());
    EXPECT_EQ(pts[2].elevation_m, 125.0);
    EXPECT_FALSE(pts[3].elevation_m.has_value());

    // A segment start clears the altitude reference: the first altitude after settling is accepted.
    std::vector<TelemetryPoint> seg{fix(0, 0, 0), fix(20, 0, 0), fix(31, 0, 0)};
    seg[0].elevation_m = 0;
    seg[1].elevation_m = 0;
    seg[2].elevation_m = 2000;  // 64 m/s against the first segment's altitude
    remove_glitches(seg, times_of(seg), {1});
    EXPECT_FALSE(seg[1].elevation_m.has_value());  // settling
    EXPECT_EQ(seg[2].elevation_m, 2000.0);
}

}  // namespace
}  // namespace corvanta::telemetry::track::merge

namespace corvanta::telemetry::track::merge {
namespace {

TEST(KeepSelectedPoints, KeepsListedPositionsInOrder) {
    const std::vector<int> five{10, 11, 12, 13, 14};
    struct Case {
        std::size_t first;
        std::vector<std::size_t> selection;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {0, {0, 2}, {10, 12}}, {0, {}, {}}, {0, {0, 1, 2, 3, 4}, {10, 11, 12, 13, 14}}, {3, {4, 7}, {11, 14}}, {0, {1, 9}, {11}},
    };
    for (const Case& c : cases) EXPECT_EQ(keep_selected_points(five, c.first, c.selection), c.kept) << c.first;
    // Points that carry a companion value keep it.
    std::vector<std::pair<int, std::uint64_t>> paired{{1, 7}, {2, 8}, {3, 9}};
    const std::vector<std::size_t> odd{0, 2};
    EXPECT_EQ(keep_selected_points(paired, 0, odd), (std::vector<std::pair<int, std::uint64_t>>{{1, 7}, {3, 9}}));
}

}  // namespace
}  // namespace corvanta::telemetry::track::merge
