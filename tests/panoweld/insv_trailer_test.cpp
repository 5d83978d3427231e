// A recording read from its own trailer (no sidecars): metadata, motion and frame times, and
// broken trailers that fail with their reason without reading past the file.
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <span>
#include <string>

#include "common/insv_trailer_writer.h"
#include "panoweld/insv/recording.h"
#include "panoweld/insv/trailer.h"
#include "panoweld/scene/scene.h"
#include "telemetry/importers/temp_dir.h"

namespace panoweld {
namespace {

namespace tw = corvanta::test::insv_trailer;
using corvanta::test::TempDir;

// Writes recordings to a temporary directory, picture bytes followed by a trailer built from
// records, and loads them back with insv::load_recording. camera_json and frames_at_30 supply the
// facts expected back, and the tests then vary the sidecar, the record lengths or the encoding and
// check the loaded values or the exact error text. A sidecar is found by the video's own name with
// .meta.json in place of .insv. Two tests also call the trailer functions on bytes in memory. The
// extra text goes in just before the closing brace, so it must bring its own leading comma.
std::string camera_json(double dst_width, std::string_view extra = "") {
    std::string list;
    for (double v : scene::ideal_offset_v3(1000)) list += (list.empty() ? "" : ",") + fmt::format("{}", v);
    return fmt::format(R"({{"camera_type":"Dual 360","offset_v3":[{}],"window_crop_info":{{"dst_width":{}}},)"
                       R"("rolling_shutter_time":12.5,"first_gps_timestamp":1717236900123{}}})",
                       list, dst_width, extra);
}

// Stamps are whole milliseconds from 5000, cut by the integer division: 5000, 5033, 5066, 5100.
// Each third frame is therefore exact again. The exposure of 0.002 is in seconds.
std::vector<tw::Exposure> frames_at_30(int n) {
    std::vector<tw::Exposure> out;
    for (int i = 0; i < n; ++i) out.push_back({static_cast<std::uint64_t>(5000 + i * 100 / 3), 0.002});
    return out;
}

// Longer than a footer, so the check for a file that is too short cannot answer in place of the
// trailer checks.
const std::string kVideo(4096, 'v');  // stands in for the picture data before the trailer

TEST(InsvTrailer, ARecordingWithoutSidecarsIsReadFromItsOwnRecords) {
    TempDir dir;
    const auto vid = dir.write("VID_20240101_120000_00_001.insv", kVideo);
    // The first metadata record is valid JSON but has no offset_v3, so it must be passed over for
    // the next one. The unknown record type in front must not stop the reading either.
    tw::append(
        vid, tw::trailer({
                 tw::Record{0x0700, "gps fixes this program does not read", {}},
                 tw::metadata(R"({"camera_type":"no calibration here"})"),
                 tw::metadata(camera_json(5760)),
                 tw::metadata(camera_json(111)),  // a later one never wins
                 tw::inertial({{5000, {0, 0, 1}, {std::numbers::pi, 0, 0}}, {5001, {0.5, 0, 1}, {0, -std::numbers::pi / 2, 0}}}),
                 tw::exposures(frames_at_30(90)),
             }));
    auto rec = insv::load_recording(vid);
    ASSERT_TRUE(rec) << rec.error().message;
    EXPECT_EQ(rec->meta.camera_type, "Dual 360");
    EXPECT_EQ(rec->meta.dst_width, 5760);
    EXPECT_EQ(rec->meta.rolling_shutter_time, 12.5);
    EXPECT_EQ(rec->meta.first_gps_timestamp, 1717236900123);
    ASSERT_EQ(rec->imu.size(), 2u);
    // Record times are in milliseconds and rows in seconds: 5000 becomes 5.0, not made relative to
    // the first row.
    EXPECT_DOUBLE_EQ(rec->imu[0].t, 5.0);
    EXPECT_DOUBLE_EQ(rec->imu[0].gyro[0], 180.0);     // rad/s to degrees per second
    EXPECT_DOUBLE_EQ(rec->imu[0].accel[2], 9.80665);  // g to m/s^2
    EXPECT_DOUBLE_EQ(rec->imu[1].gyro[1], -90.0);
    EXPECT_DOUBLE_EQ(rec->imu[1].accel[0], 0.5 * 9.80665);
    ASSERT_TRUE(rec->frame_times);
    // The rate comes out as 30 although the stamps step unevenly by 33 or 34 ms.
    EXPECT_EQ(rec->frame_times->fps, 30);
    ASSERT_EQ(rec->frame_times->times.size(), 90u);
    EXPECT_NEAR(rec->frame_times->times[0], -0.001 - 0.0009, 1e-12);  // mid-exposure, less 0.9 ms
    // Frame 3 is stamped 5100 ms, 0.1 s after the first. Taking off half of the 2 ms exposure and
    // the 0.9 ms gives 0.0981 s. Frames 1 and 2 would carry the error of the cut milliseconds.
    EXPECT_NEAR(rec->frame_times->times[3], 0.1 - 0.001 - 0.0009, 1e-12);
}

TEST(InsvTrailer, MotionIsOptionalAndTheSidecarStillWins) {
    TempDir dir;
    const auto vid = dir.write("VID_20240101_120000_00_001.insv", kVideo);
    // No inertial record at all: the load succeeds with no rows, while the exposures still give
    // frame times.
    tw::append(vid, tw::trailer({tw::metadata(camera_json(5760)), tw::exposures(frames_at_30(2))}));
    auto rec = insv::load_recording(vid);
    ASSERT_TRUE(rec) << rec.error().message;
    EXPECT_TRUE(rec->imu.empty());
    ASSERT_TRUE(rec->frame_times);

    dir.write("VID_20240101_120000_00_001.meta.json", camera_json(1234));
    auto sidecar = insv::load_recording(vid);
    ASSERT_TRUE(sidecar) << sidecar.error().message;
    EXPECT_EQ(sidecar->meta.dst_width, 1234);
    // The trailer still holds its exposures, but once the sidecar supplies the metadata no frame
    // times are reported.
    EXPECT_FALSE(sidecar->frame_times);

    // A broken trailer beside a sidecar: the sidecar's facts, no motion.
    const auto broken = dir.write("VID_20240101_130000_00_002.insv", kVideo + "8db42d694ccc418790edff439fe026bf");
    dir.write("VID_20240101_130000_00_002.meta.json", camera_json(1234));
    auto with_sidecar = insv::load_recording(broken);
    ASSERT_TRUE(with_sidecar) << with_sidecar.error().message;
    EXPECT_TRUE(with_sidecar->imu.empty());
}

TEST(InsvTrailer, BrokenTrailersSayWhatIsWrong) {
    const std::string meta = camera_json(5760);
    struct Case {
        const char* name;
        std::string tail;  // appended to the picture bytes
        // Without the "insv reader: " prefix, which the loop adds.
        std::string error;
    };
    // One more than the 4096 allowed. The payloads are empty, so the count is what trips and not
    // the size.
    std::vector<tw::Record> too_many(4097, tw::Record{0x0900, "", {}});
    // Three stray bytes before the first record, too few for a record header.
    const std::string cut = "abc" + tw::trailer({tw::metadata(meta)}, tw::trailer({tw::metadata(meta)}).size() + 3);
    // Records are read from the end backwards: a header follows its payload, and its length says
    // how many bytes before it belong to the record. That is why an oversized record is measured
    // against the bytes that come before it, and why record 1 is the last one in the file. In the
    // cut header case the declared length includes the three stray bytes, so after record 1 the
    // reader still has something left and tries it as a header. Cutting the trailer to 60 bytes
    // loses its ending, which makes it look like plain video.
    const Case cases[] = {
        {"plain video", "", "no camera trailer at the end of the file"},
        {"magic cut short", tw::trailer({tw::metadata(meta)}).substr(0, 60), "no camera trailer at the end of the file"},
        {"length past the file", tw::trailer({tw::metadata(meta)}, 0x7fffffff),
         fmt::format("the camera trailer says it is {} bytes, but the file has only {}", 0x7fffffff,
                     kVideo.size() + tw::trailer({tw::metadata(meta)}).size())},
        {"length under the footer", tw::trailer({}, 12), "the camera trailer says it is 12 bytes, less than its footer"},
        {"record past the trailer's start", tw::trailer({tw::Record{0x0101, meta, 0xfffffff0}}),
         fmt::format("the camera trailer's record 1 (0x0101) says {} bytes, but only {} come before it", 0xfffffff0,
                     meta.size())},
        {"header cut short", cut, "the camera trailer's record 2 is cut short"},
        {"absurd record count", tw::trailer(too_many), "the camera trailer has more than 4096 records"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto vid = dir.write("VID_20240101_120000_00_001.insv", kVideo);
        tw::append(vid, c.tail);
        auto rec = insv::load_recording(vid);
        // An assertion and not an expectation, because error() may not be called on a result that
        // holds a value.
        ASSERT_FALSE(rec) << c.name;
        EXPECT_EQ(rec.error().message, "insv reader: " + c.error) << c.name;
    }

    TempDir dir;
    // Metadata that is no JSON object is skipped: without a sidecar there is no calibration, with
    // one the trailer's motion is still used.
    for (const std::string& unreadable :
         {std::string("{\"offset_v3\":[2,"), std::string("[1,2]"), std::string("\x0a\x10protobuf")}) {
        const auto vid = dir.write("VID_20240101_140000_00_004.insv", kVideo);
        tw::append(vid, tw::trailer({tw::metadata(unreadable), tw::inertial({{1000, {0, 0, 1}, {0, 0, 0}}})}));
        // The rounds share one file name, so the sidecar of the round before must go first or the
        // load would succeed. In the first round there is nothing to remove, which is not an
        // error.
        std::filesystem::remove(dir.path() / "VID_20240101_140000_00_004.meta.json");
        EXPECT_EQ(insv::load_recording(vid).error().message, "no Insta360 metadata with offset_v3 in " + vid.string());
        dir.write("VID_20240101_140000_00_004.meta.json", camera_json(1234));
        auto with_sidecar = insv::load_recording(vid);
        ASSERT_TRUE(with_sidecar) << with_sidecar.error().message;
        EXPECT_EQ(with_sidecar->imu.size(), 1u) << unreadable;
    }

    // A file shorter than a footer never reads before its start.
    const auto tiny = dir.write("VID_20240101_120000_00_002.insv", "8db4");
    EXPECT_EQ(insv::load_recording(tiny).error().message, "insv reader: the file is too short to hold a camera trailer");

    // Records without calibration: the reader succeeds, the load names what is missing.
    const auto no_calibration = dir.write("VID_20240101_120000_00_003.insv", kVideo);
    tw::append(no_calibration, tw::trailer({tw::metadata("{}"), tw::exposures(frames_at_30(3))}));
    EXPECT_EQ(insv::load_recording(no_calibration).error().message,
              "no Insta360 metadata with offset_v3 in " + no_calibration.string());
}

TEST(InsvTrailer, LengthsAreCheckedBeforeAnyRead) {
    // The pure steps on bytes in memory, as the fuzz target drives them.
    const std::string t = tw::trailer({tw::metadata(camera_json(5760))});
    // The span only points into t, which has to outlive each use of it below.
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(t.data()), t.size());
    const auto footer = bytes.last(insv::trailer::kFooterSize);
    auto length = insv::trailer::trailer_length(footer, t.size());
    ASSERT_TRUE(length);
    EXPECT_EQ(*length, t.size());
    // A trailer that fills the whole file is accepted, and one byte less of file is refused, so
    // the bound is exact.
    EXPECT_FALSE(insv::trailer::trailer_length(footer, t.size() - 1));
    EXPECT_FALSE(insv::trailer::trailer_length(bytes.first(10), t.size()));
    // An empty trailer that claims 300 MiB; nothing of that size is allocated. The file size
    // passed below is 1 TiB, so the length fits the file and only the 256 MiB cap can refuse it.
    std::string huge = tw::trailer({}, 300u << 20);
    auto big =
        insv::trailer::trailer_length(std::span(reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size()), 1ull << 40);
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().message, fmt::format("the camera trailer says it is {} bytes, more than {}", 300u << 20, 256u << 20));
    auto parsed = insv::trailer::parse_trailer(bytes);
    ASSERT_TRUE(parsed) << parsed.error().message;
    // The camera record is kept as the one sample. Having no inertial record leaves the motion
    // empty without failing the parse.
    ASSERT_EQ(parsed->samples.size(), 1u);
    EXPECT_FALSE(parsed->inertial);
}

// A torn motion record costs the motion and nothing else; torn exposures cost only themselves.
TEST(InsvTrailer, ATornMotionOrExposureRecordDropsOnlyThatData) {
    const std::string meta = camera_json(5760);
    // 57 bytes are one whole 56-byte sample and one byte over.
    const tw::Record torn_motion{0x0300, std::string(57, '\0'), {}};
    const tw::Record torn_exposures{0x0400, std::string(20, '\0'), {}};
    const auto good_motion = tw::inertial({{5000, {0, 0, 1}, {0, 0, 0}}, {5001, {0, 0, 1}, {0, 0, 0}}});
    struct Case {
        const char* name;
        std::vector<tw::Record> records;
        // A torn motion record drops the rows of the good one too, whichever comes first, so the
        // count is 0 and not 2. Exposures behave differently: a good record beside a torn one
        // still gives frame times.
        std::size_t imu_rows;
        bool frame_times;
    };
    const Case cases[] = {
        {"torn motion after good motion",
         {tw::metadata(meta), good_motion, torn_motion, tw::exposures(frames_at_30(30))},
         0,
         true},
        {"torn motion before good motion",
         {tw::metadata(meta), torn_motion, good_motion, tw::exposures(frames_at_30(30))},
         0,
         true},
        {"torn exposures only", {tw::metadata(meta), good_motion, torn_exposures}, 2, false},
        {"torn exposures beside good ones",
         {tw::metadata(meta), good_motion, torn_exposures, tw::exposures(frames_at_30(30))},
         2,
         true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto vid = dir.write("VID_20240101_120000_00_001.insv", kVideo);
        tw::append(vid, tw::trailer(c.records));
        auto rec = insv::load_recording(vid);
        ASSERT_TRUE(rec) << c.name << ": " << rec.error().message;
        // The metadata must survive in each case, since a torn record may not fail the load.
        EXPECT_EQ(rec->meta.dst_width, 5760) << c.name;
        EXPECT_EQ(rec->meta.first_gps_timestamp, 1717236900123) << c.name;
        EXPECT_EQ(rec->imu.size(), c.imu_rows) << c.name;
        EXPECT_EQ(rec->frame_times.has_value(), c.frame_times) << c.name;
    }
    // The parse keeps why the motion is missing.
    const std::string bytes = tw::trailer({tw::metadata(meta), good_motion, torn_motion});
    auto parsed = insv::trailer::parse_trailer(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(parsed) << parsed.error().message;
    // The parse itself succeeds and the reason sits inside the inertial result, so it has to be
    // read from there and not from parsed.
    ASSERT_FALSE(parsed->inertial);
    EXPECT_EQ(parsed->inertial.error().message, "the inertial record's 57 bytes are not whole 56-byte samples");
}

// The camera record as a CBOR map gives the same facts as its JSON text, with CBOR's own kinds.
TEST(InsvTrailer, TheCameraRecordIsReadAsTextOrAsBinary) {
    namespace cb = tw::cbor;
    std::vector<std::string> list;
    // CBOR stores a negative integer as -1 - n, so -90 is written with n = 89. Zero takes the
    // unsigned branch.
    for (double v : scene::ideal_offset_v3(1000)) {
        // Whole values as integers, as a camera writes them, the rest as doubles.
        if (v == std::floor(v) && v >= 0)
            list.push_back(cb::uint(static_cast<std::uint64_t>(v)));
        else if (v == std::floor(v))
            list.push_back(cb::negative(static_cast<std::uint64_t>(-v - 1)));
        else
            list.push_back(cb::f64(v));
    }
    // Text among the numbers must be skipped without taking up a place, or the values behind it
    // would shift by one and the lenses would differ from the text form.
    list.insert(list.begin() + 5, cb::text("skipped, as in the text form"));
    // gps is an item already encoded, so the caller can put any CBOR kind there. The list is
    // captured by reference and must be complete before the first call.
    const auto binary = [&](std::string gps) {
        return cb::map({{"camera_type", cb::text("Dual 360")},
                        {"fw_version", cb::text("v1.2")},
                        {"offset_v3", cb::array(list)},
                        {"window_crop_info", cb::map({{"dst_width", cb::uint(5760)}})},
                        {"rolling_shutter_time", cb::f64(12.5)},
                        {"first_gps_timestamp", std::move(gps)}});
    };
    TempDir dir;
    const auto text_vid = dir.write("VID_20240101_120000_00_001.insv", kVideo);
    tw::append(text_vid,
               tw::trailer({tw::metadata(camera_json(5760, R"(,"fw_version":"v1.2")")), tw::exposures(frames_at_30(30))}));
    const auto binary_vid = dir.write("VID_20240101_130000_00_001.insv", kVideo);
    tw::append(binary_vid, tw::trailer({tw::metadata(binary(cb::uint(1717236900123))), tw::exposures(frames_at_30(30))}));
    auto from_text = insv::load_recording(text_vid);
    auto from_binary = insv::load_recording(binary_vid);
    ASSERT_TRUE(from_text) << from_text.error().message;
    ASSERT_TRUE(from_binary) << from_binary.error().message;
    EXPECT_EQ(from_binary->meta.camera_type, "Dual 360");
    EXPECT_EQ(from_binary->meta.fw_version, "v1.2");
    EXPECT_EQ(from_binary->meta.dst_width, 5760);
    EXPECT_EQ(from_binary->meta.rolling_shutter_time, 12.5);
    EXPECT_EQ(from_binary->meta.first_gps_timestamp, 1717236900123);
    // Exact equality holds because the JSON prints each double with enough digits to read it back
    // unchanged, and CBOR stores its bits.
    EXPECT_EQ(from_binary->meta.lenses, from_text->meta.lenses);
    ASSERT_TRUE(from_binary->frame_times);

    // Only a positive integer within the signed range is a GPS time.
    const std::pair<std::string, std::optional<std::int64_t>> gps_times[] = {
        {cb::uint(42), 42},
        {cb::uint(0x8000000000000000ull), std::nullopt},
        {cb::negative(4), std::nullopt},
        {cb::f64(1717236900123.0), std::nullopt},
        {cb::text("1717236900123"), std::nullopt},
    };
    // The second value is 2^63, one above the largest signed 64-bit integer, and negative(4)
    // encodes -5. The double and the text carry a plausible time but are the wrong kind. An
    // unusable time leaves the field empty and the load still succeeds.
    for (const auto& [gps, expected] : gps_times) {
        const auto vid = dir.write("VID_20240101_140000_00_001.insv", kVideo);
        tw::append(vid, tw::trailer({tw::metadata(binary(gps))}));
        auto rec = insv::load_recording(vid);
        ASSERT_TRUE(rec) << rec.error().message;
        EXPECT_EQ(rec->meta.first_gps_timestamp, expected);
    }

    // A cut or garbled binary record is skipped like unreadable text, whatever byte it ends at.
    const std::string whole = binary(cb::uint(42));
    std::vector<std::string> broken;
    // Cuts at 0, 7, 14 bytes and so on, starting with an empty payload and never reaching the
    // whole map. They land inside keys, lengths and numbers alike.
    for (std::size_t n = 0; n < whole.size(); n += 7) broken.push_back(whole.substr(0, n));
    // The map alone would read correctly, so the extra byte must reject the whole payload.
    broken.push_back(whole + "x");                                              // bytes after the map
    // Byte 0x81 opens an array of one item. A reader that calls itself for each level needs a
    // depth limit here, or longer input of this kind could exhaust the stack.
    broken.push_back(std::string(200, static_cast<char>(0x81)) + cb::uint(1));  // arrays nested 200 deep
    // Major type 2 with length 3, a kind that JSON has no counterpart for.
    broken.push_back(cb::map({{"offset_v3", cb::head(2, 3) + "abc"}}));         // a byte string
    // This byte opens a map without a count, which runs until a break byte; none follows.
    broken.push_back("\xbf");                                                   // an indefinite map
    broken.push_back(cb::array({cb::uint(2)}));                                 // not a map
    for (const auto& payload : broken) {
        const auto vid = dir.write("VID_20240101_150000_00_001.insv", kVideo);
        tw::append(vid, tw::trailer({tw::metadata(payload)}));
        auto rec = insv::load_recording(vid);
        ASSERT_FALSE(rec);
        // The error is the one for missing calibration, not a reader error: a bad camera record is
        // passed over and the trailer itself stays readable.
        EXPECT_EQ(rec.error().message, "no Insta360 metadata with offset_v3 in " + vid.string());
    }
}

}  // namespace
}  // namespace panoweld
