#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "common/log_capture.h"
#include "export/ffmpeg/av_ptr.h"
#include "export/service/export_thread/filter_graphs.h"
#include "export/service/export_thread/output_geometry.h"
#include "export/service/export_thread/source_diagnostics.h"
#include "export/service/utils/filter_utils.h"
#include "platform/process.h"

namespace corvanta::export_::service {
namespace {

namespace fs = std::filesystem;
using namespace export_thread::job;

TEST(FilterGraphTest, VideoGraphValidatesAndNamesAMissingFilter) {
    VideoFilterGraphInputs in;
    in.source_width = 3840;
    in.source_height = 2160;
    in.buffer_pix_fmt = 23;  // NV12
    in.time_base = {1, 90000};
    in.filter_spec =
        "scale=1920:1080:flags=lanczos+accurate_rnd+full_chroma_int,format=yuv420p:color_spaces=bt709:color_ranges=tv";
    EXPECT_EQ(video_buffer_args(in), "video_size=3840x2160:pix_fmt=23:time_base=1/90000:pixel_aspect=1/1:colorspace=1:range=1");
    auto graph = build_video_filter_graph(in);
    ASSERT_TRUE(graph) << graph.error().display();
    // The rotated 1080p chain with a crop and tone mapping validates too.
    in.filter_spec =
        "setparams=color_primaries=bt2020:color_trc=arib-std-b67:colorspace=bt2020nc:range=tv,zscale=t=linear:npl=100,"
        "format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,"
        "crop=1214:2160:1312:0,scale=1920:1080:flags=lanczos+accurate_rnd+full_chroma_int,transpose=1,"
        "format=yuv420p:color_spaces=bt709:color_ranges=tv";
    EXPECT_TRUE(build_video_filter_graph(in));

    corvanta::test::LogCapture logs;
    in.range = 2;
    in.filter_spec = "nosuchfilter=1,format=yuv420p";
    EXPECT_NE(video_buffer_args(in).find(":range=2"), std::string::npos);
    auto broken = build_video_filter_graph(in);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().display().rfind("Encoding error: Failed to parse filter spec: ", 0), 0U);
    const auto missing = logs.starting_with("FILTER NOT FOUND in this FFmpeg build");
    ASSERT_EQ(missing.size(), 1U);
    EXPECT_EQ(missing[0].field("filter"), "nosuchfilter");
    EXPECT_EQ(logs.starting_with("Video filter spec parse FAILED").size(), 1U);
}

TEST(FilterGraphTest, ChainAdaptedToFFmpegWithoutColourOptions) {
    const std::string spec = "scale=64:64,format=yuv420p:color_spaces=bt709:color_ranges=tv";
    const std::string adapted = compatible_filter_spec(spec);
    // FFmpeg 5.1's format filter has only pix_fmts; newer builds keep the text as it is.
    EXPECT_TRUE(adapted == spec || adapted == "scale=64:64,scale=out_color_matrix=bt709:out_range=tv,format=yuv420p") << adapted;
    EXPECT_EQ(compatible_filter_spec("format=yuv420p10le"), "format=yuv420p10le");
}

// What the chain becomes on FFmpeg 5.1 for the source it is built for.
TEST(FilterGraphTest, ColourStepFollowsTheSource) {
    constexpr int yuv420p = AV_PIX_FMT_YUV420P, nv12 = AV_PIX_FMT_NV12;
    const std::string fmt709 = "format=yuv420p:color_spaces=bt709:color_ranges=tv";
    const std::string lanczos = "scale=1920:1080:flags=lanczos+accurate_rnd+full_chroma_int";
    struct Case {
        const char* name;
        std::string spec;
        SourceColour source;
        std::string expected;
    };
    const Case cases[] = {
        {"same size, already BT.709 limited 4:2:0: untouched", fmt709, {yuv420p, 1, 1}, "format=yuv420p"},
        {"BT.601 source: converted from its own matrix",
         fmt709,
         {yuv420p, 6, 1},
         "scale=in_color_matrix=smpte170m:out_color_matrix=bt709:out_range=tv,format=yuv420p"},
        {"full range: converted",
         fmt709,
         {yuv420p, 1, 2},
         "scale=in_color_matrix=bt709:out_color_matrix=bt709:out_range=tv,format=yuv420p"},
        {"NV12 from the hardware decoder: converted",
         fmt709,
         {nv12, 1, 1},
         "scale=in_color_matrix=bt709:out_color_matrix=bt709:out_range=tv,format=yuv420p"},
        {"resized: one scale carries the matrix",
         lanczos + "," + fmt709,
         {yuv420p, 1, 1},
         lanczos + ":in_color_matrix=bt709:out_color_matrix=bt709:out_range=tv,format=yuv420p"},
        {"resized and flipped: still one scale",
         lanczos + ",hflip," + fmt709,
         {yuv420p, 1, 1},
         lanczos + ":in_color_matrix=bt709:out_color_matrix=bt709:out_range=tv,hflip,format=yuv420p"},
        {"another filter after the resize: a scale of its own, in the frames' matrix",
         lanczos + ",setparams=range=tv," + fmt709,
         {yuv420p, 1, 1},
         lanczos + ",setparams=range=tv,scale=out_color_matrix=bt709:out_range=tv,format=yuv420p"},
        {"fitted between bars and cut: still one scale, the bars black in the file's colours",
         "scale=608:1082:flags=lanczos+accurate_rnd+full_chroma_int,crop=608:1080:0:2:exact=1,pad=1920:1080:656:0:color=black," +
             fmt709,
         {yuv420p, 1, 2},
         "scale=608:1082:flags=lanczos+accurate_rnd+full_chroma_int:in_color_matrix=bt709:out_color_matrix=bt709:out_range=tv,"
         "crop=608:1080:0:2:exact=1,pad=1920:1080:656:0:color=black,format=yuv420p"},
        {"flipped at its size: no scale", "hflip," + fmt709, {yuv420p, 1, 1}, "hflip,format=yuv420p"},
        {"after tone mapping: the frames' own matrix",
         "zscale=t=bt709:m=bt709:r=tv," + fmt709,
         {yuv420p, 9, 1},
         "zscale=t=bt709:m=bt709:r=tv,scale=out_color_matrix=bt709:out_range=tv,format=yuv420p"},
        {"no colour options: as it was", "format=yuv420p10le", {yuv420p, 1, 1}, "format=yuv420p10le"},
        {"resized to the size it has, nothing else to change: no scale",
         lanczos + "," + fmt709,
         {yuv420p, 1, 1, 1920, 1080},
         "format=yuv420p"},
        {"resized to the size it has and flipped: the flip alone",
         lanczos + ",hflip," + fmt709,
         {yuv420p, 1, 1, 1920, 1080},
         "hflip,format=yuv420p"},
        {"the size it has but full range: the resize carries the conversion",
         lanczos + "," + fmt709,
         {yuv420p, 1, 2, 1920, 1080},
         lanczos + ":in_color_matrix=bt709:out_color_matrix=bt709:out_range=tv,format=yuv420p"},
        {"the size it has but 4:2:2 10-bit: converted",
         lanczos + "," + fmt709,
         {AV_PIX_FMT_YUV422P10LE, 1, 1, 1920, 1080},
         lanczos + ":in_color_matrix=bt709:out_color_matrix=bt709:out_range=tv,format=yuv420p"},
        {"another size: resized",
         lanczos + "," + fmt709,
         {yuv420p, 1, 1, 3840, 2160},
         lanczos + ":in_color_matrix=bt709:out_color_matrix=bt709:out_range=tv,format=yuv420p"},
        {"the height it has, not the width: resized",
         lanczos + "," + fmt709,
         {yuv420p, 1, 1, 1440, 1080},
         lanczos + ":in_color_matrix=bt709:out_color_matrix=bt709:out_range=tv,format=yuv420p"},
    };
    for (const auto& c : cases) {
        const std::string adapted = compatible_filter_spec(c.spec, c.source);
        // Newer FFmpeg builds keep the text as it is.
        EXPECT_TRUE(adapted == c.spec || adapted == c.expected) << c.name << ": " << adapted;
    }
}

// The chain without a scale passes the decoded picture on untouched.
TEST(FilterGraphTest, SameSizeBt709FramesLeaveTheGraphAsTheyCame) {
    VideoFilterGraphInputs in;
    in.source_width = 64;
    in.source_height = 32;
    in.buffer_pix_fmt = AV_PIX_FMT_YUV420P;
    in.filter_spec = "format=yuv420p:color_spaces=bt709:color_ranges=tv";
    auto graph = build_video_filter_graph(in);
    ASSERT_TRUE(graph) << graph.error().display();
    AVFilterContext* src = avfilter_graph_get_filter(graph->get(), "in");
    AVFilterContext* sink = avfilter_graph_get_filter(graph->get(), "out");
    ASSERT_TRUE(src && sink);
    av::FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 64;
    frame->height = 32;
    ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p == 0 ? 32 : 16); ++y)
            for (int x = 0; x < (p == 0 ? 64 : 32); ++x)
                frame->data[p][y * frame->linesize[p] + x] = static_cast<std::uint8_t>(16 + (x * 7 + y * 3 + p * 50) % 220);
    av::FramePtr copy(av_frame_clone(frame.get()));
    ASSERT_GE(av_buffersrc_add_frame(src, copy.get()), 0);
    av::FramePtr out(av_frame_alloc());
    ASSERT_GE(av_buffersink_get_frame(sink, out.get()), 0);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p == 0 ? 32 : 16); ++y)
            for (int x = 0; x < (p == 0 ? 64 : 32); ++x)
                ASSERT_EQ(out->data[p][y * out->linesize[p] + x], frame->data[p][y * frame->linesize[p] + x])
                    << "plane " << p << " at " << x << "," << y;
}

// Every resize of the chain scales on the threads it is given, and the picture it gives is the one
// it gives on one thread: a 4K-like downscale, the turned clip's scale and turn, a fit with bars.
TEST(FilterGraphTest, ResizesScaleOnThreadsToTheSamePicture) {
    const struct {
        std::string spec, threaded;
        std::uint32_t w, h;
    } cases[] = {
        {"scale=96:54:flags=lanczos+accurate_rnd+full_chroma_int,format=yuv420p",
         "scale=96:54:flags=lanczos+accurate_rnd+full_chroma_int:threads=4,format=yuv420p", 96, 54},
        {"scale=72:40:flags=lanczos+accurate_rnd+full_chroma_int,transpose=2,format=yuv420p",
         "scale=72:40:flags=lanczos+accurate_rnd+full_chroma_int:threads=4,transpose=2,format=yuv420p", 40, 72},
        {"scale=120:68:flags=lanczos+accurate_rnd+full_chroma_int,pad=120:90:0:10:color=black,format=yuv420p",
         "scale=120:68:flags=lanczos+accurate_rnd+full_chroma_int:threads=4,pad=120:90:0:10:color=black,format=yuv420p", 120, 90},
        {"scale=96:54:threads=2,format=yuv420p", "scale=96:54:threads=2,format=yuv420p", 96, 54},  // its own count kept
    };
    constexpr int W = 320, H = 180;
    av::FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = W;
    frame->height = H;
    ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p == 0 ? H : H / 2); ++y)
            for (int x = 0; x < (p == 0 ? W : W / 2); ++x)
                frame->data[p][y * frame->linesize[p] + x] = static_cast<std::uint8_t>(16 + (x * x / 7 + y * 13 + p * 50) % 220);
    const auto scaled = [&](const std::string& spec, unsigned threads) {
        VideoFilterGraphInputs in;
        in.source_width = W;
        in.source_height = H;
        in.buffer_pix_fmt = AV_PIX_FMT_YUV420P;
        in.filter_spec = spec;
        in.scale_threads = threads;
        std::vector<std::uint8_t> bytes;
        auto graph = build_video_filter_graph(in);
        EXPECT_TRUE(graph) << graph.error().display();
        if (!graph) return bytes;
        AVFilterContext* src = avfilter_graph_get_filter(graph->get(), "in");
        AVFilterContext* sink = avfilter_graph_get_filter(graph->get(), "out");
        av::FramePtr copy(av_frame_clone(frame.get()));
        EXPECT_GE(av_buffersrc_add_frame(src, copy.get()), 0);
        av::FramePtr out(av_frame_alloc());
        EXPECT_GE(av_buffersink_get_frame(sink, out.get()), 0);
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < (p == 0 ? out->height : out->height / 2); ++y)
                bytes.insert(bytes.end(), out->data[p] + y * out->linesize[p],
                             out->data[p] + y * out->linesize[p] + (p == 0 ? out->width : out->width / 2));
        return bytes;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        const std::string threaded = threaded_scale_spec(c.spec, 4);
        if (threaded == c.spec && c.threaded != c.spec) GTEST_SKIP() << "this FFmpeg's scaler takes no thread count";
        EXPECT_EQ(threaded, c.threaded);
        EXPECT_EQ(threaded_scale_spec(c.spec, 1), c.spec);
        const auto one = scaled(c.spec, 1);
        EXPECT_EQ(one.size(), std::size_t{c.w} * c.h * 3 / 2);
        EXPECT_TRUE(one == scaled(c.spec, 4));
    }
}

// A later clip of another shape, fitted into the first clip's 640 x 360 frame and written at 1080p
// in each shape: a white picture through the graph the export builds for it lands with every edge
// within a pixel of where the fitted picture exactly falls (the preview's picture), measured on the
// output's pixels. Fitting at the first clip's size first, then scaling 3 times and more, put an
// upright picture's sides 2.25 and 3.75 px off.
TEST(FilterGraphTest, AnotherClipsPictureLandsWithinAPixelOfItsPlaceAtEveryShape) {
    namespace fu = utils::filter_utils;
    constexpr std::uint32_t kFw = 640, kFh = 360;
    const struct {
        const char* clip;
        std::uint32_t w, h;
    } clips[] = {{"upright", 360, 640}, {"landscape", 960, 540}, {"square", 480, 480}, {"four by three", 640, 480}};
    const struct {
        const char* name;
        ExportAspectRatio aspect;
    } shapes[] = {{"16:9", ExportAspectRatio::Landscape16x9},
                  {"9:16", ExportAspectRatio::Portrait9x16},
                  {"1:1", ExportAspectRatio::Square1x1},
                  {"original", ExportAspectRatio::Original}};
    for (const auto& shape : shapes)
        for (const auto& clip : clips) {
            SCOPED_TRACE(fmt::format("{} clip at {}", clip.clip, shape.name));
            const auto g = compute_output_geometry(kFw, kFh, kFw, kFh, 0, shape.aspect, 0.5f, 0.5f, ExportResolution::fhd1080());
            fu::FilterSpecInputs spec;
            if (g.crop_enabled) spec.crop_params = fu::CropParams{g.crop_width, g.crop_height, g.crop_x, g.crop_y};
            spec.output_width = g.output_width;
            spec.output_height = g.output_height;
            VideoFilterGraphInputs in;
            in.source_width = clip.w;
            in.source_height = clip.h;
            in.buffer_pix_fmt = AV_PIX_FMT_YUV420P;
            in.filter_spec = fu::build_filter_spec(spec, fu::FitParams{clip.w, clip.h, kFw, kFh});
            auto graph = build_video_filter_graph(in);
            ASSERT_TRUE(graph) << graph.error().display();
            av::FramePtr frame(av_frame_alloc());
            frame->format = AV_PIX_FMT_YUV420P;
            frame->width = int(clip.w);
            frame->height = int(clip.h);
            ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
            for (int p = 0; p < 3; ++p)
                for (int y = 0; y < (p == 0 ? frame->height : frame->height / 2); ++y)
                    std::fill_n(frame->data[p] + y * frame->linesize[p], p == 0 ? frame->width : frame->width / 2,
                                std::uint8_t(p == 0 ? 235 : 128));
            ASSERT_GE(av_buffersrc_add_frame(avfilter_graph_get_filter(graph->get(), "in"), frame.get()), 0);
            av::FramePtr out(av_frame_alloc());
            ASSERT_GE(av_buffersink_get_frame(avfilter_graph_get_filter(graph->get(), "out"), out.get()), 0);
            ASSERT_EQ(out->width, int(g.output_width));
            ASSERT_EQ(out->height, int(g.output_height));
            // The picture's edge on a row or column: the luma's half-way crossing from the bar into
            // the picture, to a fraction; the frame's edge where no bar is.
            const auto luma = [&](int x, int y) { return double(out->data[0][y * out->linesize[0] + x]); };
            const auto crossing = [](auto value, int n, bool from_end) {
                const double mid = (16.0 + 235.0) / 2;
                for (int i = 0; i + 1 < n; ++i) {
                    const int a = from_end ? n - 1 - i : i, b = from_end ? a - 1 : a + 1;
                    const double va = value(a), vb = value(b);
                    if (!(va < mid && vb >= mid)) continue;  // the bar outside, the picture inside
                    const double t = (mid - va) / (vb - va);
                    return a + 0.5 + (from_end ? -t : t);
                }
                return from_end ? double(n) : 0.0;
            };
            const int mx = out->width / 2, my = out->height / 2;
            const double left = crossing([&](int x) { return luma(x, my); }, out->width, false);
            const double right = crossing([&](int x) { return luma(x, my); }, out->width, true);
            const double top = crossing([&](int y) { return luma(mx, y); }, out->height, false);
            const double bottom = crossing([&](int y) { return luma(mx, y); }, out->height, true);
            // Where the picture exactly falls: fitted whole into the first clip's frame, then that
            // frame's kept window scaled to the output.
            const double a = double(clip.w) / clip.h;
            const double pw = a > double(kFw) / kFh ? kFw : kFh * a, ph = a > double(kFw) / kFh ? kFw / a : kFh;
            const double cx = g.crop_enabled ? g.crop_x : 0, cy = g.crop_enabled ? g.crop_y : 0;
            const double cw = g.crop_enabled ? g.crop_width : kFw, ch = g.crop_enabled ? g.crop_height : kFh;
            const double sx = g.output_width / cw, sy = g.output_height / ch;
            const double want_l = std::max(0.0, ((kFw - pw) / 2 - cx) * sx),
                         want_r = std::min(double(g.output_width), ((kFw + pw) / 2 - cx) * sx);
            const double want_t = std::max(0.0, ((kFh - ph) / 2 - cy) * sy),
                         want_b = std::min(double(g.output_height), ((kFh + ph) / 2 - cy) * sy);
            EXPECT_NEAR(left, want_l, 1.0) << in.filter_spec;
            EXPECT_NEAR(right, want_r, 1.0) << in.filter_spec;
            EXPECT_NEAR(top, want_t, 1.0) << in.filter_spec;
            EXPECT_NEAR(bottom, want_b, 1.0) << in.filter_spec;
        }
}

TEST(FilterGraphTest, AudioTexts) {
    EXPECT_EQ(audio_filter_text(1.0F, 48000), "volume=1,aformat=sample_fmts=fltp:sample_rates=48000:channel_layouts=stereo");
    EXPECT_EQ(audio_filter_text(0.5F, 44100), "volume=0.5,aformat=sample_fmts=fltp:sample_rates=44100:channel_layouts=stereo");
    EXPECT_EQ(audio_layout_text(0x4, 1), "0x4");
    EXPECT_EQ(audio_layout_text(0x3, 2), "0x3");
    EXPECT_EQ(audio_layout_text(0, 2), "stereo");
    EXPECT_EQ(audio_layout_text(0, 1), "mono");
}

class SourceDiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("cv_diag_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path make(const std::vector<std::string>& args, const std::string& name) {
        std::vector<std::string> argv{"ffmpeg", "-v", "error", "-y"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back((dir_ / name).string());
        auto r = platform::run_process(argv);
        EXPECT_TRUE(r && r->exit_code == 0) << (r ? r->stderr_text : "");
        return dir_ / name;
    }
    fs::path dir_;
};

TEST_F(SourceDiagnosticsTest, VideoAudioOnlyAndMissing) {
    const fs::path video = make({"-f", "lavfi", "-i", "testsrc2=size=64x64:rate=30:duration=0.5", "-c:v", "libx264", "-pix_fmt",
                                 "yuv420p", "-profile:v", "high"},
                                "clip.mp4");
    auto d = probe_source_video_diagnostics(video.string());
    ASSERT_TRUE(d) << d.error().message;
    EXPECT_EQ(d->source_codec, "h264");
    EXPECT_EQ(d->source_profile, "High");
    EXPECT_EQ(d->source_pix_fmt, "yuv420p");
    ASSERT_TRUE(d->source_bitrate_bps.has_value());
    EXPECT_DOUBLE_EQ(*d->source_bitrate_mbps, static_cast<double>(*d->source_bitrate_bps) / 1e6);

    const fs::path audio = make({"-f", "lavfi", "-i", "sine=duration=0.2"}, "tone.wav");
    EXPECT_EQ(probe_source_video_diagnostics(audio.string()).error().message, "No video stream found");

    const std::string gone = (dir_ / "gone.mp4").string();
    EXPECT_EQ(probe_source_video_diagnostics(gone).error().message,
              "Failed to open input \"" + gone + "\" for diagnostics: No such file or directory");
}

}  // namespace
}  // namespace corvanta::export_::service
