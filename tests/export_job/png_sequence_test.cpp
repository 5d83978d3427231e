#include "export/service/export_thread/png_sequence.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <thread>

#include "export/service/export_thread/overlay_only.h"
#include "export/service/export_thread/staged_png_sequence.h"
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
    const auto error = ov::write_png_frame(folder, 5, 256, 256, noise, 3);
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

// What a folder holds before a sequence replaces it: an earlier sequence of 150 frames, a note, a
// file named like no frame of ours and a folder.
void earlier_sequence_in(const fs::path& folder) {
    fs::create_directories(folder / "stills");
    for (int i = 0; i < 150; ++i) std::ofstream(folder / ov::png_frame_name(i, 5)) << "old";
    std::ofstream(folder / "notes.txt") << "mine";
    std::ofstream(folder / "frame_1.png") << "mine";
}

// The names in a folder; `old` counts the files that still hold an earlier frame.
struct Held {
    std::set<std::string> names;
    std::size_t old = 0;
};
Held held(const fs::path& folder) {
    Held h;
    for (const auto& e : fs::directory_iterator(folder)) {
        h.names.insert(e.path().filename().string());
        std::ifstream in(e.path());
        std::string text;
        if (e.is_regular_file() && std::getline(in, text) && text == "old") ++h.old;
    }
    return h;
}

// A sequence over an earlier one in the same folder replaces its frames, removes the ones it has
// no frame for and keeps everything else; nothing of the export's own is left beside it.
TEST_F(PngExport, AnEarlierSequenceIsReplacedAndOtherFilesStay) {
    earlier_sequence_in(job.output_path);
    const auto r = run_export(job);
    ASSERT_TRUE(r.result) << r.result.error().display();
    const Held h = held(job.output_path);
    EXPECT_EQ(h.names.size(), 120u + 3u);
    for (int i = 0; i < 120; ++i) EXPECT_TRUE(h.names.count(ov::png_frame_name(i, 5))) << i;
    for (const char* kept : {"notes.txt", "frame_1.png", "stills"}) EXPECT_TRUE(h.names.count(kept)) << kept;
    EXPECT_EQ(h.old, 0u);
    EXPECT_EQ(fs::file_size(job.output_path / "notes.txt"), 4u);
    EXPECT_EQ(run({"ffprobe", "-v", "error", "-show_entries", "stream=width,height", "-of", "csv=p=0",
                   (job.output_path / "frame_00119.png").string()}),
              "320,180\n");
    // The completion reports the new frames' bytes, not the folder's.
    const auto done = std::find_if(r.events.begin(), r.events.end(),
                                   [](const auto& e) { return e.template is<service::ExportEvent::Completed>(); });
    ASSERT_NE(done, r.events.end());
    std::uint64_t frames_bytes = 0;
    for (int i = 0; i < 120; ++i) frames_bytes += fs::file_size(job.output_path / ov::png_frame_name(i, 5));
    EXPECT_EQ(done->template get_if<service::ExportEvent::Completed>()->file_size_bytes, frames_bytes);
}

// The comparison layer's folder beside the main one is replaced with it, once both are written.
TEST_F(PngExport, TheComparisonLayersFolderIsReplacedWithTheMainOne) {
    const fs::path comparison = job.output_path.parent_path() / "frames_comparison";
    fs::remove_all(comparison);
    earlier_sequence_in(job.output_path);
    earlier_sequence_in(comparison);
    job.export_comparison_separately = true;
    const auto r = run_export(job);
    ASSERT_TRUE(r.result) << r.result.error().display();
    for (const fs::path& folder : {job.output_path, comparison}) {
        SCOPED_TRACE(folder.filename().string());
        const Held h = held(folder);
        EXPECT_EQ(h.names.size(), 120u + 3u);
        EXPECT_EQ(h.old, 0u);
        EXPECT_FALSE(h.names.count(".cvexport.tmp"));
    }
    fs::remove_all(comparison);
}

// Whatever stops a replace (a cancel part-way, a folder where a frame goes, another export still
// writing the same folder), the earlier sequence is there whole afterwards and nothing of the
// stopped export is left.
TEST_F(PngExport, AStoppedReplaceKeepsTheEarlierSequence) {
    const std::size_t before = [&] {
        earlier_sequence_in(job.output_path);
        return held(job.output_path).names.size();
    }();
    // Cancelled once ten frames are written, on a ride long enough that no machine ends it before
    // the progress reports (every 100 ms) say so.
    {
        ExportJob longer = job;
        longer.tracks = telemetry::TrackManager{};
        auto track = telemetry::parse_telemetry_file(make_gpx("ride200.gpx", 200, 10.0));
        ASSERT_TRUE(track);
        longer.tracks.add_track(telemetry::TelemetryTrackEntry::create(
            *track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        auto pause = std::make_shared<std::atomic<bool>>(false);
        auto [tx, rx] = service::make_pipe<service::ExportEvent>(0);
        std::jthread watcher([rx = std::move(rx), cancel]() mutable {
            while (auto e = rx.recv())
                if (const auto* p = e->get_if<service::ExportEvent::Progress>(); p && p->frames_done >= 10) cancel->store(true);
        });
        const auto r = ov::run_overlay_only_export(longer, tx, cancel, pause);
        tx.reset();
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().is_cancelled()) << r.error().display();
    }
    EXPECT_EQ(held(job.output_path).names.size(), before);
    EXPECT_EQ(held(job.output_path).old, 150u);

    fs::remove(job.output_path / "frame_00003.png");
    fs::create_directories(job.output_path / "frame_00003.png");
    const auto blocked = run_export(job);
    ASSERT_FALSE(blocked.result);
    EXPECT_NE(blocked.result.error().display().find("frame_00003.png is a folder"), std::string::npos)
        << blocked.result.error().display();
    EXPECT_EQ(held(job.output_path).names.size(), before);
    EXPECT_EQ(held(job.output_path).old, 149u);
    fs::remove(job.output_path / "frame_00003.png");
    std::ofstream(job.output_path / "frame_00003.png") << "old";

    auto writing = ov::StagedPngSequence::create(job.output_path, std::nullopt);
    ASSERT_TRUE(writing);
    const auto busy = run_export(job);
    ASSERT_FALSE(busy.result);
    EXPECT_NE(busy.result.error().display().find("is being written by another export"), std::string::npos)
        << busy.result.error().display();
    EXPECT_TRUE(fs::exists((*writing)->folder())) << "the other export's folder is left to it";
    writing->reset();
    EXPECT_EQ(held(job.output_path).names.size(), before);
    EXPECT_EQ(held(job.output_path).old, 150u);
}

// An export killed part-way leaves its staging folder: the next export into that folder clears
// it and writes the sequence.
TEST_F(PngExport, AKilledExportsFramesAreClearedByTheNext) {
    fs::create_directories(job.output_path / ".cvexport.tmp");
    std::ofstream(job.output_path / ".cvexport.tmp" / "frame_00000.png") << "half";
    ASSERT_TRUE(run_export(job).result);
    EXPECT_FALSE(fs::exists(job.output_path / ".cvexport.tmp"));
    EXPECT_EQ(pngs(), 120u);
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
