// Calibration values, sidecar files, IMU text, frame times and file pairing of a recording.
#include "panoweld/insv/recording.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

#include "core/json/value.h"
#include "panoweld/calib/calibration.h"
#include "panoweld/insv/frame_times.h"
#include "panoweld/insv/pairing.h"
#include "panoweld/scene/scene.h"
#include "telemetry/importers/temp_dir.h"

namespace panoweld {
namespace {

using corvanta::json::Value;
using corvanta::test::TempDir;

TEST(OffsetV3, CountsAndLensNumber) {
    auto values = scene::ideal_offset_v3(1000);
    // A lens count and 38 further values make 39, the least the parser takes. With two lenses 1000
    // wide side by side, the second is centred at 1000 + 500 = 1500, and the calibration width
    // spans both, 2000.
    ASSERT_EQ(values.size(), 39u);
    auto ok = calib::parse_offset_v3(values);
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ((*ok)[0].fx, 440);
    EXPECT_DOUBLE_EQ((*ok)[1].cx, 1500);
    EXPECT_DOUBLE_EQ((*ok)[1].calib_width, 2000);

    struct Case {
        double first;
        std::size_t count;
        std::string error;
    } cases[] = {
        {2, 38, "offset_v3 has 38 values, need at least 39"},
        {3, 39, "offset_v3 describes 3 lenses, expected 2"},
        {2.5, 39, "offset_v3 describes 2.5 lenses, expected 2"},
        {NAN, 39, "offset_v3 describes NaN lenses, expected 2"},
    };
    // Each case spoils one thing in a valid list, so its error has one cause: the first keeps 2
    // lenses but is a value short, the others keep 39 values. 2.5 must fail as it stands; cut to
    // an integer it would pass for 2.
    for (const auto& c : cases) {
        auto v = values;
        v[0] = c.first;
        v.resize(c.count);
        auto r = calib::parse_offset_v3(v);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, c.error);
    }
}

// The extra text goes in after the closing bracket of the list, so it must be empty or begin with
// its own comma.
Value meta_tree(const std::string& extra) {
    auto values = scene::ideal_offset_v3(1000);
    std::string text = "{\"offset_v3\":[2";
    // Entry 0, the lens count, is already written as a literal 2, so the loop starts at 1.
    // std::to_string keeps six decimals, so the lens values in the tree are rounded.
    for (std::size_t i = 1; i < values.size(); ++i) text += "," + std::to_string(values[i]);
    text += "]" + extra + "}";
    auto tree = corvanta::json::parse(text);
    // ASSERT_TRUE returns without a value and so only compiles in void functions; this one returns
    // a tree.
    EXPECT_TRUE(tree) << text;
    return *tree;
}

TEST(MetaJson, FactsAndDefaults) {
    // The lens values alone are enough: absent facts take defaults and do not fail the parse.
    auto plain = calib::meta_from_json(meta_tree(""));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->dst_width, 5312.0);
    EXPECT_EQ(plain->rolling_shutter_time, 0.0);
    EXPECT_FALSE(plain->first_gps_timestamp);
    EXPECT_EQ(plain->camera_type, "");

    auto full = calib::meta_from_json(meta_tree(
        R"(,"camera_type":"X3","fw_version":"1.2","window_crop_info":{"dst_width":2880},"rolling_shutter_time":31.5,"first_gps_timestamp":1700000000000)"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->camera_type, "X3");
    EXPECT_EQ(full->fw_version, "1.2");
    EXPECT_EQ(full->dst_width, 2880.0);
    EXPECT_EQ(full->rolling_shutter_time, 31.5);
    EXPECT_EQ(full->first_gps_timestamp, 1700000000000);

    // Zero, a negative, a fraction, a string and 2^64 - 1, which is beyond the signed 64-bit
    // range, each leave the timestamp unset. The rest of the metadata must still load.
    for (const char* gps : {"0", "-5", "1.5", "\"12\"", "18446744073709551615"}) {
        auto m = calib::meta_from_json(meta_tree(std::string(",\"first_gps_timestamp\":") + gps));
        ASSERT_TRUE(m);
        EXPECT_FALSE(m->first_gps_timestamp) << gps;
    }
}

TEST(MetaJson, OffsetListShapes) {
    auto missing = calib::meta_from_json(*corvanta::json::parse(R"({"camera_type":"X"})"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "offset_v3 is not an array");
    // A document that is not an object gives the same error as an object without the key.
    EXPECT_EQ(calib::meta_from_json(*corvanta::json::parse("[1,2]")).error().message, "offset_v3 is not an array");

    // Two strings among 40 entries leave 38 numbers.
    std::string text = R"({"offset_v3":[2,"a",null)";
    // The list holds 2, a string, a null and 37 ones. Entries that are not numbers are left out
    // before counting, so the error speaks of 1 + 37 = 38 values and not of 40.
    for (int i = 0; i < 37; ++i) text += ",1";
    text += "]}";
    auto r = calib::meta_from_json(*corvanta::json::parse(text));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "offset_v3 has 38 values, need at least 39");
}

TEST(Calibration, UsableOnlyWithPositiveFiniteSizes) {
    EXPECT_TRUE(calib::calibration_usable(scene::ideal_meta(960)));
    auto zero_dst = scene::ideal_meta(960);
    zero_dst.dst_width = 0;
    auto nan_fx = scene::ideal_meta(960);
    // Ordered comparisons with NaN are false, so a check written as fx <= 0 would let this
    // through. It sits in the second lens while the other lens cases use the first, so both have
    // to be examined.
    nan_fx.lenses[1].fx = NAN;
    auto zero_width = scene::ideal_meta(960);
    zero_width.lenses[0].calib_width = 0;
    auto neg_fy = scene::ideal_meta(960);
    neg_fy.lenses[0].fy = -1;
    for (const auto& m : {zero_dst, nan_fx, zero_width, neg_fy}) EXPECT_FALSE(calib::calibration_usable(m));
}

TEST(ImuCsv, Lines) {
    // One text covers a header, both line endings, blank lines between rows, a leading plus sign,
    // an exponent and a last line without a newline.
    auto good = insv::parse_imu_csv("time,gx,gy,gz,ax,ay,az\r\n\r\n0.5,1,2,3,4,5,6\r\n\n+1e-3,-1,inf,0,0,-9.81,0");
    ASSERT_TRUE(good);
    ASSERT_EQ(good->size(), 2u);
    EXPECT_EQ((*good)[0], (insv::ImuRow{0.5, {1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ((*good)[1].t, 1e-3);
    // Infinity passes the parser as an ordinary number. Rows with non-finite values are dropped
    // later, by Rig::build.
    EXPECT_TRUE(std::isinf((*good)[1].gyro[1]));

    struct Case {
        const char* text;
        const char* error;
    } bad[] = {
        {"0,1,2,3,4,5\n", "bad IMU line: 0,1,2,3,4,5"},    {"0,1,2,3,4,5,6,7\n", "bad IMU line: 0,1,2,3,4,5,6,7"},
        {"0, 1,2,3,4,5,6\n", "invalid float literal"},     {"0,1,2,3,4,5,x\n", "invalid float literal"},
        {"0,1,2,3,4,5,nan(1)\n", "invalid float literal"}, {"0,1,2,3,4,5,+-6\n", "invalid float literal"},
        {"0,1,2,3,4,5,\n", "invalid float literal"},
    };
    // With six or eight fields the whole line is quoted; with seven, the first unreadable number
    // decides the error. strtod would take the leading space and nan(1), so the parser has to be
    // stricter than that.
    for (const auto& c : bad) {
        auto r = insv::parse_imu_csv(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().message, c.error);
    }
}

TEST(FrameTimes, KeptRecordsAndRate) {
    // The repeated 0.04 is dropped, leaving three frames 0.04 apart: 1 / 0.04 = 25.
    auto ft = insv::frame_times_from_exposures({{0.0, 0.01}, {0.04, 0.01}, {0.04, 0.01}, {0.08, 0.01}});
    ASSERT_TRUE(ft);
    EXPECT_EQ(ft->fps, 25);
    ASSERT_EQ(ft->times.size(), 3u);
    // A frame's time is its record's time less half the exposure and a fixed 0.0009: 0.04 - 0.005
    // - 0.0009 = 0.0341.
    EXPECT_NEAR(ft->times[1], 0.04 - 0.005 - 0.0009, 1e-15);

    auto thirty = insv::frame_times_from_exposures({{0.0, 0}, {0.0333, 0}, {0.0333, 0}, {0.0667, 0}});
    ASSERT_TRUE(thirty);
    EXPECT_EQ(thirty->times.size(), 3u);
    // The steps are 0.0333 and 0.0334, neither exactly 1/30, yet the rate compares equal to 30:
    // the measured value is snapped to a nominal one.
    EXPECT_EQ(thirty->fps, 30);
    // In decimal 23.988 is halfway between 23.976 and 24; the lower rate is expected.
    EXPECT_EQ(insv::nearest_frame_rate(23.988), 23.976);
    // A repeat and a step backwards give no positive frame interval, so there is no rate and no
    // result.
    EXPECT_FALSE(insv::frame_times_from_exposures({{1.0, 0}, {1.0, 0}, {0.5, 0}}));
}

TEST(FrameTimes, VideoToImuTime) {
    const insv::FrameTimes ft{{0.0, 0.04}, 25};
    // At 25 fps, video time 0.02 is frame position 0.5, halfway between the frame times 0.0 and
    // 0.04.
    EXPECT_NEAR(insv::frame_time_at(ft, 0.02), 0.02, 1e-15);
    // Video time 1.0 is frame 25, far past the last known index 1, and -0.04 is frame -1. Both
    // carry on the line of the known frames and are not clamped to its ends.
    EXPECT_NEAR(insv::frame_time_at(ft, 1.0), 1.0, 1e-12);
    EXPECT_NEAR(insv::frame_time_at(ft, -0.04), -0.04, 1e-15);
    const insv::FrameTimes single{{0.5}, 25};
    // A single frame gives no slope, so video time is simply added to it: 0.5 + 0.02.
    EXPECT_NEAR(insv::frame_time_at(single, 0.02), 0.52, 1e-12);
}

TEST(Pairing, PreviewAndFullResolution) {
    TempDir dir;
    const auto vid = dir.write("VID_20240101_120000_00_001.insv", "");
    const auto lrv = dir.write("LRV_20240101_120000_01_001.lrv", "");
    dir.write("vid_20240101_120000_00_001.insv", "");
    // Partners differ in prefix, in the number after the time (00 or 01) and in extension, and the
    // partner must exist on disk.
    EXPECT_EQ(insv::paired_file(vid), lrv);
    EXPECT_EQ(insv::paired_file(lrv), vid);
    // The LRV file with this date and time exists, so it is the lower-case prefix that rules out a
    // pair.
    EXPECT_FALSE(insv::paired_file(dir.path() / "vid_20240101_120000_00_001.insv"));
    EXPECT_FALSE(insv::paired_file(dir.path() / "VID_20240101_130000_00_001.insv"));  // no preview beside it
    EXPECT_FALSE(insv::paired_file(dir.path() / "VID_.lrv"));
    // The byte 0xff is not valid UTF-8; such a name has to give no pair and not throw.
    EXPECT_FALSE(insv::paired_file(dir.path() / std::string("VID_\xff_00_.insv")));
}

TEST(Pairing, RecordingKeys) {
    EXPECT_EQ(insv::recording_key("/a/LRV_20240101_120000_01_001.lrv"), "20240101_120000");
    EXPECT_EQ(insv::recording_key("VID_20240101_120000_00_001.insv"), "20240101_120000");
    // A key is eight digits, an underscore and six digits. Here a letter stands in the date, and
    // on the next line the time has only five digits.
    EXPECT_FALSE(insv::recording_key("VID_2024010A_120000.insv"));
    EXPECT_FALSE(insv::recording_key("VID_20240101_12000"));
    // The folders differ and do not matter once both names give the same key.
    EXPECT_TRUE(insv::same_recording("/a/VID_20240101_120000_00_001.insv", "/b/LRV_20240101_120000_01_001.lrv"));
    // Names without a key are compared as paths, and a doubled slash makes no difference.
    EXPECT_TRUE(insv::same_recording("/a//x.mp4", "/a/x.mp4"));
    EXPECT_FALSE(insv::same_recording("/a/VID_20240101_120000_00_001.insv", "/a/VID_20240101_120001_00_001.insv"));
}

// Stands in for the camera telemetry reader.
class FakeReader final : public insv::RecordingReader {
public:
    // Hands back canned results without reading the file. The descriptor check holds the loader to
    // opening the file before it calls the reader.
    corvanta::Result<insv::ParsedRecording> parse(int fd, std::uint64_t, const std::filesystem::path&) const override {
        ++calls;
        EXPECT_GE(fd, 0);
        if (error) return corvanta::fail(*error);
        return parsed;
    }
    insv::ParsedRecording parsed;
    // When set, this wins over whatever parsed holds.
    std::optional<std::string> error;
    mutable int calls = 0;
};

// The width marks where metadata came from: the tests put 777 in the recording and another number
// in the sidecar. It is written as 777.000000, which is still a valid JSON number.
std::string meta_text(double dst_width) {
    auto values = scene::ideal_offset_v3(1000);
    std::string text = "{\"offset_v3\":[2";
    for (std::size_t i = 1; i < values.size(); ++i) text += "," + std::to_string(values[i]);
    return text + "],\"window_crop_info\":{\"dst_width\":" + std::to_string(dst_width) + "}}";
}

FakeReader reader_with_everything() {
    FakeReader r;
    insv::ReaderSample empty;
    insv::ReaderSample with_meta;
    with_meta.metadata = *corvanta::json::parse(meta_text(777));
    with_meta.exposures = {{0.0, 0.01}, {1.0 / 30, 0.01}, {2.0 / 30, 0.01}};
    // The empty sample comes first, so the loader has to look past it to find the metadata and
    // exposures.
    r.parsed.samples = {empty, with_meta};
    r.parsed.inertial = std::vector<insv::InertialSample>{{1000, std::array<double, 3>{1, 2, 3}, std::array<double, 3>{4, 5, 6}},
                                                          {1002, std::array<double, 3>{1, 2, 3}, std::nullopt}};
    return r;
}

TEST(LoadRecording, FromTheRecordingItself) {
    TempDir dir;
    const auto vid = dir.write("VID_20240101_120000_00_001.insv", "bytes");
    dir.write("VID_20240101_120000_00_001.imu.csv", "0,0,0,0,0,-9.81,0\n");  // ignored without meta.json
    auto reader = reader_with_everything();
    auto rec = insv::load_recording(vid, reader);
    ASSERT_TRUE(rec) << rec.error().message;
    EXPECT_EQ(rec->meta.dst_width, 777);
    ASSERT_EQ(rec->imu.size(), 1u);
    // The reader's timestamp 1000 becomes 1.0, a division by 1000. The sample at 1002 has no
    // second triple and yields no row, so one row is left of two.
    EXPECT_EQ(rec->imu[0], (insv::ImuRow{1.0, {1, 2, 3}, {4, 5, 6}}));
    ASSERT_TRUE(rec->frame_times);
    EXPECT_EQ(rec->frame_times->fps, 30);

    // Unreadable inertial data costs only the motion: the load succeeds with no rows.
    reader.parsed.inertial = corvanta::fail("no gyro");
    auto no_imu = insv::load_recording(vid, reader);
    ASSERT_TRUE(no_imu);
    EXPECT_TRUE(no_imu->imu.empty());
}

TEST(LoadRecording, SidecarsWinOverTheRecording) {
    TempDir dir;
    const auto vid = dir.write("VID_20240101_120000_00_001.insv", "bytes");
    dir.write("VID_20240101_120000_00_001.meta.json", meta_text(1234));
    auto reader = reader_with_everything();

    auto rec = insv::load_recording(vid, reader);  // IMU from the recording, metadata from the sidecar
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->meta.dst_width, 1234);
    EXPECT_EQ(rec->imu.size(), 1u);
    // The reader still offers three exposures, but with a metadata sidecar they are not used for
    // frame times.
    EXPECT_FALSE(rec->frame_times);

    dir.write("VID_20240101_120000_00_001.imu.csv", "time\n0,0,0,0,0,-9.81,0\n0.001,0,0,0,0,-9.81,0");
    auto with_csv = insv::load_recording(vid, reader);
    ASSERT_TRUE(with_csv);
    // The recording has one usable sample and the CSV two rows, so the count shows which source
    // was taken.
    EXPECT_EQ(with_csv->imu.size(), 2u);

    // The first line is a field short. That discards the whole CSV, good second line included, and
    // the recording's own sample does not step in.
    dir.write("VID_20240101_120000_00_001.imu.csv", "0,0,0,0,0,-9.81\n0.001,0,0,0,0,-9.81,0");
    auto bad_csv = insv::load_recording(vid, reader);
    ASSERT_TRUE(bad_csv);
    EXPECT_TRUE(bad_csv->imu.empty());
}

TEST(LoadRecording, Failures) {
    TempDir dir;
    const auto vid = dir.write("VID_20240101_120000_00_001.insv", "bytes");
    FakeReader reader;
    reader.error = "trailer too short";
    EXPECT_EQ(insv::load_recording(vid, reader).error().message, "insv reader: trailer too short");

    // The reader now succeeds but returns no samples, so the failure comes from the loader itself.
    reader.error.reset();
    EXPECT_EQ(insv::load_recording(vid, reader).error().message, "no Insta360 metadata with offset_v3 in " + vid.string());

    auto missing = insv::load_recording(dir.path() / "VID_none.insv", reader);
    ASSERT_FALSE(missing);
    // Calling rfind with position 0 tests for a prefix. What follows it is the reason for the
    // failure, which is left unchecked.
    EXPECT_EQ(missing.error().message.rfind("open " + (dir.path() / "VID_none.insv").string() + ": ", 0), 0u);

    // A broken sidecar is named, with what is wrong in it: the JSON reader's text, the facts' error.
    const std::pair<const char*, std::string> broken[] = {
        {"{\"offset_v3\":", corvanta::json::parse("{\"offset_v3\":").error().to_string()},
        {"{\"offset_v3\":7}", "offset_v3 is not an array"},
    };
    for (const auto& [text, why] : broken) {
        SCOPED_TRACE(text);
        dir.write("VID_20240101_120000_00_001.meta.json", text);
        // The reader's result has no metadata either, so an ignored sidecar would show up as the
        // "no Insta360 metadata" error.
        auto r = insv::load_recording(vid, reader);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, "metadata file \"VID_20240101_120000_00_001.meta.json\": " + why);
    }
    std::filesystem::remove(dir.path() / "VID_20240101_120000_00_001.meta.json");

    // Without sidecars the built-in reader says what is missing.
    TempDir other;
    auto plain = insv::load_recording(other.write("VID_20240101_120000_00_002.insv", "x"));
    ASSERT_FALSE(plain);
    EXPECT_EQ(plain.error().message.rfind("insv reader: ", 0), 0u);
}

TEST(LoadRecording, SidecarThatIsNotARegularFileIsRefused) {
    TempDir dir;
    const auto vid = dir.write("VID_20240101_120000_00_001.insv", "bytes");
    std::filesystem::create_directory(dir.path() / "VID_20240101_120000_00_001.meta.json");
    FakeReader reader = reader_with_everything();
    // The reader has complete metadata, yet the load must fail: a sidecar that is present but
    // unusable is not passed over in favour of the recording.
    auto r = insv::load_recording(vid, reader);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace panoweld
