// GoPro GPMF records to points, the validity pass, hostile payloads, and the embedded-GPS entry.
#include "video/embedded_gps/gpmf.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>

#include "app/tasks/embedded_gps.h"
#include "telemetry/importers/time_text.h"
#include "video/clips.h"
#include "video/data_track_mp4.h"
#include "video/embedded_gps/embedded_gps.h"
#include "video/gpmf_builder.h"

namespace corvanta::video::embedded_gps {
namespace {

namespace g = test::gpmf;
namespace fs = std::filesystem;
using telemetry::TelemetryPoint;
using telemetry::time_text::format_rfc3339;
using telemetry::time_text::parse_rfc3339;

// Collects what parse_gpmf_packet writes through its reference arguments, starting empty for each
// payload. GPS5 and GPS9 points stay in separate lists because a caller may have to choose between
// them.
struct Parsed {
    std::vector<TelemetryPoint> gps5, gps9;
    std::optional<telemetry::UtcTime> earliest;
};
Parsed parse(const g::Bytes& payload) {
    Parsed p;
    gpmf::parse_gpmf_packet(payload, p.gps5, p.gps9, p.earliest);
    return p;
}

// The order of the records matters: scale, fix, precision and time stand before the GPS5 samples
// they apply to. The default GPSU text reads as year, month, day, hour, minute and second, here
// 2025-07-16 10:15:30.5.
g::Bytes stream(std::uint32_t fix, std::uint16_t precision, std::uint16_t repeat, const std::string& gpsu = "250716101530.500") {
    return g::nest(
        "DEVC",
        {g::nest("STRM", {g::gps5_scale(), g::gpsf(fix), g::gpsp(precision), g::gpsu(gpsu), g::gps5(repeat, 46.5, 7.5)})});
}

TEST(Gpmf, Gps5SamplesSpreadOverTheSecond) {
    auto p = parse(stream(3, 150, 18));
    ASSERT_EQ(p.gps5.size(), 18u);
    const auto start = *parse_rfc3339("2025-07-16T10:15:30.5Z");
    EXPECT_EQ(p.earliest, start);
    for (int k = 0; k < 18; ++k) {
        // The division is in whole milliseconds: sample 1 is due at 55 ms, not 55.56, and sample
        // 17 at 944 ms.
        EXPECT_EQ(*p.gps5[k].timestamp - start, std::chrono::milliseconds(k * 1000 / 18)) << k;
        EXPECT_TRUE(p.gps5[k].latitude && p.gps5[k].speed_mps && p.gps5[k].elevation_m);
    }
    EXPECT_EQ(*p.gps5[1].timestamp - start, std::chrono::milliseconds(55));
    EXPECT_DOUBLE_EQ(*p.gps5[0].latitude, 46.5);
    EXPECT_DOUBLE_EQ(*p.gps5[0].elevation_m, 100.0);
    EXPECT_DOUBLE_EQ(*p.gps5[0].speed_mps, 5.0);
    auto single = parse(stream(3, 150, 1));
    ASSERT_EQ(single.gps5.size(), 1u);
    EXPECT_EQ(single.gps5[0].timestamp, start);  // repeat 1 takes the GPSU time unchanged
}

// A position needs a fix of 2 or 3 and a precision value of at most 1000. A refused position does
// not remove the sample: both points still come back, with their time.
TEST(Gpmf, FixAndPrecisionDecideThePosition) {
    struct Row {
        std::uint32_t fix;
        std::uint16_t precision;
        bool position;
    };
    for (Row r :
         {Row{3, 150, true}, Row{3, 1000, true}, Row{3, 1001, false}, Row{0, 150, false}, Row{1, 150, false}, Row{2, 0, true}}) {
        auto p = parse(stream(r.fix, r.precision, 2));
        ASSERT_EQ(p.gps5.size(), 2u);
        EXPECT_EQ(p.gps5[0].latitude.has_value(), r.position) << r.fix << "/" << r.precision;
        EXPECT_TRUE(p.gps5[0].timestamp);
    }
    // No GPSF at all counts as fix 0.
    auto p = parse(g::nest("STRM", {g::gps5_scale(), g::gpsu("250716101530.500"), g::gps5(2, 46.5, 7.5)}));
    ASSERT_EQ(p.gps5.size(), 2u);
    EXPECT_FALSE(p.gps5[0].latitude);
}

TEST(Gpmf, GpsuTexts) {
    struct Row {
        std::string text;
        const char* utc;
    };
    // The refused dates and times are 30 February, hour 24, minute 60 and second 60. A sign passes
    // as part of the two-digit year, so "+5" reads as 5 and gives 2005. The second row passes its
    // length of 18 explicitly, because a string built from the bare literal would end at the first
    // zero byte.
    const Row rows[] = {
        {"250716101530.500", "2025-07-16T10:15:30.500Z"},
        {std::string("250716101530.500\0\0", 18), "2025-07-16T10:15:30.500Z"},
        {"250716101530.5", "none"},  // cut to 14 characters
        {"25071610153.50", "none"},
        {"250230101530.000", "none"},
        {"250716241530.000", "none"},
        {"250716106030.000", "none"},
        {"250716101560.000", "none"},
        {"2507161015xx.000", "none"},
        {"+50716101530.000", "2005-07-16T10:15:30Z"},
    };
    for (const auto& r : rows) {
        auto t = gpmf::parse_gpsu(r.text);
        // An unreadable text becomes "none", so both outcomes compare as strings. The formatter
        // leaves out a fraction of zero, which is why the last row expects no decimals.
        EXPECT_EQ(t ? format_rfc3339(*t) : "none", r.utc) << r.text;
    }
}

// Samples take the GPSU read before them. One that comes later still counts for the earliest time,
// but it does not go back to date samples already stored.
TEST(Gpmf, GpsuAfterGps5LeavesThoseSamplesUntimed) {
    auto p = parse(g::nest("STRM", {g::gps5_scale(), g::gpsf(3), g::gps5(2, 46.5, 7.5), g::gpsu("250716101530.500")}));
    ASSERT_EQ(p.gps5.size(), 2u);
    EXPECT_FALSE(p.gps5[0].timestamp);
    EXPECT_TRUE(p.earliest);
}

// 36930.25 seconds of day is 10 h (36,000) plus 15 min (900) plus 30.25 s. The GPS5 scale is
// written after the GPS9 samples because a SCAL record applies to the data that follows it, and
// the nine GPS9 divisors do not fit five-value samples.
TEST(Gpmf, Gps9CarriesItsOwnTimeAndQuality) {
    // 2025-07-16 is day 9328 after 2000-01-01.
    auto p = parse(
        g::nest("STRM", {g::gps9_scale(), g::gps9(46.5, 7.5, 9328, 36930.25, 500, 3), g::gps9(46.5, 7.5, 9328, 36931.0, 1200, 3),
                         g::gps5_scale(), g::gpsf(3), g::gpsu("250716101530.500"), g::gps5(2, 46.5, 7.5)}));
    ASSERT_EQ(p.gps9.size(), 2u);
    EXPECT_EQ(format_rfc3339(*p.gps9[0].timestamp), "2025-07-16T10:15:30.250Z");
    EXPECT_TRUE(p.gps9[0].latitude);   // dop 5.00
    EXPECT_FALSE(p.gps9[1].latitude);  // dop 12.00
    EXPECT_EQ(p.gps5.size(), 2u);      // the caller keeps only the GPS9 list of such a packet
}

TEST(Gpmf, ValidityPassAndCollapseOfEqualTimes) {
    const auto t0 = *parse_rfc3339("2025-07-16T10:00:00Z");
    auto pt = [&](std::chrono::microseconds dt, std::optional<double> lat, std::optional<double> lon, double speed = 5) {
        TelemetryPoint p;
        p.timestamp = t0 + dt;
        p.latitude = lat;
        p.longitude = lon;
        // The comma keeps both assignments under the if, so a point without a latitude gets
        // neither elevation nor speed.
        if (lat) p.elevation_m = 10, p.speed_mps = speed;
        return p;
    };
    using std::chrono::microseconds;
    // The points are out of time order on purpose of the check: the 2 ms point comes first but has
    // to end up second. The last kept position before the 30 ms pair is 46.0, since the points at
    // 10 and 20 ms lose theirs; 46.0001 is nearer to it than 46.1.
    std::vector<TelemetryPoint> in{
        pt(microseconds(2000), 46.0, 7.0),
        pt(microseconds(0), 46.0, 7.0),
        pt(microseconds(900), 47.0, 8.0),  // 0.9 ms after: collapses with the first
        pt(microseconds(10000), 0.0005, -0.0002),
        pt(microseconds(20000), 46.0, 7.0, 31),
        pt(microseconds(30000), 46.1, 7.0),
        pt(microseconds(30500), 46.0001, 7.0),  // nearer the last kept position: wins its run
    };
    TelemetryPoint untimed;
    untimed.latitude = 46, untimed.longitude = 7;
    in.push_back(untimed);
    auto out = gpmf::clean_points(in);
    // Eight points go in. The untimed one is dropped, 0 and 0.9 ms become one, and so do 30 and
    // 30.5 ms, which leaves five.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(*out[0].timestamp, t0);
    EXPECT_DOUBLE_EQ(*out[0].latitude, 46.0);
    EXPECT_EQ(*out[1].timestamp - t0, std::chrono::milliseconds(2));  // 2 ms apart: both stay
    EXPECT_FALSE(out[2].latitude);                                    // near 0/0: position and speed dropped, time kept
    EXPECT_FALSE(out[2].speed_mps);
    EXPECT_FALSE(out[3].latitude);  // 31 m/s
    EXPECT_DOUBLE_EQ(*out[4].latitude, 46.0001);

    // GPS9 day counts of a hostile file put two samples three centuries apart: both stay.
    std::vector<TelemetryPoint> far(2, in[0]);
    // The dates are 500 years apart, while a signed 64-bit count of nanoseconds reaches about 292.
    // Each date fits such a clock, but their plain difference does not, and a wrapped result could
    // look like a gap under the merging limit.
    far[0].timestamp = *parse_rfc3339("1700-01-01T00:00:00Z");
    far[1].timestamp = *parse_rfc3339("2200-01-01T00:00:00Z");
    EXPECT_EQ(gpmf::clean_points(far).size(), 2u);
}

TEST(Gpmf, HostilePayloadsNeitherCrashNorHang) {
    g::Bytes good = stream(3, 150, 18);
    // Cuts the payload at each length from nothing to whole, so the end falls inside headers,
    // values and padding in turn. A cut payload must not yield more samples than the 18 it was
    // made from.
    for (std::size_t n = 0; n <= good.size(); ++n) {
        g::Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        auto p = parse(cut);
        EXPECT_LE(p.gps5.size(), 18u);
    }
    // Nesting far deeper than any camera writes.
    g::Bytes deep = stream(3, 150, 2);
    // Each turn adds one 8-byte header around the last result. The size condition keeps the length
    // within the 16-bit repeat field; 5,000 turns add 40,000 bytes, so here the turn count ends
    // the loop.
    for (int i = 0; i < 5000 && deep.size() + 8 < 65535 * 4; ++i)
        deep = g::klv("DEVC", 0, 4, static_cast<std::uint16_t>(deep.size() / 4), deep);
    auto p = parse(deep);
    // The innermost stream is valid, so an empty list shows that the parser gives up on such depth
    // instead of descending to the samples.
    EXPECT_TRUE(p.gps5.empty());
    // Lengths that claim more than is there, and random bytes.
    g::Bytes lying = g::klv("STRM", 0, 255, 65535, {});
    lying.resize(16);
    EXPECT_TRUE(parse(lying).gps5.empty());
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated. The
    // results are discarded, as these rounds only require that the parser returns.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        g::Bytes noise(static_cast<std::size_t>(rng() % 512));
        for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
        (void)parse(noise);
    }
}

// Writes a clip with three packets of 18 samples, dated 10:15:30, :31 and :32, which makes 54
// points. A folder in the name has to exist before the call.
fs::path gopro_clip(const std::string& name) {
    auto path = test::scratch_dir() / name;
    std::vector<std::vector<std::uint8_t>> packets;
    for (int s = 0; s < 3; ++s) {
        auto gpsu = "2507161015" + std::to_string(30 + s) + ".000";
        packets.push_back(stream(3, 150, 18, gpsu));
    }
    EXPECT_EQ(test::write_data_tracks(path, {test::DataTrack{"gpmd", "GoPro MET", packets}}, "mp4"), "");
    return path;
}

// The spelling "longtitude" is part of the input the reader has to accept, so correcting it would
// change the test. The temporary stream closes at the end of the statement, so the text is on disk
// before a caller reads it.
void write_srt(const fs::path& path) {
    std::ofstream(path) << "1\n00:00:00,000 --> 00:00:00,033\n2023-05-14 10:23:45,123,456\n"
                           "[latitude: 22.5307] [longtitude: 113.9398] [rel_alt: 1.300 abs_alt: 90.446]\n\n"
                           "2\n00:00:01,000 --> 00:00:01,033\n2023-05-14 10:23:46,123,456\n"
                           "[latitude: 22.5308] [longtitude: 113.9399] [rel_alt: 1.400 abs_alt: 90.546]\n";
}

TEST(EmbeddedGps, GoproStreamWinsAndGivesTheRecordingStart) {
    auto dir = test::scratch_dir() / "gopro";
    fs::create_directories(dir);
    auto clip = gopro_clip("gopro/GX010001.MP4");
    auto data = extract_embedded_gps(clip.string());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->source, EmbeddedTelemetrySource::GoproGpmf);
    EXPECT_EQ(data->points.size(), 54u);
    ASSERT_TRUE(data->recording_start);
    EXPECT_EQ(format_rfc3339(*data->recording_start), "2025-07-16T10:15:30Z");
    EXPECT_TRUE(data->points.back().distance_m);  // derived metrics filled

    // The sidecar appears only after the first extraction, so the second one has two sources to
    // choose from and must still take the stream inside the video.
    write_srt(dir / "GX010001.SRT");
    auto again = extract_embedded_gps(clip.string());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->source, EmbeddedTelemetrySource::GoproGpmf);
}

// In the first packet the GPS9 sample and the GPSU differ by half a second, which shows where each
// result comes from: the first point keeps the GPS9 time of 30.000, while the recording start
// follows the GPSU times and is 30.500.
TEST(EmbeddedGps, APacketWithGps9ContributesOnlyItsGps9Points) {
    auto path = test::scratch_dir() / "gps9_and_gps5.mp4";
    g::Bytes both = g::nest("DEVC", {g::nest("STRM", {g::gps9_scale(), g::gps9(46.5, 7.5, 9328, 36930.0, 500, 3), g::gps5_scale(),
                                                      g::gpsf(3), g::gpsu("250716101530.500"), g::gps5(4, 46.5, 7.5)})});
    g::Bytes only5 = stream(3, 150, 4, "250716101531.500");
    ASSERT_EQ(test::write_data_tracks(path, {test::DataTrack{"gpmd", "GoPro MET", {both, only5}}}, "mp4"), "");
    auto data = extract_embedded_gps(path.string());
    ASSERT_TRUE(data);
    ASSERT_EQ(data->points.size(), 5u);  // one GPS9 point, then the second packet's four GPS5 points
    EXPECT_EQ(format_rfc3339(*data->points[0].timestamp), "2025-07-16T10:15:30Z");
    EXPECT_EQ(format_rfc3339(*data->points[1].timestamp), "2025-07-16T10:15:31.500Z");
    EXPECT_EQ(format_rfc3339(*data->recording_start), "2025-07-16T10:15:30.500Z");
}

// GPS5 samples are timed by the metadata track's own clock: a stale GPSU in the first payload
// moves nothing, and a short last payload spreads its samples over its own duration.
TEST(EmbeddedGps, Gps5SamplesFollowTheVideoClock) {
    auto path = test::scratch_dir() / "stale_gpsu.mp4";
    std::vector<std::vector<std::uint8_t>> packets = {
        stream(3, 150, 18, "250716101528.530"),  // stale: 1.47 s early
        stream(3, 150, 18, "250716101531.000"), stream(3, 150, 18, "250716101532.000"), stream(3, 150, 9, "250716101533.000")};
    test::DataTrack track{"gpmd", "GoPro MET", packets};
    // The payloads start at 0, 1, 2 and 3 s on the track's clock. Taking that start from each GPSU
    // gives 28.53, 30, 30 and 30, so three of the four agree on 10:15:30 as the clock's zero.
    track.durations_ms = {1000, 1000, 1000, 500};
    ASSERT_EQ(test::write_data_tracks(path, {track}, "mp4"), "");
    auto data = extract_embedded_gps(path.string());
    ASSERT_TRUE(data);
    ASSERT_EQ(data->points.size(), 63u);
    const auto start = *parse_rfc3339("2025-07-16T10:15:30Z");
    for (std::size_t i = 0; i < 63; ++i) {
        // The last payload has 9 samples in half a second, so the step stays 1/18 s and the final
        // sample is due at 3.444 s. Spread over a full second, it would land at 3.889 s.
        const double expect = i < 54 ? static_cast<double>(i) / 18.0 : 3.0 + static_cast<double>(i - 54) / 18.0;
        const double got = std::chrono::duration<double>(*data->points[i].timestamp - start).count();
        EXPECT_NEAR(got, expect, 1e-6) << i;
    }
    EXPECT_EQ(format_rfc3339(*data->recording_start), "2025-07-16T10:15:30Z");  // the clock's 0, not the stale GPSU

    // Without any GPSU nothing dates the samples.
    std::vector<gpmf::ClockedPayload> untimed(1);
    // This calls the timing step directly. The payload has a start, a duration and samples but no
    // GPSU, so the samples have offsets and no date to add them to.
    untimed[0].duration = 1.0;
    untimed[0].gps5.resize(3);
    const auto timed = gpmf::time_by_clock(untimed);
    EXPECT_FALSE(timed.at_zero);
    for (const auto& p : timed.points) EXPECT_FALSE(p.timestamp);
}

// A camera's 18 Hz GPS, a ride climbing 6 % at 5 m/s: samples 0.28 m apart still show the grade.
TEST(EmbeddedGps, DenseGps5ShowsTheGrade) {
    // Degrees of latitude in one metre: on a sphere of radius 6,371,000 m a degree is about
    // 111,194.93 m long.
    const double metre = 1.0 / 111194.92664455873;
    const double step_m = 5.0 / 18;
    std::vector<std::vector<std::uint8_t>> packets;
    for (int second = 0; second < 4; ++second) {
        g::Bytes samples;
        for (int k = 0; k < 18; ++k) {
            const int n = second * 18 + k;
            // Height rises 60 mm per metre travelled, which is 6 %: at n = 18 the sample is 5 m
            // further on and 300 mm higher. A latitude unit of 1e-7 degrees is about 11 mm, so
            // rounding to the nearest unit keeps the error small against a step of 278 mm.
            const g::Bytes one = g::i32s(
                {std::llround((46.5 + n * step_m * metre) * 1e7), 75000000, std::llround(100000 + n * step_m * 60), 5000, 0});
            samples.insert(samples.end(), one.begin(), one.end());
        }
        // The second is appended as one digit, giving :30 to :33. More than ten packets would make
        // the text a character too long and break its format.
        const std::string gpsu = "25071610153" + std::to_string(second) + ".000";
        packets.push_back(g::nest("DEVC", {g::nest("STRM", {g::gps5_scale(), g::gpsf(3), g::gpsp(150), g::gpsu(gpsu),
                                                            g::klv("GPS5", 'l', 20, 18, samples)})}));
    }
    auto path = test::scratch_dir() / "climb_18hz.mp4";
    test::DataTrack track{"gpmd", "GoPro MET", packets};
    track.durations_ms = {1000, 1000, 1000, 1000};
    ASSERT_EQ(test::write_data_tracks(path, {track}, "mp4"), "");
    auto data = extract_embedded_gps(path.string());
    ASSERT_TRUE(data);
    ASSERT_EQ(data->points.size(), 72u);
    // Checking starts one second, or about 5 m, into the ride; nothing is asked of the gradients
    // before that.
    for (std::size_t i = 18; i < data->points.size(); ++i) {
        ASSERT_TRUE(data->points[i].gradient_pct) << i;
        EXPECT_NEAR(*data->points[i].gradient_pct, 6.0, 0.3) << i;
    }
}

// A payload centuries from the clock's start is no recording's: it neither anchors the clock nor
// takes a time, and no sum of a GPSU and a clock value leaves the range a time holds.
TEST(EmbeddedGps, PayloadsCenturiesOnTheClockNeitherAnchorNorOverflow) {
    // Each payload lasts one second and holds three samples, so their offsets are 0, 1/3 and 2/3 s
    // from its start.
    const auto payload = [](double start, std::optional<telemetry::UtcTime> gpsu) {
        gpmf::ClockedPayload p{start, 1.0, gpsu, {}};
        p.gps5.resize(3);
        return p;
    };
    const auto in_2025 = parse_rfc3339("2025-07-16T10:15:30Z"), in_2099 = parse_rfc3339("2099-12-31T00:00:00Z");
    struct Case {
        const char* name;
        std::vector<gpmf::ClockedPayload> payloads;
        std::vector<std::optional<double>> times;  // per point, seconds after 2025-07-16T10:15:30Z
    };
    // The first payload must be timed as if it stood alone, and the second must stay without times
    // even though it carries a GPSU of its own.
    const std::vector<std::optional<double>> first_timed{0.0, 1 / 3.0, 2 / 3.0, std::nullopt, std::nullopt, std::nullopt};
    // A signed 64-bit nanosecond count ends near 9.22e9 s. A start of 1e10 is well past that in
    // either direction, and 9.3e9 is only just past it.
    const Case cases[] = {
        {"a start past 2^63 ns", {payload(0, in_2025), payload(1e10, in_2099)}, first_timed},
        {"a start before -2^63 ns", {payload(0, in_2025), payload(-1e10, in_2099)}, first_timed},
        {"a start just past the clock's range", {payload(0, in_2025), payload(9.3e9, in_2099)}, first_timed},
        // The anchor of a 2099 GPSU at -3.1e9 s lies in 2197: 3.1e9 s on from it is past 2262.
        {"a sum past 2262", {payload(-3.1e9, in_2099), payload(3.1e9, std::nullopt)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto timed = gpmf::time_by_clock(c.payloads);
        ASSERT_EQ(timed.points.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) {
            // An empty list of times asks only which points are timed: the first payload's three
            // are, the second's three are not.
            if (c.times.empty()) {
                EXPECT_EQ(timed.points[i].timestamp.has_value(), i < 3) << i;
                continue;
            }
            ASSERT_EQ(timed.points[i].timestamp.has_value(), c.times[i].has_value()) << i;
            if (c.times[i]) {
                EXPECT_NEAR(std::chrono::duration<double>(*timed.points[i].timestamp - *in_2025).count(), *c.times[i], 1e-6) << i;
            }
        }
    }
}

TEST(EmbeddedGps, DjiSidecarOfAPlainVideo) {
    auto dir = test::scratch_dir() / "dji";
    fs::create_directories(dir);
    auto plain = test::generated_clip(64, 64, 1);
    // The sidecar is looked for beside the video, so the clip is copied into its own folder. With
    // no sidecar there yet, both calls must find nothing.
    fs::copy_file(plain, dir / "DJI_0001.MP4", fs::copy_options::overwrite_existing);
    const auto video = (dir / "DJI_0001.MP4").string();
    EXPECT_FALSE(extract_embedded_gps(video));
    EXPECT_FALSE(detect_embedded_source(video));
    // The extension is in lower case here and in upper case in the other tests; both have to be
    // found.
    write_srt(dir / "DJI_0001.srt");
    EXPECT_EQ(detect_embedded_source(video), EmbeddedTelemetrySource::DjiSrt);
    auto data = extract_embedded_gps(video);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->source, EmbeddedTelemetrySource::DjiSrt);
    // The sidecar dates its points, but they do not give a recording start as the GoPro stream
    // does.
    EXPECT_FALSE(data->recording_start);
    EXPECT_EQ(data->points.size(), 2u);
}

// Only the last extension is removed, so clip.final.mp4 belongs with clip.final.SRT and not with
// clip.SRT. Detection goes by the file's presence, whereas extraction needs points: the text "x"
// is detected but yields no data.
TEST(EmbeddedGps, SidecarDetectionUsesTheWholeStem) {
    auto dir = test::scratch_dir() / "stems";
    fs::create_directories(dir);
    std::ofstream(dir / "clip.SRT") << "x";
    EXPECT_FALSE(detect_embedded_source((dir / "clip.final.mp4").string()));
    std::ofstream(dir / "clip.final.SRT") << "x";  // camera fields only would still count
    EXPECT_EQ(detect_embedded_source((dir / "clip.final.mp4").string()), EmbeddedTelemetrySource::DjiSrt);
    EXPECT_FALSE(extract_embedded_gps((dir / "clip.final.mp4").string()));
    // A bare name, an empty path and a path that ends in a folder must give no source rather than
    // an error.
    EXPECT_FALSE(detect_embedded_source("clip.mp4"));
    EXPECT_FALSE(detect_embedded_source(""));
    EXPECT_FALSE(detect_embedded_source((dir / "").string()));
}

}  // namespace
}  // namespace corvanta::video::embedded_gps

namespace corvanta::video::embedded_gps {
namespace {

TEST(EmbeddedGpsSeams, ImportTasksUseTheVideoReaders) {
    auto clip = gopro_clip("seam_gopro.mp4");
    auto extractor = app::tasks::video_embedded_gps_extractor();
    auto found = extractor.extract(clip);
    // The result has two layers: the outer one tells whether the extraction ran, the inner one
    // whether it found GPS data. A plain video is therefore a success with an empty inner value,
    // and both layers must be checked before the data is used.
    ASSERT_TRUE(found && *found);
    EXPECT_EQ(extractor.source_name(**found), "GoproGpmf");
    auto plain = test::generated_clip(64, 64, 1);
    auto nothing = extractor.extract(plain);
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(*nothing);
    EXPECT_FALSE(app::tasks::probe_dji_mp4(plain));
}

}  // namespace
}  // namespace corvanta::video::embedded_gps
