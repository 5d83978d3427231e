// DJI metadata streams inside MP4/MOV: text packets, protobuf records, and what is found otherwise.
#include "video/embedded_gps/dji_mp4.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

#include "telemetry/importers/time_text.h"
#include "video/clips.h"
#include "video/data_track_mp4.h"

namespace corvanta::video::embedded_gps::dji_mp4 {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using telemetry::time_text::format_rfc3339;

// ---- a tiny protobuf writer ----
void varint(Bytes& b, std::uint64_t v) {
    // Seven bits go out per byte, lowest first, with the top bit set while more follow: 300
    // becomes AC 02. The loop runs at least once, so 0 still yields one byte.
    do {
        std::uint8_t byte = v & 0x7F;
        v >>= 7;
        b.push_back(byte | (v ? 0x80 : 0));
    } while (v);
}
Bytes field_msg(std::uint32_t n, const Bytes& body) {
    Bytes b;
    // The key is the field number times 8 plus the wire type; 2 means a length comes next. Field 3
    // gives 0x1A.
    varint(b, n * 8 + 2);
    varint(b, body.size());
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
// Text and nested messages share one encoding, so a string is written as a message body.
Bytes field_text(std::uint32_t n, const std::string& s) { return field_msg(n, Bytes(s.begin(), s.end())); }
// A fixed 64-bit (double) or 32-bit (float) field, little-endian.
template <class T>
Bytes field_fixed(std::uint32_t n, T value) {
    Bytes b;
    // Wire type 1 announces eight bytes and 5 announces four: a double in field 2 has the key
    // 0x11.
    varint(b, n * 8 + (sizeof(T) == 8 ? 1 : 5));
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    b.insert(b.end(), raw, raw + sizeof(T));
    return b;
}
Bytes field_double(std::uint32_t n, double d) { return field_fixed(n, d); }
Bytes field_float(std::uint32_t n, float f) { return field_fixed(n, f); }
Bytes field_varint(std::uint32_t n, std::uint64_t v) {
    Bytes b;
    varint(b, n * 8);
    varint(b, v);
    return b;
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One "djmd" record: position (with optional date-time) and optional velocity.
Bytes djmd(double lat, double lon, std::optional<std::string> date_time, std::optional<std::array<float, 3>> v = std::nullopt) {
    // Latitude and longitude sit one message deeper than the altitude, which is in millimetres:
    // 120500 reads back as 120.5 m.
    Bytes position = cat({field_msg(1, cat({field_double(2, lat), field_double(3, lon)})), field_varint(2, 120500)});
    if (date_time) position = cat({position, field_msg(6, field_text(1, *date_time))});
    Bytes inner = cat({field_text(1, "frame"), field_msg(2, position)});
    // Velocity is a sibling of the position, not part of it, so leaving it out does not change how
    // the position is read.
    if (v) inner = cat({inner, field_msg(3, cat({field_float(1, (*v)[0]), field_float(2, (*v)[1]), field_float(3, (*v)[2])}))});
    // The decoder has to descend through fields 3 and 4 before it reaches the position and
    // velocity.
    return field_msg(3, field_msg(4, inner));
}

TEST(DjiMp4, ProtobufRecordsDecodeAndVelocityGivesSpeedAndHeading) {
    // Velocity (3, 4, 0) gives a speed of sqrt(9 + 16) = 5 and a heading of atan2(4, 3) = 53.13
    // degrees, so the first component counts as north and the second as east.
    auto s = decode_djmd_packet(djmd(22.5, 113.9, "2024-05-01 10:00:00", std::array<float, 3>{3, 4, 0}), 2.5);
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->latitude, 22.5);
    EXPECT_DOUBLE_EQ(*s->elevation_m, 120.5);
    EXPECT_EQ(format_rfc3339(*s->date_time), "2024-05-01T10:00:00Z");
    auto points = djmd_points({*s});
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(*points[0].speed_mps, 5.0);
    EXPECT_NEAR(*points[0].heading_deg, 53.13, 0.01);
    // At sqrt(0.09 + 0.09) = 0.42 m/s the speed is kept, but the point gets no heading.
    auto slow =
        djmd_points({*decode_djmd_packet(djmd(22.5, 113.9, "2024-05-01 10:00:00", std::array<float, 3>{0.3f, 0.3f, 0}), 0)});
    EXPECT_NEAR(*slow[0].speed_mps, 0.42, 0.01);
    EXPECT_FALSE(slow[0].heading_deg);

    // Zero latitude with zero longitude counts as no position, and latitude 91 is out of range;
    // both drop the whole record.
    EXPECT_FALSE(decode_djmd_packet(djmd(0.0, 0.0, "2024-05-01 10:00:00"), 0));
    EXPECT_FALSE(decode_djmd_packet(djmd(91.0, 10.0, std::nullopt), 0));
    // A date-time with "T" in place of the space costs the record only its time; the position
    // still decodes.
    auto bad_time = decode_djmd_packet(djmd(22.5, 113.9, "2024-05-01T10:00:00"), 0);
    ASSERT_TRUE(bad_time);
    EXPECT_FALSE(bad_time->date_time);
}

// The text has whole seconds only, so the first one may have begun at an unknown moment before the
// recording did. The change to the next second is what ties the stream's clock to real time.
TEST(DjiMp4, BaseTimeFollowsTheFirstDateTimeThatAdvances) {
    std::vector<DjmdSample> samples;
    for (int i = 0; i < 6; ++i)
        samples.push_back(
            *decode_djmd_packet(djmd(22.5 + i * 1e-4, 113.9, i < 3 ? "2024-05-01 10:00:00" : "2024-05-01 10:00:01"), 0.5 * i));
    samples.push_back(*decode_djmd_packet(djmd(22.6, 113.9, std::nullopt), 3.0));  // undated still placed
    auto points = djmd_points(samples);
    ASSERT_EQ(points.size(), 7u);
    // Base = 10:00:01 minus the fourth packet's stream time (1.5 s).
    EXPECT_EQ(format_rfc3339(*points[0].timestamp), "2024-05-01T09:59:59.500Z");
    EXPECT_EQ(format_rfc3339(*points[3].timestamp), "2024-05-01T10:00:01Z");
    // The undated sample at 3.0 s is placed by the base alone: 09:59:59.5 plus 3 s.
    EXPECT_EQ(format_rfc3339(*points[6].timestamp), "2024-05-01T10:00:02.500Z");
    // With no date-time in the list there is no base, and so no points.
    EXPECT_TRUE(djmd_points({*decode_djmd_packet(djmd(22.5, 113.9, std::nullopt), 0)}).empty());
}

TEST(DjiMp4, HostileProtobufNeverReadsPastTheEnd) {
    Bytes good = djmd(22.5, 113.9, "2024-05-01 10:00:00", std::array<float, 3>{3, 4, 0});
    // Tries each shorter prefix of a good record. The result does not matter, only that the call
    // returns.
    for (std::size_t n = 0; n < good.size(); ++n)
        (void)decode_djmd_packet(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)), 0);
    // Twelve bytes that all say "more follows": longer than the ten a 64-bit varint can take, and
    // without an end.
    Bytes long_varint(12, 0xFF);
    EXPECT_FALSE(find_protobuf_field(long_varint, 1));
    // Field 3 announces 0xFFFFFFFF bytes (FF FF FF FF 0F) while a single byte follows.
    Bytes huge_length{0x1A, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x01};
    EXPECT_FALSE(find_protobuf_field(huge_length, 3));
    Bytes group{0x0B, 0x00};  // wire type 3
    EXPECT_FALSE(find_protobuf_field(group, 1));
    // The fixed seed repeats the same noise on each run, so a failure can be reproduced.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        Bytes noise(rng() % 256);
        for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
        (void)decode_djmd_packet(noise, 0);
    }
}

TEST(DjiMp4, SmallRules) {
    // A tag with unprintable bytes is shown as hex, a printable one as text without its trailing
    // spaces.
    EXPECT_EQ(codec_tag_text(0x00000001), "0x00000001");
    EXPECT_EQ(codec_tag_text(std::uint32_t('d') | std::uint32_t('j') << 8 | std::uint32_t('m') << 16 | std::uint32_t('d') << 24),
              "djmd");
    EXPECT_EQ(codec_tag_text(std::uint32_t('t') | std::uint32_t('x') << 8 | std::uint32_t(' ') << 16 | std::uint32_t(' ') << 24),
              "tx");
    EXPECT_EQ(summary_text(std::nullopt), "None");
    MetadataParserSummary s;
    s.camera_model = "Osmo \"Action\"";
    s.gps_sample_count = 12;
    const auto text = summary_text(s);
    // Finding the text at position 0 is a prefix check: fields after gps_sample_count are not
    // compared. The quotes inside the model name must come out escaped.
    EXPECT_EQ(text.rfind("Some(MetadataParserSummary { camera_type: None, camera_model: Some(\"Osmo \\\"Action\\\"\"), "
                         "sample_count: 0, tagged_sample_count: 0, metadata_sample_count: 0, gps_sample_count: 12,",
                         0),
              0u)
        << text;
    // A whole number is written without a decimal point.
    EXPECT_EQ(json_number_text(30.0), "30");
    EXPECT_EQ(json_number_text(29.97), "29.97");
    struct Row {
        GpsRecord record;
        bool point;
        std::optional<double> speed, heading;
    };
    // A speed of 36 km/h becomes 10 m/s. The row with 0 and 400 remains a point but has neither
    // speed nor heading. A false last flag or latitude 95 leaves no point at all.
    const Row rows[] = {
        {{1714557600.25, 22.5, 113.9, 36, 90, 10, true}, true, 10.0, 90.0},
        {{1714557600.25, 22.5, 113.9, 0, 400, 10, true}, true, std::nullopt, std::nullopt},
        {{1714557600.25, 22.5, 113.9, 36, 90, 10, false}, false, std::nullopt, std::nullopt},
        {{1714557600.25, 95, 113.9, 36, 90, 10, true}, false, std::nullopt, std::nullopt},
    };
    for (const auto& r : rows) {
        auto p = gps_entry_to_point(r.record);
        ASSERT_EQ(p.has_value(), r.point);
        if (!p) continue;
        EXPECT_EQ(p->speed_mps, r.speed);
        EXPECT_EQ(p->heading_deg, r.heading);
        EXPECT_EQ(format_rfc3339(*p->timestamp), "2024-05-01T10:00:00.250Z");
    }
}

fs::path dji_file(const std::string& name, test::DataTrack track, std::vector<std::pair<std::string, std::string>> meta = {}) {
    auto path = test::scratch_dir() / name;
    // Empty text means the file was written. EXPECT is used because the ASSERT macros cannot stand
    // in a function that returns a value.
    EXPECT_EQ(test::write_data_tracks(path, {std::move(track)}, "mov", meta), "");
    return path;
}

// `i` has to be a single digit, since it is appended to both the seconds and the latitude.
std::string srt_block(int i) {
    return "2024-05-01 10:00:0" + std::to_string(i) + ",000,000\n[iso : 100] [latitude: 22.53" + std::to_string(i) +
           "] [longitude: 113.93] [rel_alt: 1.3 abs_alt: 90.4]";
}

TEST(DjiMp4, TextPacketsDecodeThroughTheSrtParser) {
    std::vector<Bytes> packets;
    for (int i = 0; i < 4; ++i) {
        auto text = srt_block(i);
        packets.emplace_back(text.begin(), text.end());
    }
    // Holds camera settings without a position, so five packets give four points.
    const std::string camera_only = "[iso : 100] [shutter : 1/100]";
    packets.emplace_back(camera_only.begin(), camera_only.end());
    // The encoder text is the one place in this file that says Osmo, and is_osmo is expected to be
    // true; the recording in the next test has no such entry and expects false.
    auto path = dji_file("dbgi.mov", {"dbgi", std::nullopt, packets}, {{"encoder", "DJI OsmoAction4"}});
    auto r = probe_dji_mp4(path.string());
    ASSERT_TRUE(r);
    // The probe answers on three levels: nothing when no stream qualifies, MetadataOnly when one
    // does but gives no route, Decoded when there are points. get_if yields null for the other
    // alternative, hence the check before use.
    auto* decoded = std::get_if<Decoded>(&*r);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->points.size(), 4u);
    ASSERT_EQ(decoded->streams.size(), 1u);
    EXPECT_EQ(decoded->streams[0].codec_tag, "dbgi");
    EXPECT_TRUE(decoded->is_osmo);
}

TEST(DjiMp4, ProtobufStreamWithAndWithoutDateTimes) {
    std::vector<Bytes> dated, undated;
    for (int i = 0; i < 6; ++i) {
        dated.push_back(djmd(22.5 + i * 1e-4, 113.9, i < 3 ? "2024-05-01 10:00:00" : "2024-05-01 10:00:01"));
        undated.push_back(djmd(22.5 + i * 1e-4, 113.9, std::nullopt));
    }
    auto r = probe_dji_mp4(dji_file("djmd.mov", {"djmd", std::nullopt, dated}).string());
    ASSERT_TRUE(r);
    auto* decoded = std::get_if<Decoded>(&*r);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->points.size(), 6u);
    // Packets one second apart; the fourth (stream time 3 s) carries the first advanced date-time.
    EXPECT_EQ(format_rfc3339(*decoded->points[3].timestamp), "2024-05-01T10:00:01Z");
    // Base = 10:00:01 minus the fourth packet's 3 s.
    EXPECT_EQ(format_rfc3339(*decoded->points[0].timestamp), "2024-05-01T09:59:58Z");
    EXPECT_FALSE(decoded->is_osmo);

    // The same positions without any date-time cannot be placed in time, so the stream is reported
    // but no route.
    auto only = probe_dji_mp4(dji_file("djmd_undated.mov", {"djmd", std::nullopt, undated}).string());
    ASSERT_TRUE(only);
    auto* meta = std::get_if<MetadataOnly>(&*only);
    ASSERT_NE(meta, nullptr);
    // The camera-telemetry reader read the track: six tagged samples, none with a GNSS time.
    ASSERT_TRUE(meta->summary);
    EXPECT_EQ(meta->summary->sample_count, 6u);
    EXPECT_EQ(meta->summary->tagged_sample_count, 6u);
    EXPECT_EQ(meta->summary->gps_sample_count, 0u);
    EXPECT_EQ(meta->summary->metadata_sample_count, 0u);
    ASSERT_EQ(meta->streams.size(), 1u);
    EXPECT_EQ(meta->streams[0].codec_tag, "djmd");
}

// ---- the camera-telemetry reader's records (layout in dji_camera_reader.h) ----

Bytes clip_record(float sensor_fps) {
    // These five texts come back in the summary as proto file name, product name, product proto
    // version, library proto version and firmware version.
    const Bytes header = cat({field_text(1, "dvtm_oa5p.proto"), field_text(2, "Osmo Action 5 Pro"), field_text(3, "01.01"),
                              field_text(4, "02.00"), field_text(5, "10.01.23")});
    // The clip record lives in outer field 1 and frame records in field 3, so one packet can carry
    // both. Fields 2 to 7 hold the camera model, sensor frame rate, IMU rate, focal length,
    // stabilisation status and lens profile.
    return field_msg(1, cat({field_msg(1, header), field_text(2, "OA5P"), field_msg(3, field_float(1, sensor_fps)),
                             field_msg(4, field_varint(1, 400)), field_msg(5, field_float(1, 24.5f)),
                             field_msg(6, field_varint(1, 2)), field_msg(7, field_text(1, "lens"))}));
}

// A frame record: position with an optional GNSS time and fix status, velocity, three quaternions.
Bytes frame_record(double lat, double lon, std::optional<std::uint64_t> gnss_ms, std::optional<std::uint64_t> fix,
                   std::array<float, 3> v) {
    Bytes position = cat({field_msg(1, cat({field_double(2, lat), field_double(3, lon)})), field_varint(2, 120500)});
    // A missing fix status is not the same as 0: without one the record still counts, while 0
    // rejects it.
    if (fix) position = cat({position, field_varint(5, *fix)});
    if (gnss_ms) position = cat({position, field_varint(7, *gnss_ms)});
    const Bytes gnss =
        cat({field_msg(2, position), field_msg(3, cat({field_float(1, v[0]), field_float(2, v[1]), field_float(3, v[2])}))});
    const Bytes quaternion = cat({field_float(1, 1), field_float(2, 0), field_float(3, 0), field_float(4, 0)});
    // Field 1 written three times is a repeated field, so each frame adds three to the quaternion
    // count.
    const Bytes attitude = cat({field_msg(1, quaternion), field_msg(1, quaternion), field_msg(1, quaternion)});
    return field_msg(3, cat({field_msg(4, gnss), field_msg(5, attitude)}));
}

TEST(DjiMp4, TheCameraReadersGpsRecordsGiveTheRoute) {
    // Joining two encoded messages gives one message with the fields of both, which is how the
    // first packet holds clip and frame data.
    std::vector<Bytes> packets{cat({clip_record(29.97f), frame_record(22.5, 113.9, 1714557600250, 1, {3, 4, 0})})};
    for (int i = 1; i < 5; ++i)
        packets.push_back(frame_record(22.5 + i * 1e-4, 113.9, 1714557600250 + i * 1000, std::nullopt, {3, 4, 0}));
    packets.push_back(frame_record(22.6, 113.9, 1714557606250, 0, {3, 4, 0}));  // no fix: no point
    // Seven packets give 1 + 4 + 1 = 6 points; because the one without a fix is skipped, this slow
    // one ends up at index 5.
    packets.push_back(frame_record(22.6, 113.9, 1714557607250, 1, {0.3f, 0.3f, 0}));
    auto r = probe_dji_mp4(dji_file("reader.mov", {"djmd", std::nullopt, packets}).string());
    ASSERT_TRUE(r);
    auto* decoded = std::get_if<Decoded>(&*r);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->points.size(), 6u);
    // Millisecond GNSS times: the reader's route, not one rebuilt from the stream's clock.
    EXPECT_EQ(format_rfc3339(*decoded->points[0].timestamp), "2024-05-01T10:00:00.250Z");
    EXPECT_EQ(format_rfc3339(*decoded->points[4].timestamp), "2024-05-01T10:00:04.250Z");
    EXPECT_NEAR(*decoded->points[0].speed_mps, 5.0, 1e-6);
    EXPECT_NEAR(*decoded->points[0].heading_deg, 53.1301, 1e-3);
    EXPECT_NEAR(*decoded->points[0].elevation_m, 120.5, 1e-9);
    EXPECT_NEAR(*decoded->points[5].speed_mps, 0.4243, 1e-3);
}

TEST(DjiMp4, TheCameraReaderSummarisesARecordingWithoutARoute) {
    std::vector<Bytes> packets{clip_record(29.97f)};
    for (int i = 0; i < 3; ++i) packets.push_back(frame_record(22.5, 113.9, std::nullopt, std::nullopt, {0, 0, 0}));
    // Five packets in all: one with clip data, three with a frame, and this one with both. That
    // makes two metadata samples and 4 x 3 = 12 quaternions.
    packets.push_back(cat({clip_record(59.94f), frame_record(22.5, 113.9, std::nullopt, std::nullopt, {0, 0, 0})}));
    auto r = probe_dji_mp4(dji_file("summary.mov", {"djmd", std::nullopt, packets}).string());
    ASSERT_TRUE(r);
    auto* meta = std::get_if<MetadataOnly>(&*r);
    ASSERT_NE(meta, nullptr);
    ASSERT_TRUE(meta->summary);
    const MetadataParserSummary& s = *meta->summary;
    EXPECT_EQ(s.camera_type, "dji");
    // The model is the clip record's own field 2, not the product name from its header.
    EXPECT_EQ(s.camera_model, "OA5P");
    EXPECT_EQ(s.sample_count, 5u);
    EXPECT_EQ(s.tagged_sample_count, 5u);
    EXPECT_EQ(s.metadata_sample_count, 2u);
    EXPECT_EQ(s.gps_sample_count, 0u);
    EXPECT_EQ(s.quaternion_sample_count, 12u);
    EXPECT_TRUE(s.lens_profile_present);
    EXPECT_EQ(s.proto_file_name, "dvtm_oa5p.proto");
    EXPECT_EQ(s.product_name, "Osmo Action 5 Pro");
    EXPECT_EQ(s.product_proto_version, "01.01");
    EXPECT_EQ(s.library_proto_version, "02.00");
    EXPECT_EQ(s.product_firmware_version, "10.01.23");
    EXPECT_EQ(s.imu_sampling_rate_hz, 400u);
    EXPECT_EQ(s.sensor_frame_rate_fps, "59.94");  // the last metadata sample decides
    EXPECT_EQ(s.digital_focal_length, "24.5");
    EXPECT_EQ(s.eis_status, 2u);
}

// A cut or overwritten file is read as far as it goes: an answer or none, never a read past it.
TEST(DjiMp4, ACutOrGarbledRecordingNeverBreaksTheReader) {
    std::vector<Bytes> packets{cat({clip_record(29.97f), frame_record(22.5, 113.9, 1714557600250, 1, {3, 4, 0})})};
    for (int i = 1; i < 4; ++i) packets.push_back(frame_record(22.5, 113.9, 1714557600250 + i * 1000, 1, {3, 4, 0}));
    // A valid recording is built first, so the damage below starts from something the reader can
    // really parse.
    const auto whole = dji_file("whole.mov", {"djmd", std::nullopt, packets});
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 200u);
    std::mt19937 rng(7);
    const auto cut = test::scratch_dir() / "cut.mov";
    // Lengths 0, 37, 74 and so on, so the first cut file is empty. Each round also probes a
    // full-length copy with up to eight bytes overwritten.
    for (std::size_t n = 0; n < bytes.size(); n += 37) {
        // The temporary stream closes at the end of the statement, so the probe opens a completely
        // written file.
        std::ofstream(cut, std::ios::binary | std::ios::trunc) << bytes.substr(0, n);
        (void)probe_dji_mp4(cut.string());
        std::string garbled = bytes;
        for (int k = 0; k < 8; ++k) garbled[rng() % garbled.size()] = static_cast<char>(rng());
        std::ofstream(cut, std::ios::binary | std::ios::trunc) << garbled;
        (void)probe_dji_mp4(cut.string());
    }
}

TEST(DjiMp4, WhichStreamsCount) {
    Bytes junk{1, 2, 3, 4};
    // An unknown tag without a handler name does not qualify, whatever the packet holds.
    EXPECT_FALSE(probe_dji_mp4(dji_file("other.mov", {"xxxx", std::nullopt, {junk}}).string()));
    // The handler name alone is enough here. The empty tag is not read because tag_value is set,
    // and its bytes 01 02 03 04 are unprintable, so the tag is reported as hex. Four junk bytes
    // give no points, hence MetadataOnly.
    auto by_handler = probe_dji_mp4(dji_file("handler.mov", {"", std::string("Dji Meta"), {junk}, 0x04030201}).string());
    ASSERT_TRUE(by_handler);
    auto* meta = std::get_if<MetadataOnly>(&*by_handler);
    ASSERT_NE(meta, nullptr);
    ASSERT_EQ(meta->streams.size(), 1u);
    EXPECT_EQ(meta->streams[0].codec_tag, "0x04030201");
    EXPECT_EQ(meta->streams[0].handler_name, "Dji Meta");
    // A generated clip and a path with no file both give an empty answer.
    EXPECT_FALSE(probe_dji_mp4(test::generated_clip(64, 64, 1).string()));
    EXPECT_FALSE(probe_dji_mp4((test::scratch_dir() / "absent.mp4").string()));
}

}  // namespace
}  // namespace corvanta::video::embedded_gps::dji_mp4
