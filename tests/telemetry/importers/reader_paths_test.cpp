// The readers' quick ways give what their general steps give: FIT records planned once per
// definition read as their decoded fields would, and points built in file order carry the
// motion, distance and grade the track's own passes compute.
#include <cstring>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <random>

#include "fit_encoder.h"
#include "telemetry/importers/fit_parser.h"
#include "telemetry/importers/fit_profile.h"
#include "telemetry/importers/gpx_parser.h"

namespace corvanta::telemetry {
namespace {

namespace bt = fit::base_type;
using test::FitEncoder;

constexpr std::uint32_t kT0 = 1'000'000'000;  // seconds since the FIT epoch

// Every record the way the decoder hands it out field by field.
std::vector<TelemetryPoint> records_field_by_field(const std::string& bytes) {
    std::vector<TelemetryPoint> out;
    (void)fit::decode(bytes, [&](const fit::Message& m) {
        if (m.name != "record") return;
        // A record that gives no point is left out here, so an index matches the parser's list
        // only if the parser drops the same records.
        if (auto p = fit_parser::point_from_record(m.fields)) out.push_back(*p);
    });
    return out;
}

// The same double to the bit (a float field may hold a NaN), or both absent.
std::optional<std::uint64_t> bits(const std::optional<double>& v) {
    // Absent stays absent, so a missing value never equals a present one, not even 0.0.
    if (!v) return std::nullopt;
    std::uint64_t b;
    // Comparing the doubles themselves would fail for two equal NaNs and would let 0.0 pass for
    // -0.0. Copying the eight bytes into an integer avoids both.
    std::memcpy(&b, &*v, 8);
    return b;
}

// Channels held as doubles are compared through bits(), the others directly. The index k is
// printed with each failure to name the record.
void expect_same_read_values(const TelemetryPoint& read, const TelemetryPoint& decoded, std::size_t k) {
    EXPECT_EQ(read.timestamp, decoded.timestamp) << k;
    EXPECT_EQ(bits(read.latitude), bits(decoded.latitude)) << k;
    EXPECT_EQ(bits(read.longitude), bits(decoded.longitude)) << k;
    EXPECT_EQ(bits(read.elevation_m), bits(decoded.elevation_m)) << k;
    EXPECT_EQ(bits(read.speed_mps), bits(decoded.speed_mps)) << k;
    EXPECT_EQ(bits(read.distance_m), bits(decoded.distance_m)) << k;
    EXPECT_EQ(read.heart_rate_bpm, decoded.heart_rate_bpm) << k;
    EXPECT_EQ(read.cadence_rpm, decoded.cadence_rpm) << k;
    EXPECT_EQ(read.power_w, decoded.power_w) << k;
    EXPECT_EQ(read.temperature_c, decoded.temperature_c) << k;
    // The grade is checked only where the record held one. Without it the parsed point may still
    // carry a derived grade, which a record decoded alone can't have.
    if (decoded.gradient_pct) {
        EXPECT_EQ(bits(read.gradient_pct), bits(decoded.gradient_pct)) << k;
    }
}

// Raw values for a field: ordinary ones, its base type's invalid marker, and the edges of its range.
// The 4-byte timestamp always holds `time`, so the track keeps the records in file order.
std::uint64_t raw_value(const FitEncoder::FieldDef& f, std::mt19937& rng, std::uint32_t time) {
    // A 253 field of another size falls through and gets random values like the others.
    if (f.number == 253 && f.size == 4) return time;
    // Shifting a 64-bit value by 64 is undefined, so eight bytes are handled apart. One byte gives
    // 0xFF, three bytes 0xFFFFFF.
    const std::uint64_t all = f.size >= 8 ? ~0ull : (1ull << (8 * f.size)) - 1;
    // Four of the six outcomes are the special values, and the other two go to the random default.
    // For a one-byte field, cases 0 to 2 give 255, 127 and 128, the last being -128 when read as
    // signed.
    switch (rng() % 6) {
        case 0: return all;             // unsigned invalid marker
        case 1: return all >> 1;        // signed invalid marker
        case 2: return (all >> 1) + 1;  // most negative
        case 3: return rng() % 300;     // small
        // Two 32-bit draws fill 64 bits, and the mask then trims them to the field's width.
        default: return (static_cast<std::uint64_t>(rng()) << 32 | rng()) & all;
    }
}

// Each case is encoded once and read twice, by the decoder with point_from_record and by
// parse_fit_bytes, and the two lists are compared point by point.
TEST(FitRecordPath, PlannedRecordsReadAsTheirDecodedFields) {
    struct Case {
        std::string name;
        std::vector<FitEncoder::FieldDef> fields;
        bool big_endian = false;
    };
    // Each triple is a field's number, its size in bytes and its base type. Every case holds a
    // 4-byte 253 field, since raw_value puts the steady time only there; in the last case a 2-byte
    // 253 with random content comes before it.
    const std::vector<Case> cases = {
        {"a bike computer's record",
         {{253, 4, bt::kUInt32},
          {0, 4, bt::kSInt32},
          {1, 4, bt::kSInt32},
          {78, 4, bt::kUInt32},
          {73, 4, bt::kUInt32},
          {5, 4, bt::kUInt32},
          {3, 1, bt::kUInt8},
          {4, 1, bt::kUInt8},
          {7, 2, bt::kUInt16},
          {13, 1, bt::kSInt8},
          {9, 2, bt::kSInt16}}},
        {"the same, big-endian",
         {{253, 4, bt::kUInt32},
          {0, 4, bt::kSInt32},
          {1, 4, bt::kSInt32},
          {78, 4, bt::kUInt32},
          {6, 2, bt::kUInt16},
          {3, 1, bt::kUInt8},
          {7, 2, bt::kUInt16},
          {13, 1, bt::kSInt8}},
         true},
        {"plain and enhanced fields in both orders, twice",
         {{253, 4, bt::kUInt32},
          {2, 2, bt::kUInt16},
          {78, 4, bt::kUInt32},
          {73, 4, bt::kUInt32},
          {6, 2, bt::kUInt16},
          {2, 2, bt::kUInt16},
          {78, 4, bt::kUInt32},
          {0, 4, bt::kSInt32},
          {0, 4, bt::kSInt32},
          {1, 4, bt::kSInt32}}},
        {"other base types for the same fields",
         {{253, 4, bt::kUInt32},
          {0, 4, bt::kUInt32},
          {1, 4, bt::kSInt32},
          {2, 4, bt::kUInt32},
          {6, 4, bt::kSInt32},
          {5, 4, bt::kFloat32},
          {3, 2, bt::kUInt16},
          {4, 1, bt::kUInt8z},
          {7, 1, bt::kEnum},
          {13, 2, bt::kSInt16},
          {9, 1, bt::kSInt8},
          {73, 2, bt::kUInt16}}},
        {"sizes that are arrays or odd",
         {{253, 4, bt::kUInt32},
          {3, 2, bt::kUInt8},
          {0, 8, bt::kSInt32},
          {1, 4, bt::kSInt32},
          {78, 3, bt::kUInt32},
          {7, 4, bt::kUInt16},
          {13, 1, bt::kSInt8}}},
        {"timestamps of other shapes and fields outside the profile",
         {{253, 2, bt::kUInt16},
          {250, 4, bt::kUInt32},
          {0, 4, bt::kSInt32},
          {1, 4, bt::kSInt32},
          {253, 4, bt::kUInt32},
          {3, 1, bt::kUInt8}}},
    };
    // The fixed seed gives the same values on every run. One generator serves all cases, so adding
    // a case or a field changes what the later ones draw.
    std::mt19937 rng(81);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitEncoder e;
        // One definition covers all 200 records of the case, so whatever the reader works out from
        // it has to hold for each of them.
        e.define(0, fit::mesg_num::kRecord, c.fields, {}, c.big_endian);
        for (std::uint32_t k = 0; k < 200; ++k) {
            std::vector<FitEncoder::Raw> values;
            // Data records carry no field numbers, so the values must follow the order of the
            // definition.
            for (const auto& f : c.fields) values.emplace_back(raw_value(f, rng, kT0 + k));
            // Every fifth record, from k = 4 on, goes out with a compressed timestamp header,
            // which in FIT holds only the low five bits of the time. The reader completes it from
            // the last full time, so full records must come first and the steps must stay under 32
            // seconds; here they are one second.
            if (k % 5 == 4)
                e.compressed(0, static_cast<std::uint8_t>(kT0 + k), values);
            else
                e.data(0, values);
        }
        // finish() is called once and its bytes kept, so both ways read the same input.
        const std::string bytes = e.finish();
        const auto decoded = records_field_by_field(bytes);
        const auto track = fit_parser::parse_fit_bytes(bytes, "ride.fit");
        ASSERT_TRUE(track) << track.error().display();
        // With few or no points left the loop below would pass without showing anything, so more
        // than half of the 200 records must survive.
        ASSERT_GT(decoded.size(), 100u);
        // The loop indexes both lists by k, so unequal sizes have to end the test here.
        ASSERT_EQ(track->points.size(), decoded.size());
        for (std::size_t k = 0; k < decoded.size(); ++k) expect_same_read_values(track->points[k], decoded[k], k);
    }
}

// The track's motion pass, run over a copy of `track`'s points.
TelemetryTrack recomputed(const TelemetryTrack& track) {
    std::vector<TelemetryPoint> points = track.points;
    // With the motion fields cleared, values that match afterwards were computed anew and not
    // carried over by the copy.
    for (TelemetryPoint& p : points) p.motion_distance_m = p.cadence_revolutions = std::nullopt;
    TelemetryTrack again = TelemetryTrack::from_points(std::move(points));
    // from_points gets only the points and can't know the track's gaps, so they are set afterwards
    // and the motion is integrated again with them in place.
    if (!track.gaps.empty()) {
        again.gaps = track.gaps;
        again.integrate_motion();
    }
    return again;
}

// Points are compared whole, so a difference in any field that their equality covers shows. A
// failed ASSERT leaves only this helper; the calling test goes on with its next case.
void expect_same_motion(const TelemetryTrack& track) {
    const TelemetryTrack again = recomputed(track);
    ASSERT_EQ(track.points.size(), again.points.size());
    for (std::size_t k = 0; k < again.points.size(); ++k) ASSERT_EQ(track.points[k], again.points[k]) << k;
    EXPECT_EQ(track.start_time, again.start_time);
    EXPECT_EQ(track.total_distance_m, again.total_distance_m);
}

TEST(FitRecordPath, PointsCarryTheTracksOwnMotion) {
    struct Case {
        std::string name;
        std::vector<std::int32_t> steps;  // seconds from one record to the next
        bool relative = false;            // times from the switch-on, anchored by a correlation
        bool running = false;
    };
    // A negative step makes the clock run backwards and a zero repeats a time. In "a step back"
    // the times relative to the first are 0, 1, 2, -1, 0, 1, 2.
    const Case cases[] = {
        {"steady", {1, 1, 1, 1, 2, 1, 1, 5, 1}},
        {"a step back", {1, 1, -3, 1, 1, 1}},
        {"repeated times", {1, 0, 0, 1, 1}},
        {"times from the switch-on", {1, 1, 1, 1}, true},
        {"a run, its cadence doubled", {1, 1, 1, 2, 1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitEncoder e;
        e.define(0, fit::mesg_num::kRecord,
                 {{253, 4, bt::kUInt32}, {0, 4, bt::kSInt32}, {1, 4, bt::kSInt32}, {6, 2, bt::kUInt16}, {4, 1, bt::kUInt8}});
        // In the relative case records count from 5000, and the correlation message written after
        // them ties 5000 to kT0.
        std::uint32_t t = c.relative ? 5000 : kT0;
        // n steps join n + 1 records. Positions are in semicircles, 2^31 to 180 degrees: the
        // latitude starts at 45 degrees and moves 1000 units, about 9 m, per record. Speed is
        // missing at k = 2, 6 and so on.
        for (std::size_t k = 0; k <= c.steps.size(); ++k) {
            // Speed missing at times (0xFFFF): the pass integrates only between points that have it.
            e.data(0, {t, static_cast<std::int32_t>(536870912 + 1000 * k), -268435456,
                       k % 4 == 2 ? 0xFFFF : static_cast<int>(3000 + 250 * k), static_cast<std::uint8_t>(80 + k)});
            // A negative step wraps in the cast, and the unsigned addition wraps back: adding 2^32
            // - 3 takes 3 off t.
            if (k < c.steps.size()) t += static_cast<std::uint32_t>(c.steps[k]);
        }
        // This message follows the records, so their times can be placed only once the rest of the
        // file has been read.
        if (c.relative) {
            e.define(1, fit::mesg_num::kTimestampCorrelation, {{253, 4, bt::kUInt32}, {1, 4, bt::kUInt32}});
            e.data(1, {kT0, 5000u});
        }
        // The sport also comes after the records, so the doubling has to reach points whose
        // cadence was already read.
        if (c.running) {
            e.define(2, fit::mesg_num::kSession, {{5, 1, bt::kEnum}});
            e.data(2, {1});  // running
        }
        const auto track = fit_parser::parse_fit_bytes(e.finish(), "ride.fit");
        ASSERT_TRUE(track) << track.error().display();
        ASSERT_EQ(track->points.size(), c.steps.size() + 1);
        // The first record's raw cadence is 80 + 0, doubled to 160 for a run.
        if (c.running) {
            EXPECT_EQ(track->points[0].cadence_rpm, 160);
        }
        expect_same_motion(*track);
    }
}

TEST(GpxFileOrder, PointsCarryTheDistanceGradeAndMotionOfTheGeneralSteps) {
    // An empty time leaves out the whole time element; a null one must not be passed, as its first
    // character is read. Height follows latitude, so 0.001 degrees, about 111 m, climbs 1 m and
    // gives a grade near 0.9 %.
    const auto pt = [](double lat, const char* time, const char* extra = "") {
        return fmt::format(R"(<trkpt lat="{}" lon="7.0"><ele>{}</ele>{}{}</trkpt>)", lat, 100 + lat * 1000,
                           *time ? fmt::format("<time>{}</time>", time) : std::string(), extra);
    };
    const std::string header = R"(<?xml version="1.0"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1" )"
                               R"(xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1">)";
    // The gpxtpx prefix used here is declared in the header above, so the two must change
    // together.
    const std::string cad =
        "<extensions><gpxtpx:TrackPointExtension><gpxtpx:cad>85</gpxtpx:cad></gpxtpx:TrackPointExtension></extensions>";
    struct Case {
        std::string name;
        std::string body;
    };
    // The cases cover a segment break, a half-second time, points without time, a route after a
    // track and, in the run, two points that share one time.
    const Case cases[] = {
        {"two segments, cadence in some points",
         "<trk><type>cycling</type><trkseg>" + pt(45.0, "2024-05-01T10:00:00Z", cad.c_str()) +
             pt(45.001, "2024-05-01T10:00:10Z", cad.c_str()) + pt(45.002, "2024-05-01T10:00:20Z") + "</trkseg><trkseg>" +
             pt(45.003, "2024-05-01T10:00:30Z", cad.c_str()) + pt(45.004, "2024-05-01T10:00:31.500Z", cad.c_str()) +
             "</trkseg></trk>"},
        {"untimed points after the timed ones, and a route",
         "<trk><trkseg>" + pt(45.0, "2024-05-01T10:00:00Z") + pt(45.001, "2024-05-01T10:00:10Z") + pt(45.002, "") +
             pt(45.003, "") + "</trkseg></trk><rte>" +
             std::string(R"(<rtept lat="45.01" lon="7.01"/><rtept lat="45.02" lon="7.02"/>)") + "</rte>"},
        {"no times at all", "<trk><trkseg>" + pt(45.0, "") + pt(45.001, "") + pt(45.0015, "") + "</trkseg></trk>"},
        {"a run", "<trk><type>running</type><trkseg>" + pt(45.0, "2024-05-01T10:00:00Z", cad.c_str()) +
                      pt(45.0001, "2024-05-01T10:00:05Z", cad.c_str()) + pt(45.0002, "2024-05-01T10:00:05Z", cad.c_str()) +
                      "</trkseg></trk>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto track = gpx_parser::parse_gpx_text(header + c.body + "</gpx>", "ride.gpx");
        ASSERT_TRUE(track) << track.error().display();
        // The general steps: distance, speed and grade over the list with its breaks, then the motion pass.
        std::vector<TelemetryPoint> points = track->points;
        // Cleared first, so that the values compared below come from derive_gpx_channels and not
        // from the parser.
        for (TelemetryPoint& p : points) p.distance_m = p.speed_mps = p.gradient_pct = std::nullopt;
        // The breaks are taken from the parsed track, so this test shows that the values agree
        // with its gaps, not that the gaps themselves are right.
        gpx_parser::derive_gpx_channels(points, track->gaps);
        for (std::size_t k = 0; k < points.size(); ++k) {
            // The values must be exactly equal, with no tolerance, because both ways are meant to
            // do the same arithmetic.
            EXPECT_EQ(track->points[k].distance_m, points[k].distance_m) << k;
            EXPECT_EQ(track->points[k].speed_mps, points[k].speed_mps) << k;
            EXPECT_EQ(track->points[k].gradient_pct, points[k].gradient_pct) << k;
        }
        expect_same_motion(*track);
    }
}

}  // namespace
}  // namespace corvanta::telemetry
