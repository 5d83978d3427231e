#include "export/service/export_thread/filter_workers.h"

#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "export_fixture.h"

namespace corvanta::export_::job::testing {
namespace {

namespace fs = std::filesystem;

// `clip` with its picture turned by `degrees` in the display matrix, as a camera held sideways
// records it.
fs::path turned(const fs::path& clip, int degrees) {
    const fs::path out = temp_dir() / fmt::format("{}_rot{}.mp4", clip.stem().string(), degrees);
    if (!fs::exists(out))
        run({"ffmpeg", "-v", "error", "-y", "-i", clip.string(), "-c", "copy", "-metadata:s:v:0",
             fmt::format("rotate={}", degrees), out.string()});
    return out;
}

// A lossless clip of an odd size (odd chroma planes too), with sound.
fs::path odd_clip() {
    const fs::path out = temp_dir() / "clip_255x143.mkv";
    if (!fs::exists(out))
        run({"ffmpeg",    "-v",        "error", "-y",
             "-f",        "lavfi",     "-i",    "testsrc2=size=256x144:rate=30,format=rgb24,crop=255:143:0:0",
             "-f",        "lavfi",     "-i",    "sine=frequency=440:sample_rate=48000",
             "-t",        "1",         "-c:v",  "ffv1",
             "-pix_fmt",  "yuv420p",   "-c:a",  "aac",
             "-shortest", out.string()});
    return out;
}

// Frames filtered side by side on copies of the graph reach the encoder as the one graph filtering
// each frame as it is decoded gives them: the same pictures, in the same order, at the same times,
// whatever the source's size, turn or frame rate, and across a cut to a clip of another shape
// (which its own fitting graph filters after the frames in flight).
TEST(FilterWorkersExport, FramesFilteredSideBySideReachTheEncoderAsOneGraphGivesThem) {
    const fs::path small = make_clip("clip_256x144_1s.mp4", 256, 144, 1.0);
    struct Case {
        const char* name;
        std::vector<fs::path> clips;
        double seconds;
        ExportResolution resolution;
        bool flip = false;
        std::vector<double> clip_fps{};
    };
    const Case cases[] = {
        {"4K to 1080p", {make_clip("clip_3840x2160.mp4", 3840, 2160, 0.3)}, 0.3, ExportResolution::fhd1080()},
        {"turned 90", {turned(small, 90)}, 1.0, ExportResolution::custom(192, 108)},
        {"turned 180 and flipped", {turned(small, 180)}, 1.0, ExportResolution::custom(192, 108), true},
        {"turned 270", {turned(small, 270)}, 1.0, ExportResolution::custom(192, 108)},
        {"odd size", {odd_clip()}, 1.0, ExportResolution::custom(192, 108)},
        // The second clip, of another size and half the rate, is fitted into the first one's frame
        // and each of its pictures shown twice.
        {"a cut to another shape and rate",
         {turned(small, 90), make_clip("clip_320x240_15fps.mp4", 320, 240, 1.0, 15)},
         1.0,
         ExportResolution::custom(192, 108),
         false,
         {30, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HandedPicture> pictures[2];
        std::string chain;
        for (const unsigned workers : {1u, 3u}) {
            ExportJob job = make_job(c.clips, c.seconds, fmt::format("workers_{}.mp4", workers));
            job.resolution = c.resolution;
            job.clips[0].flip_horizontal = c.flip;
            for (std::size_t i = 0; i < c.clip_fps.size(); ++i) job.clips[i].fps = c.clip_fps[i];
            FullExportOptions options;
            options.filter_workers = workers;
            corvanta::test::LogCapture logs;
            const auto r = run_export(job, keeping_encoder_input(pictures[workers == 1 ? 0 : 1], options));
            ASSERT_TRUE(r.result) << r.result.error().display();
            const auto built = logs.with_message("Video filter graph validated");
            ASSERT_FALSE(built.empty());
            chain = built.front().field("filter_spec");
        }
        // The chain does work, so the frames did go through the workers.
        EXPECT_TRUE(service::export_thread::job::chain_filters(chain)) << chain;
        const double frames = c.seconds * 30.0 * static_cast<double>(c.clips.size());
        EXPECT_EQ(pictures[0].size(), static_cast<std::size_t>(std::llround(frames)));
        EXPECT_EQ(first_difference(pictures[0], pictures[1]), "") << chain;
    }
}

// Which chains are worth the workers: any filter but the pixel format the frames leave in.
TEST(FilterWorkersExport, OnlyAChainThatChangesThePictureIsFilteredSideBySide) {
    using service::export_thread::job::chain_filters;
    const struct {
        const char* chain;
        bool filters;
    } cases[] = {
        {"format=yuv420p", false},
        {"null,format=yuv420p", false},
        {"", false},
        {"transpose=1,format=yuv420p", true},
        {"scale=1920:1080:flags=lanczos+accurate_rnd+full_chroma_int,format=yuv420p", true},
        {"format=yuv420p,hflip", true},
        {"scale=in_color_matrix=bt601:out_color_matrix=bt709:out_range=tv,format=yuv420p", true},
    };
    for (const auto& c : cases) EXPECT_EQ(chain_filters(c.chain), c.filters) << c.chain;
}

}  // namespace
}  // namespace corvanta::export_::job::testing
