/*
 * Exercises the FIT reader from encoded bytes to finished track. Most tests build a file with
 * FitEncoder, pass it through parse() and check points, track fields and warnings; a few feed
 * ActivityBuilder directly or go through files on disk. The expected numbers are worked out from
 * the raw integers in each fixture, so scale, offset and byte order are all tested together. Later
 * groups cover damaged files, clocks that count from switch-on, and places off the globe. Field
 * order in a definition must match value order in the data calls that use it.
 */
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "fit_encoder.h"
#include "hostile_fits.h"
#include "telemetry/importers/fit_parser.h"
#include "telemetry/importers/fit_profile.h"
#include "telemetry/importers/parse_telemetry_file.h"
#include "telemetry/importers/time_text.h"
#include "temp_dir.h"

namespace corvanta::telemetry {
namespace {

namespace bt = fit::base_type;
using test::FitEncoder;

// Lies above 0x10000000, so the reader takes times built on it as dates and not as seconds since
// switch-on.
constexpr std::uint32_t kT0 = 1'000'000'000;  // seconds since the FIT epoch

// A file with one record definition (timestamp, lat, long, enhanced_altitude, speed, hr, cadence, power, temp).
FitEncoder ride_encoder() {
    // Uses local number 0, so callers write rows with data(0, ...) and must give nine values in
    // the order defined here.
    FitEncoder e;
    e.define(0, fit::mesg_num::kRecord,
             {{253, 4, bt::kUInt32},
              {0, 4, bt::kSInt32},
              {1, 4, bt::kSInt32},
              {78, 4, bt::kUInt32},
              {6, 2, bt::kUInt16},
              {3, 1, bt::kUInt8},
              {4, 1, bt::kUInt8},
              {7, 2, bt::kUInt16},
              {13, 1, bt::kSInt8}});
    return e;
}

// Encodes a complete file with correct checksums, so failures seen through this helper come from
// the messages and not from the wrapping.
ImportResult<TelemetryTrack> parse(const FitEncoder& e) { return fit_parser::parse_fit_bytes(e.finish(), "ride.fit"); }

TEST(FitReader, DecodesRecordChannelsInProfileUnits) {
    FitEncoder e = ride_encoder();
    // 536870912 semicircles = 45 degrees; altitude (raw/5 - 500); speed raw/1000.
    e.data(0, {kT0, 536870912, -268435456, (120 + 500) * 5, 8500, 142, 90, 250, static_cast<std::uint64_t>(0xF6)});
    auto track = parse(e);
    ASSERT_TRUE(track) << track.error().display();
    ASSERT_EQ(track->points.size(), 1u);
    const TelemetryPoint& p = track->points[0];
    EXPECT_DOUBLE_EQ(*p.latitude, 45.0);
    EXPECT_DOUBLE_EQ(*p.longitude, -22.5);
    EXPECT_DOUBLE_EQ(*p.elevation_m, 120.0);
    EXPECT_DOUBLE_EQ(*p.speed_mps, 8.5);
    EXPECT_EQ(p.heart_rate_bpm, 142);
    EXPECT_EQ(p.cadence_rpm, 90);
    EXPECT_EQ(p.power_w, 250);
    EXPECT_EQ(p.temperature_c, -10);
    EXPECT_EQ(time_text::format_rfc3339(*p.timestamp), "2021-09-08T01:46:40Z");
    EXPECT_EQ(track->source_name, "ride.fit");
    // No session message was written, so there is neither a sport nor a confidence in one; a
    // default sport would be wrong here.
    EXPECT_FALSE(track->sport);
    EXPECT_FALSE(track->sport_confidence);
}

TEST(FitReader, InvalidMarkersAreAbsentNotNumbers) {
    FitEncoder e = ride_encoder();
    // Apart from the time, each value is the largest its base type can hold, which FIT reserves
    // for "no value": all ones for unsigned types, 0x7F or 0x7FFFFFFF for signed ones. The valid
    // timestamp alone still makes the record a point.
    e.data(0, {kT0, 0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFFu, 0xFFFF, 0xFF, 0xFF, 0xFFFF, 0x7F});
    auto track = parse(e);
    ASSERT_TRUE(track);
    const TelemetryPoint& p = track->points[0];
    EXPECT_TRUE(p.timestamp);
    EXPECT_FALSE(p.latitude);
    EXPECT_FALSE(p.longitude);
    EXPECT_FALSE(p.elevation_m);
    EXPECT_FALSE(p.speed_mps);
    EXPECT_FALSE(p.heart_rate_bpm);
    EXPECT_FALSE(p.cadence_rpm);
    EXPECT_FALSE(p.power_w);
    EXPECT_FALSE(p.temperature_c);
}

TEST(FitReader, EnhancedFieldsWinInEitherOrderAndOutOfRangeIntegersAreSkipped) {
    FitEncoder e;
    // speed before enhanced_speed, altitude after enhanced_altitude, heart rate 300 in a uint16.
    e.define(0, fit::mesg_num::kRecord,
             {{253, 4, bt::kUInt32},
              {6, 2, bt::kUInt16},
              {73, 4, bt::kUInt32},
              {78, 4, bt::kUInt32},
              {2, 2, bt::kUInt16},
              {3, 2, bt::kUInt16},
              {7, 4, bt::kUInt32}});
    // Enhanced speed 2000 gives 2.0 m/s over the plain 1.0, and enhanced altitude gives 100 m
    // although the plain 200 m comes later. Heart rate 300 and power 70000 do not fit their point
    // fields and must stay absent; wrapping would turn them into a believable 44 and 4464.
    e.data(0, {kT0, 1000, 2000, 600 * 5, 700 * 5, 300, 70000});
    // The same pair of speeds with the enhanced one first, so a reader that just keeps the last
    // value fails here.
    e.define(1, fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {73, 4, bt::kUInt32}, {6, 2, bt::kUInt16}});
    e.data(1, {kT0 + 1, 3000, 4000});
    auto track = parse(e);
    ASSERT_TRUE(track);
    ASSERT_EQ(track->points.size(), 2u);
    EXPECT_DOUBLE_EQ(*track->points[0].speed_mps, 2.0);
    EXPECT_DOUBLE_EQ(*track->points[0].elevation_m, 100.0);
    EXPECT_FALSE(track->points[0].heart_rate_bpm);
    EXPECT_FALSE(track->points[0].power_w);
    EXPECT_DOUBLE_EQ(*track->points[1].speed_mps, 3.0);
}

// Record field 8 packs speed (1/100 m/s, bits 0-11) and a distance (1/16 m, bits 12-23) that rolls
// over every 256 m.
std::uint32_t packed(std::uint32_t speed_raw, std::uint32_t distance_raw) { return speed_raw | (distance_raw << 12); }

TEST(FitReader, PackedSpeedAndDistanceAccumulateAcrossRollOvers) {
    struct Row {
        std::uint32_t packed;
        std::optional<double> speed, distance;
    };
    struct Case {
        std::string name;
        bool with_plain_speed;  // a speed field (8.5 m/s) next to the packed one
        std::vector<Row> rows;
    };
    // From 4090 to 20 the counter moves 4096 - 4090 + 20 = 26 steps, or 1.625 m, so 255.625
    // becomes 257.25. The 80 steps to 100 then add 5 m. An all-ones value must not touch the
    // running distance: the next row starts at 32 / 16 = 2 m.
    const Case cases[] = {
        {"roll-over",
         false,
         {{packed(512, 4000), 5.12, 250.0},
          {packed(600, 4090), 6.0, 255.625},
          {packed(0, 20), 0.0, 257.25},  // 4090 -> 20 is 26 steps, not a drop
          {packed(4095, 100), 40.95, 262.25}}},
        {"plain speed wins", true, {{packed(512, 16), 8.5, 1.0}, {packed(512, 48), 8.5, 3.0}}},
        {"invalid marker", false, {{0xFFFFFF, std::nullopt, std::nullopt}, {packed(100, 32), 1.0, 2.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitEncoder e;
        // Three bytes wide, so the encoder writes just the low 24 bits of the packed value.
        std::vector<FitEncoder::FieldDef> fields = {{253, 4, bt::kUInt32}, {8, 3, bt::kByte}};
        if (c.with_plain_speed) fields.push_back({6, 2, bt::kUInt16});
        e.define(0, fit::mesg_num::kRecord, fields);
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            std::vector<FitEncoder::Raw> values = {kT0 + static_cast<std::uint32_t>(k), c.rows[k].packed};
            if (c.with_plain_speed) values.emplace_back(8500);
            e.data(0, values);
        }
        auto track = parse(e);
        ASSERT_TRUE(track) << track.error().display();
        ASSERT_EQ(track->points.size(), c.rows.size());
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            // Compares optionals, so an absent value matches only nullopt and never a zero.
            EXPECT_EQ(track->points[k].speed_mps, c.rows[k].speed) << k;
            EXPECT_EQ(track->points[k].distance_m, c.rows[k].distance) << k;
        }
    }
}

TEST(FitReader, TimestampZeroIsTheFitEpochAndCompressedTimestampsFollowIt) {
    FitEncoder e;
    e.define(0, fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {3, 1, bt::kUInt8}});
    // A raw time of 0 is a real time here, not a missing one, and it must also serve as the base
    // for the compressed times below.
    e.data(0, {0, 100});
    // Has no timestamp field; records of this layout get their time from the message header alone.
    e.define(1, fit::mesg_num::kRecord, {{3, 1, bt::kUInt8}});
    e.compressed(1, 5, {101});  // 0 + 5
    // Offset 2 is lower than the previous 5, so the reader must move on to the next 32-second
    // window instead of going back three seconds.
    e.compressed(1, 2, {102});  // rolls over the 32 s window: 32 + 2
    auto track = parse(e);
    ASSERT_TRUE(track) << track.error().display();
    ASSERT_EQ(track->points.size(), 3u);
    EXPECT_EQ(time_text::format_rfc3339(*track->points[0].timestamp), "1989-12-31T00:00:00Z");
    EXPECT_EQ(time_text::format_rfc3339(*track->points[1].timestamp), "1989-12-31T00:00:05Z");
    EXPECT_EQ(time_text::format_rfc3339(*track->points[2].timestamp), "1989-12-31T00:00:34Z");
}

// Compressed times go on across 2^32 as the ride does.
TEST(FitReader, TimesAcrossTheWrapAndYearsApart) {
    // Each crafted file carries its own expectations: point count, seconds from start to end, and
    // the warning text, which is empty when none is expected.
    for (const auto& f : test::hostile_fits::crafted()) {
        SCOPED_TRACE(f.name);
        EXPECT_LE(f.bytes.size(), 64u * 1024u);
        auto track = fit_parser::parse_fit_bytes(f.bytes, f.name);
        ASSERT_TRUE(track) << track.error().display();
        ASSERT_EQ(track->points.size(), f.points);
        ASSERT_TRUE(track->start_time && track->end_time);
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(*track->end_time - *track->start_time).count(), f.seconds);
        EXPECT_FALSE(track->start_time_unknown);
        // Strictly increasing times are required, so a repeated time fails just like a step back.
        for (std::size_t i = 1; i < track->points.size(); ++i)
            ASSERT_LT(*track->points[i - 1].timestamp, *track->points[i].timestamp) << i;
        // Takes the first warning or an empty string, so one comparison serves files with and
        // without a warning; the size check below rules out further ones.
        const std::string warnings = track->import_warnings.empty() ? "" : track->import_warnings.front();
        EXPECT_EQ(warnings, f.warning);
        EXPECT_LE(track->import_warnings.size(), 1u);
    }
}

TEST(FitReader, BigEndianDefinitionsDecode) {
    FitEncoder e;
    e.define(0, fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {0, 4, bt::kSInt32}, {1, 4, bt::kSInt32}, {7, 2, bt::kUInt16}},
             {}, true);
    // The positions equal those of the little-endian test and must decode the same. Power 300 is
    // 0x012C; read in the wrong order it would be 0x2C01, or 11265.
    e.data(0, {kT0, 536870912, -268435456, 300});
    auto track = parse(e);
    ASSERT_TRUE(track);
    EXPECT_DOUBLE_EQ(*track->points[0].latitude, 45.0);
    EXPECT_DOUBLE_EQ(*track->points[0].longitude, -22.5);
    EXPECT_EQ(track->points[0].power_w, 300);
}

TEST(FitReader, DeveloperFieldsCountByTheirDescriptionName) {
    FitEncoder e;
    // Registers developer index 0, which the descriptions and the record's developer fields then
    // refer to.
    e.define(0, fit::mesg_num::kDeveloperDataId, {{3, 1, bt::kUInt8}});
    e.data(0, {0});
    e.define(1, fit::mesg_num::kFieldDescription,
             {{0, 1, bt::kUInt8}, {1, 1, bt::kUInt8}, {2, 1, bt::kUInt8}, {3, 16, bt::kString}});
    // Values are developer index, field number, base type and name. The name links field 7 to the
    // heart rate channel, and the base type tells the reader how to decode its bytes.
    e.data(1, {0, 7, bt::kUInt8, "heart_rate"});
    e.data(1, {0, 8, bt::kSInt16, "gradient"});
    // Each developer entry is number, size and developer index; the descriptions have to come
    // before this layout is used.
    e.define(2, fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}}, {{7, 1, 0}, {8, 2, 0}, {9, 1, 0}});
    // The value -3 goes out as 0xFFFD and is negative only if the described signed type is
    // applied. The undescribed field 9 is ignored, but its byte still has to be consumed.
    e.data(2, {kT0, 150, static_cast<std::uint64_t>(static_cast<std::uint16_t>(-3)), 5});  // field 9 has no description
    auto track = parse(e);
    ASSERT_TRUE(track) << track.error().display();
    EXPECT_EQ(track->points[0].heart_rate_bpm, 150);
    EXPECT_DOUBLE_EQ(*track->points[0].gradient_pct, -3.0);
}

TEST(FitReader, RunningSessionDoublesStepCadence) {
    struct Case {
        const char* sport;
        std::uint8_t cadence;
        std::optional<SportType> expected_sport;
        std::uint8_t expected_cadence;
    };
    // Cadence counted per leg is doubled for running and walking: 85 becomes 170 and 60 becomes
    // 120. A running value of 160 is already plausible as steps and stays, and other sports are
    // left alone.
    const Case cases[] = {
        {"running", 85, SportType::Running, 170},
        {"running", 160, SportType::Running, 160},
        {"walking", 60, SportType::Walking, 120},
        {"e_biking", 85, SportType::Other, 85},
    };
    const std::map<std::string, std::uint8_t> sport_values = {{"running", 1}, {"walking", 11}, {"e_biking", 21}};
    for (const Case& c : cases) {
        FitEncoder e;
        e.define(0, fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {4, 1, bt::kUInt8}});
        e.data(0, {kT0, c.cadence});
        // The session follows the record, so the sport is not known when the cadence is read; the
        // doubling has to wait until later messages have been seen.
        e.define(1, fit::mesg_num::kSession, {{253, 4, bt::kUInt32}, {5, 1, bt::kEnum}});
        e.data(1, {kT0 + 10, sport_values.at(c.sport)});
        auto track = parse(e);
        ASSERT_TRUE(track) << c.sport;
        EXPECT_EQ(track->sport, c.expected_sport) << c.sport;
        EXPECT_EQ(track->sport_confidence, SportConfidence::Explicit) << c.sport;
        // With no name in the session, the sport's own name becomes the track name.
        EXPECT_EQ(track->name, c.sport);
        EXPECT_EQ(track->points[0].cadence_rpm, c.expected_cadence) << c.sport;
    }
}

TEST(FitReader, TrackLevelFieldsFromSessionsZonesAndDevices) {
    FitEncoder e;
    e.define(0, fit::mesg_num::kZonesTarget, {{1, 1, bt::kUInt8}});
    e.data(0, {185});
    // A maximum heart rate of 0 must not replace the 185 read before it.
    e.data(0, {0});
    e.define(1, fit::mesg_num::kDeviceInfo, {{25, 1, bt::kEnum}, {1, 1, bt::kUInt8}});
    e.data(1, {fit::kSourceTypeAntplus, 123});  // bike_speed
    e.define(2, fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {6, 2, bt::kUInt16}});
    e.data(2, {kT0, 5000});
    auto track = parse(e);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->max_heart_rate, 185);
    EXPECT_TRUE(track->has_speed_sensor);

    // The sensor alone is not enough: some point must carry a speed.
    fit_parser::ActivityBuilder b;
    // Feeds decoded fields straight to the builder, which allows the text form of a device type
    // without encoding a file for it.
    fit::Value ble;
    ble.kind = fit::ValueKind::Text;
    ble.text = "bike_speed_cadence";
    const fit::Field device[] = {{"ble_device_type", ble}};
    EXPECT_TRUE(fit_parser::is_bike_speed_sensor(device));
    b.add("device_info", device);
    fit::Value ts;
    ts.kind = fit::ValueKind::DateTime;
    ts.u = kT0;
    fit::Value name;
    name.kind = fit::ValueKind::Text;
    name.text = "Morning Ride";
    // Holds a time and no speed, so has_speed_sensor must stay false although a matching sensor
    // was added.
    const fit::Field record[] = {{"timestamp", ts}};
    const fit::Field session[] = {{"name", name}};
    b.add("record", record);
    b.add("session", session);
    // finish() is called on an rvalue, so the builder is spent afterwards and must not be given
    // more messages.
    auto built = std::move(b).finish("a.fit");
    ASSERT_TRUE(built);
    EXPECT_FALSE(built->has_speed_sensor);
    EXPECT_EQ(built->name, "Morning Ride");
    EXPECT_FALSE(built->sport);

    fit::Value other = ble;
    // Matching is case-sensitive: the same words with capitals do not count as a speed sensor.
    other.text = "Bike_Speed";
    const fit::Field wrong_case[] = {{"antplus_device_type", other}};
    EXPECT_FALSE(fit_parser::is_bike_speed_sensor(wrong_case));
}

TEST(FitReader, GradientIsFilledFromElevationWhereMissing) {
    FitEncoder e;
    e.define(0, fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {5, 4, bt::kUInt32}, {78, 4, bt::kUInt32}});
    e.data(0, {kT0, 0, 500 * 5});
    // Distance is stored in centimetres, so 10000 is 100 m. Altitude goes from 2500 / 5 - 500 = 0
    // m to 5 m, and 5 / 100 gives 5 percent. The first point has nothing before it to measure
    // from, so it gets no gradient.
    e.data(0, {kT0 + 1, 10000, 505 * 5});  // 100 m further, 5 m higher
    auto track = parse(e);
    ASSERT_TRUE(track);
    EXPECT_FALSE(track->points[0].gradient_pct);
    EXPECT_DOUBLE_EQ(*track->points[1].gradient_pct, 5.0);
}

TEST(FitReader, FailuresCarryTheirTexts) {
    FitEncoder good = ride_encoder();
    good.data(0, {kT0, 1, 2, 3, 4, 5, 6, 7, 8});
    std::string bytes = good.finish();

    // Removes the two CRC bytes and the last three bytes of the only record. No complete record is
    // left to keep, so this is an error and not a warning.
    std::string truncated = bytes.substr(0, bytes.size() - 5);

    FitEncoder no_known;
    // The record decodes without error but holds no field that the reader uses, which must end as
    // "no data" and not as a parse error.
    no_known.define(0, fit::mesg_num::kRecord, {{60, 1, bt::kUInt8}});
    no_known.data(0, {1});

    FitEncoder undefined;
    // Writes a lone header byte for local type 3, which no definition has introduced.
    undefined.data(3, {});

    struct Case {
        std::string name;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"truncated", truncated, "Parse error: Failed to parse FIT file: file is truncated"},
        {"text", "not a fit file at all", "Parse error: Failed to parse FIT file: missing .FIT signature"},
        {"short", "abc", "Parse error: Failed to parse FIT file: file is too short for a FIT header"},
        {"undefined", undefined.finish(),
         "Parse error: Failed to parse FIT file: data message for undefined local message type 3"},
        {"no fields", no_known.finish(), "No valid telemetry data found in file"},
    };
    for (const Case& c : cases) {
        auto r = fit_parser::parse_fit_bytes(c.bytes, "x.fit");
        ASSERT_FALSE(r) << c.name;
        // Compares only the beginning, because some messages go on with details such as byte
        // counts.
        EXPECT_EQ(r.error().display().rfind(c.expected, 0), 0u) << c.name << ": " << r.error().display();
    }
}

// Records with the given times (seconds after kT0) and a position.
std::string records_file(const std::vector<std::int64_t>& seconds) {
    FitEncoder e;
    e.define(0, fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {0, 4, bt::kSInt32}, {1, 4, bt::kSInt32}});
    // The sum is done in 64 bits, so a negative offset gives a time before kT0 and the cast back
    // to 32 bits keeps it.
    for (const std::int64_t t : seconds) e.data(0, {static_cast<std::uint32_t>(kT0 + t), 536870912, 268435456});
    return e.finish();
}

// One policy for every kind of damage: what decoded completely before it is kept, the import
// succeeds and says what was wrong; garbage times at the damaged end are dropped and counted.
TEST(FitReader, DamagedFilesKeepTheRecordsBeforeTheDamage) {
    const std::string three = records_file({0, 1, 2});
    std::string bad_crc = three;
    bad_crc.back() ^= 0x01;
    std::string bad_signature = three;
    // Byte 8 is the dot of .FIT, after one byte of header size, one of version, two more and the
    // four-byte data size.
    bad_signature[8] = 'X';
    // One time lies 100 s before the start and one just over two days ahead; both must go, while
    // the good 2 after them stays. The flipped CRC bit below makes the file count as damaged.
    std::string implausible = records_file({0, 1, -100, 2 * 86400 + 1, 2});
    implausible.back() ^= 0x01;
    // The definition takes 15 bytes and each record 13, so three records make 15 + 39 = 54.
    // Cutting 5 bytes from the end removes the 2 CRC bytes and 3 data bytes, leaving 51; the first
    // two records are still complete.
    constexpr std::string_view kTruncated = "file is truncated: the header announces 54 data bytes but 51 remain";
    struct Case {
        std::string name;
        std::string bytes;
        std::vector<std::int64_t> kept;  // seconds after kT0
        std::string warning;
    };
    // In the chained cases a second FIT file follows the first in the same bytes. Damage in the
    // second must not cost the records of the first, and complete records of the second, here 3
    // and 4, are kept as well.
    const Case cases[] = {
        {"whole file, bad CRC", bad_crc, {0, 1, 2}, "file CRC mismatch"},
        {"cut inside the last record", three.substr(0, three.size() - 5), {0, 1}, std::string(kTruncated)},
        {"chained file with a bad signature", three + bad_signature, {0, 1, 2}, "missing .FIT signature in the file header"},
        {"chained file cut short",
         three + records_file({3, 4, 5}).substr(0, three.size() - 5),
         {0, 1, 2, 3, 4},
         std::string(kTruncated)},
        {"implausible times at the damaged end",
         implausible,
         {0, 1, 2},
         "file CRC mismatch; 2 records with implausible times dropped"},
        {"undamaged", three, {0, 1, 2}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must exist before the parse so that the log entry is caught; each case gets a fresh
        // capture.
        corvanta::test::LogCapture logs;
        auto track = fit_parser::parse_fit_bytes(c.bytes, "ride.fit");
        ASSERT_TRUE(track) << track.error().display();
        const UtcTime t0(std::chrono::seconds(fit::kFitEpochUnixSeconds + kT0));
        std::vector<std::int64_t> kept;
        for (const TelemetryPoint& p : track->points)
            kept.push_back(std::chrono::duration_cast<std::chrono::seconds>(*p.timestamp - t0).count());
        EXPECT_EQ(kept, c.kept);
        // Damage is reported twice with the same text, as an import warning for the track and as
        // the damage field of one log entry. An undamaged file must produce neither.
        const auto damaged = logs.with_message("FIT file is damaged; the records before the damage were kept");
        if (c.warning.empty()) {
            EXPECT_TRUE(track->import_warnings.empty());
            EXPECT_TRUE(damaged.empty());
        } else {
            EXPECT_EQ(track->import_warnings, std::vector<std::string>{c.warning});
            ASSERT_EQ(damaged.size(), 1u);
            EXPECT_EQ(damaged[0].field("damage"), c.warning);
        }
    }
}

// Times below 0x10000000 count from the device's switch-on; the file's correlation of system
// time to UTC makes them dates. An activity's local date is the device's own clock in a zone the
// file does not name: no UTC. Without a correlation the intervals stay and the start is unknown.
TEST(FitReader, DeviceRelativeTimesAreAnchored) {
    constexpr std::uint32_t kOn = 100;  // record times: seconds since switch-on
    using Pair = std::pair<std::uint32_t, std::uint32_t>;
    struct Case {
        std::string name;
        std::optional<Pair> correlation;  // UTC, system time
        std::optional<Pair> activity;     // system time, local date
        std::uint32_t first_record;
        std::uint32_t expected_first;  // seconds since the FIT epoch
        bool start_unknown;
    };
    // With a correlation the shift is UTC minus system time: kT0 + 1000 - 50 = kT0 + 950, so a
    // record at 100 lands on kT0 + 1050. Records that already hold dates ignore it. Where the
    // start stays unknown, the raw count is still placed after the FIT epoch, so expected_first is
    // simply kOn.
    const Case cases[] = {
        {"correlation", Pair{kT0 + 1000, 50u}, std::nullopt, kOn, kT0 + 1050, false},
        {"activity local date is no UTC", std::nullopt, Pair{200u, kT0 + 5000}, kOn, kOn, true},
        {"correlation before activity", Pair{kT0 + 1000, 50u}, Pair{200u, kT0 + 5000}, kOn, kT0 + 1050, false},
        {"dates stay dates", Pair{kT0 + 1000, 50u}, std::nullopt, kT0, kT0, false},
        {"dates need no anchor", std::nullopt, std::nullopt, kT0, kT0, false},
        {"no anchor", std::nullopt, std::nullopt, kOn, kOn, true},
        // Both halves relative (or both dates) say nothing about the clock.
        {"correlation without a date", Pair{500u, 50u}, std::nullopt, kOn, kOn, true},
        {"activity stamped as a date", std::nullopt, Pair{kT0 + 200, kT0 + 5000}, kOn, kOn, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitEncoder e;
        e.define(0, fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {3, 1, bt::kUInt8}});
        e.data(0, {c.first_record, 120});
        e.data(0, {c.first_record + 7, 121});
        // Written after the records, so the shift can only be applied once the later messages have
        // been read.
        if (c.correlation) {
            e.define(1, fit::mesg_num::kTimestampCorrelation, {{253, 4, bt::kUInt32}, {1, 4, bt::kUInt32}});
            e.data(1, {c.correlation->first, c.correlation->second});
        }
        if (c.activity) {
            e.define(2, fit::mesg_num::kActivity, {{253, 4, bt::kUInt32}, {5, 4, bt::kUInt32}});
            e.data(2, {c.activity->first, c.activity->second});
        }
        auto track = parse(e);
        ASSERT_TRUE(track) << track.error().display();
        ASSERT_EQ(track->points.size(), 2u);
        const UtcTime expected(std::chrono::seconds(fit::kFitEpochUnixSeconds + c.expected_first));
        EXPECT_EQ(track->points[0].timestamp, expected);
        // Anchoring moves all times by the same amount; the 7 seconds between the records must
        // survive whether or not the start is known.
        EXPECT_EQ(track->points[1].timestamp, expected + std::chrono::seconds(7));
        EXPECT_EQ(track->start_time, expected);
        EXPECT_EQ(track->duration_seconds(), 7.0);
        EXPECT_EQ(track->start_time_unknown, c.start_unknown);
    }
}

// As the file is imported: the admission step takes a place off the globe and says so; the
// record keeps its time and its heart rate.
TEST(FitReader, PositionsOutOfRangeAreAbsent) {
    FitEncoder e;
    e.define(0, fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {0, 4, bt::kSInt32}, {1, 4, bt::kSInt32}, {3, 1, bt::kUInt8}});
    // 90 degrees is 2^30 = 1073741824 semicircles, so this latitude is over by a single one. The
    // longitude is valid by itself, yet it has to go too.
    e.data(0, {kT0, 1073741825, 268435456, 140});         // just past 90 degrees of latitude
    e.data(0, {kT0 + 1, -1073741824, -1073741824, 141});  // -90, -90: in range
    test::TempDir dir;
    // Goes through the general import entry point and a real file instead of parse(), because the
    // range check happens in that step and not in the FIT parser.
    auto track = parse_telemetry_file(dir.write("ride.fit", e.finish()));
    ASSERT_TRUE(track) << track.error().display();
    ASSERT_EQ(track->points.size(), 2u);
    EXPECT_FALSE(track->points[0].latitude);
    EXPECT_FALSE(track->points[0].longitude);  // a position is whole or absent
    EXPECT_EQ(track->points[0].heart_rate_bpm, 140);
    EXPECT_TRUE(track->points[0].timestamp);
    EXPECT_DOUBLE_EQ(*track->points[1].latitude, -90.0);
    EXPECT_EQ(track->import_warnings, std::vector<std::string>{"1 point kept without its place: a position off the globe"});
}

TEST(FitReader, FileErrors) {
    test::TempDir dir;
    auto missing = fit_parser::parse_fit_file(dir.path() / "none.fit");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(),
              "Failed to read file: Failed to open " + (dir.path() / "none.fit").string() + ": No such file or directory");
    auto folder = fit_parser::parse_fit_file(dir.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().kind, TelemetryImportError::Kind::ReadError);
    // This device never reaches an end, so it has to be refused by its file type before any
    // attempt to read it whole.
    auto device = fit_parser::parse_fit_file("/dev/zero");
    ASSERT_FALSE(device);
    EXPECT_NE(device.error().display().find("Not a regular file"), std::string::npos);

    FitEncoder e = ride_encoder();
    // Small arbitrary values are enough: the final check is just that a regular file on disk gives
    // its one point.
    e.data(0, {kT0, 1, 2, 3, 4, 5, 6, 7, 8});
    auto ok = fit_parser::parse_fit_file(dir.write("ride.fit", e.finish()));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->points.size(), 1u);
}

}  // namespace
}  // namespace corvanta::telemetry
