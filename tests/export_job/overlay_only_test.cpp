/*
 * Checks overlay-only exports at two levels. The plain calculations come first: span, rate and
 * frame count, output size, exact frame rate and the name of the comparison file, each called
 * directly with hand-built jobs. The fixture then builds a small telemetry job without clips,
 * which two tests run through to a finished movie and judge by the probed file or by the events
 * sent. The last test calls the export itself with its cancel flag already raised, to see what is
 * left on disk.
 */
#include "export/service/export_thread/overlay_only.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "export/service/export_thread/output_geometry.h"
#include "export/service/output_checks.h"
#include "export_fixture.h"

namespace corvanta::export_::job::testing {
namespace {

namespace ov = service::export_thread::overlay;

TEST(OverlayOnlyTiming, SpanRateAndFrameCount) {
    ExportJob none;
    EXPECT_EQ(ov::overlay_timing(none).error().display(),
              "Encoding error: Overlay-only export requires either video clips or telemetry data for timing");

    // Two clips cut from 2.0 to 12.0 and from 2.0 to 7.0, so the span is the sum of their lengths,
    // 10 + 5 = 15 s.
    ExportJob clips;
    for (double len : {10.0, 5.0}) {
        ExportClip c;
        c.source_start = 2.0;
        c.source_end = 2.0 + len;
        c.fps = 30;
        clips.clips.push_back(c);
    }
    clips.speed_multiplier = 4;
    auto t = ov::overlay_timing(clips);
    ASSERT_TRUE(t);
    // The speed multiplier leaves the duration alone and divides only the frame count.
    EXPECT_DOUBLE_EQ(t->duration_seconds, 15.0);
    EXPECT_DOUBLE_EQ(t->start_seconds, 2.0);
    EXPECT_EQ(t->frame_count, 112u);  // 15 x 30 / 4 = 112.5, truncated

    // A time range replaces the clips' own span, so an empty one is refused although the clips
    // hold 15 s.
    clips.time_range = TimeRange{5.0, 5.0};
    EXPECT_EQ(ov::overlay_timing(clips).error().display(), "Encoding error: Export duration is zero or negative");
    // A range longer than zero can still be too short: 0.01 s x 30 = 0.3 frames, which truncates
    // to none. Speed is back at 1, so the range alone causes the refusal.
    clips.time_range = TimeRange{5.0, 5.01};
    clips.speed_multiplier = 1;
    EXPECT_EQ(ov::overlay_timing(clips).error().display(), "Encoding error: Export would produce zero frames");

    // Without clips the span comes from the first and last telemetry points, 0 s and 5 s. The job
    // sets no rate, and 30 fps is expected: 5 x 30 = 150 frames.
    ExportJob track_only;
    track_only.telemetry_track = telemetry::TelemetryTrack::from_points(
        {telemetry::TelemetryPoint{.timestamp = telemetry::UtcTime{}},
         telemetry::TelemetryPoint{.timestamp = telemetry::UtcTime{std::chrono::seconds(5)}}});
    t = ov::overlay_timing(track_only);
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->fps, 30.0);
    EXPECT_EQ(t->frame_count, 150u);
}

TEST(OverlayOnlySize, ResolutionAspectAndRounding) {
    using A = ExportAspectRatio;
    using R = ExportResolution;
    struct Case {
        R res;
        A aspect;
        std::uint32_t w, h;
    };
    // The named resolutions keep their short side as the width: 1080 x 5/4 = 1350 and 1440 x 16/9
    // = 2560. Custom sizes vary: 1920x1080 keeps its frame at 9:16, while 1280x720 becomes 720
    // wide and 720 x 5/4 = 900 high.
    const Case cases[] = {
        {R::fhd1080(), A::Portrait4x5, 1080, 1350},
        {R::qhd1440(), A::Portrait9x16, 1440, 2560},
        {R::uhd2160(), A::Square1x1, 2160, 2160},
        {R::custom(1000, 600), A::Portrait9x16, 720, 1280},
        {R::custom(1920, 1080), A::Portrait9x16, 1920, 1080},
        {R::custom(1280, 720), A::Portrait4x5, 720, 900},
        {R::custom(1001, 601), A::Original, 1000, 600},  // whole blocks for the packed read-back
    };
    for (const auto& c : cases) {
        const auto [w, h] = ov::overlay_output_size(c.res, c.aspect, 0, 0);
        EXPECT_EQ(w, c.w) << c.res.width;
        EXPECT_EQ(h, c.h) << c.res.width;
    }
}

// At the original aspect the overlays-only file is the frame the video file of the first clip has
// (laid over that clip in another editor, they stand where they were laid out); at an output aspect
// the clip's shape plays no part.
TEST(OverlayOnlySize, OriginalAspectTakesTheFirstClipsFrame) {
    using A = ExportAspectRatio;
    using R = ExportResolution;
    struct Case {
        std::uint32_t clip_w, clip_h;
        R res;
        std::uint32_t w, h;
    };
    // The height comes from the resolution and the width from the clip's shape, rounded down to a
    // multiple of 8. A 360x640 clip at 1080 high would be 607.5 wide and becomes 600; at 1440
    // high, 810 becomes 808. The clip's pixel count plays no part: 1080x1920 gives the same
    // 808x1440.
    const Case cases[] = {
        {360, 640, R::custom(1280, 720), 400, 720},  {360, 640, R::fhd1080(), 600, 1080},
        {360, 640, R::qhd1440(), 808, 1440},         {360, 640, R::uhd2160(), 1208, 2160},
        {1080, 1920, R::qhd1440(), 808, 1440},       {480, 480, R::custom(1280, 720), 720, 720},
        {480, 480, R::fhd1080(), 1080, 1080},        {480, 480, R::qhd1440(), 1440, 1440},
        {640, 360, R::custom(1280, 720), 1280, 720}, {640, 360, R::qhd1440(), 2560, 1440},
        {1920, 1080, R::uhd2160(), 3840, 2160},      {1440, 1080, R::fhd1080(), 1440, 1080},
    };
    const A aspects[] = {A::Original, A::Landscape16x9, A::Portrait9x16, A::Square1x1, A::Portrait4x5};
    for (const auto& c : cases) {
        ExportJob job;
        job.resolution = c.res;
        ExportClip clip;
        clip.output_width = c.clip_w;
        clip.output_height = c.clip_h;
        job.clips.push_back(clip);
        for (const A aspect : aspects) {
            SCOPED_TRACE(::testing::Message() << c.clip_w << "x" << c.clip_h << " at resolution " << int(c.res.kind) << " "
                                              << c.res.width << ", aspect " << int(aspect));
            job.aspect_ratio = aspect;
            const auto video = service::export_thread::job::compute_output_geometry(c.clip_w, c.clip_h, c.clip_w, c.clip_h, 0,
                                                                                    aspect, 0.5F, 0.5F, c.res);
            const std::pair size{video.output_width, video.output_height};
            EXPECT_EQ(ov::overlay_output_size(job), size) << "not the video file's frame";
            // The table pins the original aspect to fixed numbers, so the two calculations cannot
            // pass by agreeing on a wrong size.
            if (aspect == A::Original) {
                EXPECT_EQ(size, std::pair(c.w, c.h));
            } else {
                EXPECT_EQ(size, ov::overlay_output_size(c.res, aspect, 0, 0)) << "the clip's shape moved an output aspect";
            }
        }
    }
}

TEST(OverlayOnlySize, FrameRatesAndComparisonNames) {
    // NTSC rates must become exact fractions over 1001, as 23.976 is only a rounding of
    // 24000/1001. Another fractional rate goes to a whole one: 24.5 becomes 25/1.
    const std::tuple<double, int, int> rates[] = {
        {23.976, 24000, 1001}, {29.97, 30000, 1001}, {59.94, 60000, 1001}, {25, 25, 1}, {24.5, 25, 1}};
    for (const auto& [fps, num, den] : rates) {
        EXPECT_EQ(ov::prores_frame_rate(fps).num, num) << fps;
        EXPECT_EQ(ov::prores_frame_rate(fps).den, den) << fps;
    }
    EXPECT_EQ(ov::comparison_path("/out/ride.mov", false), "/out/ride_comparison.mov");
    EXPECT_EQ(ov::comparison_path("/out/ride", true), "/out/ride_comparison");
    // The trailing slash has to go before the suffix is added, or the result would lie inside the
    // ride folder instead of beside it.
    EXPECT_EQ(ov::comparison_path("/out/ride/", true), "/out/ride_comparison");
}

class OverlayOnlyExport : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        auto track = telemetry::parse_telemetry_file(make_gpx("ride5.gpx", 5, 10.0));
        ASSERT_TRUE(track);
        job.telemetry_track = *track;
        job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
            *track, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
        job.overlay_only = true;
        job.format = ExportFormat::OverlayOnlyProRes4444;
        job.overlay_fps = 23.976;
        job.resolution = ExportResolution::custom(320, 180);
        job.output_path = temp_dir() / "ride.mov";
        // The tests share these file names, so leftovers are removed first; otherwise an existence
        // check could pass on an earlier test's output.
        std::filesystem::remove(job.output_path);
        std::filesystem::remove(temp_dir() / "ride_comparison.mov");
        with_cycling(job);
    }
    ExportJob job;
};

TEST_F(OverlayOnlyExport, ProRes4444WithAlphaAtNtscRate) {
    const auto result = run_export(job);
    ASSERT_TRUE(result.result) << result.result.error().display();
    const auto info = probe(job.output_path, "v:0", "codec_name,profile,pix_fmt,time_base,nb_read_frames");
    EXPECT_NE(info.find("codec_name=prores"), std::string::npos) << info;
    EXPECT_NE(info.find("profile=4444"), std::string::npos) << info;
    // FFmpeg 5.1's ProRes decoder hands 4444 back as 12-bit: the alpha plane is what matters
    EXPECT_NE(info.find("pix_fmt=yuva444p1"), std::string::npos) << info;
    EXPECT_NE(info.find("time_base=1/24000"), std::string::npos) << info;
    EXPECT_NE(info.find("nb_read_frames=119"), std::string::npos) << info;  // 5 s x 23.976
    // Prints one duration per packet. With a time base of 1/24000, 1001 ticks is exactly one frame
    // at 24000/1001, so a single uneven frame shows up.
    const auto durations = run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=duration", "-of",
                                "csv=p=0", job.output_path.string()});
    // Without any output the loop below would check nothing and pass.
    ASSERT_FALSE(durations.empty());
    std::istringstream lines(durations);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line, "1001");
    EXPECT_FALSE(std::filesystem::exists(service::partial_output_path(job.output_path)));

    // a corner outside every element is fully transparent; the readouts are not
    const std::string rgba = run({"ffmpeg", "-v", "error", "-ss", "2", "-i", job.output_path.string(), "-frames:v", "1", "-f",
                                  "rawvideo", "-pix_fmt", "rgba", "-"});
    // Four bytes per pixel, alpha last, so the alpha of pixel (x, y) is at (y * 320 + x) * 4 + 3.
    ASSERT_EQ(rgba.size(), 320u * 180u * 4u);
    EXPECT_EQ(static_cast<unsigned char>(rgba[(90 * 320 + 160) * 4 + 3]), 0);  // the middle of the frame
    std::size_t opaque = 0;
    // Starts at 3 and steps by 4 to visit alpha bytes only. The cast matters where char is signed:
    // an alpha of 255 would read as -1 and never count.
    for (std::size_t i = 3; i < rgba.size(); i += 4) opaque += static_cast<unsigned char>(rgba[i]) > 200;
    EXPECT_GT(opaque, 100u);
}

TEST_F(OverlayOnlyExport, ComparisonGoesToASecondFile) {
    job.export_comparison_separately = true;
    const auto result = run_export(job);
    ASSERT_TRUE(result.result) << result.result.error().display();
    EXPECT_TRUE(std::filesystem::exists(job.output_path.parent_path() / "ride_comparison.mov"));
    std::uint64_t started = 0;
    // Points into result.events, so it is valid only while result lives.
    const service::ExportEvent::Completed* done = nullptr;
    for (const auto& e : result.events) {
        if (const auto* s = e.get_if<service::ExportEvent::Started>()) started = s->total_frames;
        if (const auto* c = e.get_if<service::ExportEvent::Completed>()) done = c;
    }
    // One total covers both files, 119 frames each, so progress runs once to 238.
    EXPECT_EQ(started, 2u * 119u);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->frames_encoded, 2u * 119u);
    EXPECT_EQ(done->output_path, temp_dir() / "ride.mov");
}

TEST_F(OverlayOnlyExport, CancelKeepsTheFileThatWasThere) {
    {
        // The inner scope closes the stream, so all 16 bytes are on disk before the export starts.
        std::ofstream old(job.output_path);
        old << "an earlier movie";
    }
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto pause = std::make_shared<std::atomic<bool>>(false);
    auto [tx, rx] = service::make_pipe<service::ExportEvent>(0);
    // Raised before the call, so the outcome does not depend on how fast the export runs.
    cancel->store(true);
    const auto r = ov::run_overlay_only_export(job, tx, cancel, pause);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().is_cancelled());
    // Still the 16 bytes written above: the earlier file was neither truncated nor replaced.
    EXPECT_EQ(std::filesystem::file_size(job.output_path), 16u);
    EXPECT_FALSE(std::filesystem::exists(service::partial_output_path(job.output_path)));
}

}  // namespace
}  // namespace corvanta::export_::job::testing
