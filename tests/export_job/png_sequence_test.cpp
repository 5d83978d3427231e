#include "export/service/export_thread/png_sequence.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "export/service/export_thread/overlay_only.h"
#include "export_fixture.h"

namespace corvanta::export_::job::testing {
namespace {

namespace ov = service::export_thread::overlay;
namespace fs = std::filesystem;

TEST(PngSequenceNames, PaddingFollowsTheFrameCount) {
    EXPECT_EQ(ov::png_frame_name(0, ov::png_pad_width(120)), "frame_00000.png");
    EXPECT_EQ(ov::png_frame_name(119, ov::png_pad_width(120)), "frame_00119.png");
    EXPECT_EQ(ov::png_frame_name(7, ov::png_pad_width(250000)), "frame_000007.png");
    EXPECT_EQ(ov::png_pad_width(99999), 5u);
    EXPECT_EQ(ov::png_pad_width(100000), 6u);
}

TEST(PngSequenceNames, ReadBackIsUnpremultiplied) {
    // a half-transparent orange card as the renderer reads it back (premultiplied)
    std::vector<std::uint8_t> px{128, 64, 0, 128, 0, 0, 0, 0, 255, 255, 255, 255, 1, 1, 1, 2};
    ov::unpremultiply_rgba(px);
    EXPECT_EQ(px, (std::vector<std::uint8_t>{255, 128, 0, 128, 0, 0, 0, 0, 255, 255, 255, 255, 128, 128, 128, 2}));
}

// A frame the disk cannot take names the system's reason, as a full disk would ("No space left on
// device"); here a file-size limit refuses the write with its own.
TEST(PngSequenceNames, AFailedWriteKeepsTheSystemsReason) {
    const fs::path folder = temp_dir() / "png_refused";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<std::uint8_t> noise(256 * 256 * 4);
    std::uint32_t x = 12345;
    for (auto& b : noise) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool created = false;
    const auto error = ov::write_png_frame(folder, 5, 256, 256, noise, 3, created);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->rfind("Failed to ", 0), 0u) << *error;
    EXPECT_NE(error->find(" 3: " + std::string(std::strerror(EFBIG))), std::string::npos) << *error;
}

class PngExport : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        auto track = telemetry::parse_telemetry_file(make_gpx("ride4.gpx", 4, 10.0));
        ASSERT_TRUE(track);
        job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
            *track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
        job.overlay_only = true;
        job.format = ExportFormat::OverlayOnlyPngSequence;
        job.overlay_fps = 30;
        job.resolution = ExportResolution::custom(320, 180);
        job.output_path = temp_dir() / "frames";
        fs::remove_all(job.output_path);
        with_cycling(job);
    }
    std::size_t pngs() const {
        std::size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(job.output_path, ec)) n += e.path().extension() == ".png";
        return n;
    }
    ExportJob job;
};

TEST_F(PngExport, OneRgbaFilePerFrame) {
    const auto r = run_export(job);
    ASSERT_TRUE(r.result) << r.result.error().display();
    EXPECT_EQ(pngs(), 120u);
    for (const char* name : {"frame_00000.png", "frame_00119.png"}) {
        std::ifstream f(job.output_path / name, std::ios::binary);
        std::vector<unsigned char> head(26);
        f.read(reinterpret_cast<char*>(head.data()), 26);
        ASSERT_TRUE(f) << name;
        EXPECT_EQ(head[24], 8);  // bit depth
        EXPECT_EQ(head[25], 6);  // colour type RGBA
    }
    EXPECT_FALSE(fs::exists(job.output_path / "frame_00120.png"));
    // transparent where nothing is drawn, opaque pixels where the readouts are
    const std::string rgba = run({"ffmpeg", "-v", "error", "-i", (job.output_path / "frame_00060.png").string(), "-f", "rawvideo",
                                  "-pix_fmt", "rgba", "-"});
    ASSERT_EQ(rgba.size(), 320u * 180u * 4u);
    EXPECT_EQ(static_cast<unsigned char>(rgba[(90 * 320 + 160) * 4 + 3]), 0);
}

TEST_F(PngExport, ExistingFolderKeepsItsFilesAndAClashFails) {
    fs::create_directories(job.output_path);
    { std::ofstream(job.output_path / "notes.txt") << "mine"; }
    ASSERT_TRUE(run_export(job).result);
    EXPECT_TRUE(fs::exists(job.output_path / "notes.txt"));

    // a frame file that is already there is never overwritten; what this export wrote goes again
    fs::remove_all(job.output_path);
    fs::create_directories(job.output_path);
    { std::ofstream(job.output_path / "frame_00003.png") << "not ours"; }
    const auto r = run_export(job);
    ASSERT_FALSE(r.result);
    EXPECT_EQ(r.result.error().display().rfind("Encoding error: Failed to create PNG file 3: ", 0), 0u)
        << r.result.error().display();
    EXPECT_EQ(fs::file_size(job.output_path / "frame_00003.png"), 8u);
    EXPECT_EQ(pngs(), 1u);
}

TEST_F(PngExport, CancelRemovesTheFolderItCreatedAndAFileBlocksTheFolder) {
    auto cancel = std::make_shared<std::atomic<bool>>(true);
    auto pause = std::make_shared<std::atomic<bool>>(false);
    auto [tx, rx] = service::make_pipe<service::ExportEvent>(0);
    const auto r = ov::run_overlay_only_export(job, tx, cancel, pause);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().is_cancelled());
    EXPECT_FALSE(fs::exists(job.output_path));

    { std::ofstream(job.output_path) << "a file"; }
    const auto blocked = run_export(job);
    ASSERT_FALSE(blocked.result);
    EXPECT_EQ(blocked.result.error().display().rfind("Failed to create output file: Failed to create output directory: ", 0), 0u)
        << blocked.result.error().display();
    fs::remove(job.output_path);
}

}  // namespace
}  // namespace corvanta::export_::job::testing

namespace corvanta::export_::job::testing {
namespace {

// A ride north for 10 s, then east: a compass reads north before the turn and east after it.
telemetry::TelemetryTrack turning_ride() {
    std::vector<telemetry::TelemetryPoint> points;
    double lat = 45.0, lon = 8.0;
    for (int i = 0; i <= 20; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = telemetry::UtcTime{std::chrono::seconds(1'700'000'000 + i)};
        p.latitude = lat;
        p.longitude = lon;
        p.speed_mps = 20.0;  // moving: the heading counts
        points.push_back(p);
        (i < 10 ? lat : lon) += 0.0002;
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

// The first PNG of an overlay-only export of the compass alone over one second from `start`, with
// the ride placed `offset` seconds late on the timeline.
std::string compass_frame(const std::string& name, double start, double offset) {
    ExportJob job;
    auto entry = telemetry::TelemetryTrackEntry::create(
        turning_ride(), telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}});
    entry.offset_seconds = offset;
    job.tracks.add_track(entry);
    job.overlay_only = true;
    job.format = ExportFormat::OverlayOnlyPngSequence;
    job.overlay_fps = 30;
    job.resolution = ExportResolution::custom(320, 180);
    job.time_range = TimeRange{start, start + 1};
    job.output_path = temp_dir() / name;
    fs::remove_all(job.output_path);
    auto compass = compositor::layout::OverlayElement::create(compositor::layout::OverlayType::Compass);
    compass.position = {0.3f, 0.2f};
    compass.size = {0.4f, 0.6f};
    job.overlay_elements = {compass};
    if (!run_export(job).result) return {};
    std::ifstream f(job.output_path / "frame_00000.png", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The compass reads the ride once through the track's offset: shifting the ride and the range by
// the same time draws the same frame, and that frame is the one after the turn.
TEST(OverlayOnlyHeading, TheTracksOffsetAppliesOnce) {
    unsetenv("DISPLAY");
    const std::string east = compass_frame("compass_east", 12.5, 0.0);
    const std::string north = compass_frame("compass_north", 5.5, 0.0);
    const std::string shifted = compass_frame("compass_shifted", 15.5, 3.0);
    ASSERT_FALSE(east.empty());
    ASSERT_FALSE(north.empty());
    EXPECT_TRUE(east != north) << "the compass turns with the ride";
    EXPECT_TRUE(shifted == east) << "the shifted ride reads the same instant";
}

}  // namespace
}  // namespace corvanta::export_::job::testing
