#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <thread>

#include "common/log_capture.h"
#include "crash/report_client.h"
#include "export/job/clip_decoder.h"
#include "export/service/export_service.h"
#include "export/service/export_thread/filter_graphs.h"
#include "export/service/failure_stage.h"
#include "export_fixture.h"
#include "logging/capture_sink.h"
#include "telemetry/track_manager.h"

namespace corvanta::export_::job::testing {
namespace {

class FullExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        clip_ = make_clip("clip_2s.mp4", 192, 108, 2.0);
        auto track = telemetry::parse_telemetry_file(make_gpx("ride.gpx", 30, 10.0));
        ASSERT_TRUE(track);
        track_ = std::move(*track);
    }
    ExportJob job_with_track(const std::string& output) {
        ExportJob job = make_job({clip_}, 2.0, output);
        job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
            track_, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
        return job;
    }
    std::filesystem::path clip_;
    telemetry::TelemetryTrack track_;
};

TEST_F(FullExportTest, ClipWithTrackAndCyclingDefaultBecomesH264AndAac) {
    ExportJob job = job_with_track("full.mp4");
    ExportRun run = run_export(with_cycling(job));
    ASSERT_TRUE(run.result) << run.result.error().display();
    ASSERT_TRUE(std::filesystem::exists(job.output_path));
    EXPECT_EQ(probe(job.output_path, "v:0", "codec_name,width,height,r_frame_rate,nb_read_frames"),
              "codec_name=h264\nwidth=192\nheight=108\nr_frame_rate=30/1\nnb_read_frames=60\n");
    EXPECT_EQ(probe(job.output_path, "a:0", "codec_name"), "codec_name=aac\n");

    // Events: adapter from the GPU thread, statistics with compositing time, completion.
    bool gpu_info = false;
    const service::ExportEvent::Completed* completed = nullptr;
    std::optional<service::ExportPipelineStats> stats;
    for (const auto& e : run.events) {
        if (auto* g = e.get_if<service::ExportEvent::GpuInfo>()) gpu_info = g->backend == "Gl" && !g->adapter_name.empty();
        if (auto* c = e.get_if<service::ExportEvent::Completed>()) completed = c;
        if (auto* d = e.get_if<service::ExportEvent::Diagnostics>(); d && d->stats) stats = d->stats;
    }
    EXPECT_TRUE(gpu_info);
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(completed->frames_encoded, 60u);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->frame_count, 0u);  // the counter nobody advances stays as the record copies it
}

TEST_F(FullExportTest, FilterGraphBreadcrumbCarriesWhatTheGraphWasBuiltFrom) {
    crash::ClientOptions options;
    options.dsn = *crash::Dsn::parse("https://key@127.0.0.1/1");
    options.outbox = temp_dir() / "outbox";
    auto client = std::make_shared<crash::Client>(options, [](const crash::Dsn&, std::string_view) { return Status{}; });
    crash::bind_client(client);
    ExportJob job = make_job({clip_}, 2.0, "crumb.mp4");
    const bool ok = static_cast<bool>(run_export(job).result);
    crash::bind_client(nullptr);
    ASSERT_TRUE(ok);
    const auto crumbs = client->breadcrumbs();
    const auto it = std::find_if(crumbs.begin(), crumbs.end(), [](const auto& b) { return b.category == "export.filter_graph"; });
    ASSERT_NE(it, crumbs.end());
    EXPECT_EQ(it->message, "building video filter graph");
    using V = crash::BreadcrumbValue;
    const std::map<std::string, V> expected{
        {"buffer_pix_fmt", V{std::string("yuv420p")}},
        {"encoder", V{std::string("libx264")}},
        {"hardware_acceleration_requested", V{job.hardware_acceleration}},
        {"is_hdr_export", V{false}},
        {"output_height", V{108.0}},
        {"output_width", V{192.0}},
        {"source_fps", V{30.0}},
        {"source_height", V{108.0}},
        {"source_pixel_format", V{std::string("yuv420p")}},
        {"source_video_codec", V{std::string("h264")}},
        {"source_width", V{192.0}},
        {"use_ffmpeg_hdr", V{false}},
        {"use_hw_decode", V{false}},
        {"use_yuv422_filter", V{false}},
    };
    for (const auto& [key, value] : expected) {
        ASSERT_TRUE(it->data.contains(key)) << key;
        EXPECT_EQ(it->data.at(key), value) << key;
    }
    ASSERT_TRUE(it->data.contains("filter_spec"));
    EXPECT_FALSE(std::get<std::string>(it->data.at("filter_spec")).empty());
    EXPECT_TRUE(it->data.contains("hardware_decode_requested"));
}

// The chain the export's filter graph was built with.
std::string built_chain(const corvanta::test::LogCapture& logs) {
    const auto built = logs.with_message("Video filter graph validated");
    return built.empty() ? "<none>" : built.back().field("filter_spec");
}

// Skipping the resize changes nothing the encoder is given.
TEST_F(FullExportTest, AClipAlreadyAtTheOutputSizeIsNotResizedAndEncodesTheSamePictures) {
    struct KeptResize {
        KeptResize() { service::export_thread::job::set_same_size_resize_kept(true); }
        ~KeptResize() { service::export_thread::job::set_same_size_resize_kept(false); }
    };
    ExportJob skipped = job_with_track("same_size.mp4");
    ExportJob resized = job_with_track("same_size_resized.mp4");
    std::string skipped_chain, resized_chain;
    std::vector<HandedPicture> skipped_pictures, resized_pictures;
    {
        corvanta::test::LogCapture logs;
        ASSERT_TRUE(run_export(with_cycling(skipped), keeping_encoder_input(skipped_pictures)).result);
        skipped_chain = built_chain(logs);
    }
    {
        corvanta::test::LogCapture logs;
        KeptResize kept;
        ASSERT_TRUE(run_export(with_cycling(resized), keeping_encoder_input(resized_pictures)).result);
        resized_chain = built_chain(logs);
    }
    EXPECT_EQ(skipped_chain, "format=yuv420p");
    EXPECT_EQ(resized_chain.rfind("scale=192:108:flags=lanczos", 0), 0u) << resized_chain;
    EXPECT_EQ(skipped_pictures.size(), 60u);
    EXPECT_EQ(first_difference(skipped_pictures, resized_pictures), "");
    EXPECT_EQ(probe(skipped.output_path, "v:0", "width,height,nb_read_frames"), "width=192\nheight=108\nnb_read_frames=60\n");

    // Another size is still resized.
    ExportJob larger = make_job({make_clip("clip_256x144.mp4", 256, 144, 1.0)}, 1.0, "from_larger.mp4");
    corvanta::test::LogCapture logs;
    ASSERT_TRUE(run_export(larger).result);
    EXPECT_EQ(built_chain(logs).rfind("scale=192:108:flags=lanczos", 0), 0u) << built_chain(logs);
    EXPECT_EQ(probe(larger.output_path, "v:0", "width,height"), "width=192\nheight=108\n");
}

TEST_F(FullExportTest, OverlayChangesOnlyPartOfTheFrame) {
    ExportJob plain = make_job({clip_}, 2.0, "plain.mp4");
    ASSERT_TRUE(run_export(plain).result);
    ExportJob drawn = job_with_track("drawn.mp4");
    ASSERT_TRUE(run_export(with_cycling(drawn)).result);
    const auto a = frame_rgb(plain.output_path, 1.0);
    const auto b = frame_rgb(drawn.output_path, 1.0);
    ASSERT_EQ(a.size(), 192u * 108u * 3u);
    ASSERT_EQ(a.size(), b.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) changed += std::abs(int(a[i]) - int(b[i])) > 24 ? 1 : 0;
    EXPECT_GT(changed, a.size() / 200) << "the overlay left no visible mark";
    EXPECT_LT(changed, a.size() / 2) << "the overlay covered most of the frame";
}

// Mean and largest difference of two pictures of one size.
std::pair<double, int> difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    if (a.size() != b.size() || a.empty()) return {255.0, 255};
    double sum = 0;
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        sum += d;
        most = std::max(most, d);
    }
    return {sum / static_cast<double>(a.size()), most};
}

FullExportOptions pretend_adapter(bool software) {
    FullExportOptions o;
    o.adapter_probe = [software](std::uint8_t) -> Result<compositor::headless::AdapterDescription> {
        compositor::headless::AdapterDescription d;
        d.name = software ? "llvmpipe (test)" : "Test hardware adapter";
        d.software = software;
        return d;
    };
    return o;
}

std::string placement_logged(const corvanta::testing::ScopedCapture& capture) {
    for (const auto& e : capture.events())
        if (e.message == "export source transforms placed") return e.field("placement");
    return "<none>";
}

// Each transform through the filter graph (software renderer) and through the GPU pass (hardware
// adapter): both give the source as a player shows it, transformed and scaled, and the same frames.
TEST_F(FullExportTest, TransformsGiveTheSameFramesOnBothPaths) {
    const auto plain = make_clip("clip_256.mp4", 256, 144, 1.0);
    const auto turned = temp_dir() / "clip_256_rot90.mp4";
    run({"ffmpeg", "-v", "error", "-y", "-i", plain.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90", turned.string()});
    struct Case {
        const char* name;
        std::filesystem::path source;
        bool flip_h;
        std::string reference_filter;  // applied after the player's own rotation
        ExportAspectRatio aspect = ExportAspectRatio::Original;
        float focus_y = 0.5F;
    };
    const Case cases[] = {
        {"flip and resize", plain, true, "scale=192:108:flags=lanczos,hflip"},
        // Upright once turned, the picture keeps its shape in the 192 x 108 size: 108 lines high and
        // 60.75 wide, rounded down to 56.
        {"rotated 90", turned, false, "scale=56:108:flags=lanczos"},
        // 9:16 of 256x144 is an 81-wide strip; a quarter of the 175 spare columns (43.75) lie left of
        // it: the strip is cut out of the source at four times its size, where those are whole
        // pixels. The custom size is within 1280x720, so the output takes that family's 9:16 size.
        {"9:16 crop off centre", plain, false, "scale=1024:576:flags=lanczos,crop=324:576:175:0,scale=720:1280:flags=lanczos",
         ExportAspectRatio::Portrait9x16},
        // A phone's upright clip is 9:16 as shown: kept whole, not a strip of the stored frame
        // stretched to the output.
        {"rotated 90 to 9:16", turned, false, "scale=720:1280:flags=lanczos", ExportAspectRatio::Portrait9x16},
        // Its square is taken a quarter down the upright picture (rows 28-172 of 256), whichever way
        // the stored frame lies.
        {"rotated 90 to 1:1 off centre", turned, false, "crop=144:144:0:28,scale=720:720:flags=lanczos",
         ExportAspectRatio::Square1x1, 0.25F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reference =
            temp_dir() / fmt::format("reference_{}_{}_{}.mp4", c.source.stem().string(), int(c.aspect), c.focus_y);
        run({"ffmpeg", "-v", "error", "-y", "-i", c.source.string(), "-vf", c.reference_filter, "-c:v", "libx264", "-crf", "10",
             "-pix_fmt", "yuv420p", reference.string()});
        std::map<std::string, std::vector<std::uint8_t>> frames;
        for (const bool software : {true, false}) {
            ExportJob job = make_job(
                {c.source}, 1.0,
                fmt::format("{}_{}_{}_{}.mp4", c.source.stem().string(), int(c.aspect), c.focus_y, software ? "filter" : "gpu"));
            job.clips[0].flip_horizontal = c.flip_h;
            job.aspect_ratio = c.aspect;
            job.reframe_x = 0.25F;
            job.reframe_y = c.focus_y;
            corvanta::testing::ScopedCapture capture;
            ASSERT_TRUE(run_export(job, pretend_adapter(software)).result);
            EXPECT_EQ(placement_logged(capture), software ? "filter_graph" : "gpu");
            frames[software ? "filter" : "gpu"] = frame_rgb(job.output_path, 0.5);
        }
        // Both encodes are lossy (mean about 9 against the reference); a wrong orientation is about 200 away.
        const auto want = frame_rgb(reference, 0.5);
        for (const auto& [name, got] : frames)
            EXPECT_LT(difference(got, want).first, 16.0) << name << " is not the transformed, scaled source";
        // Lanczos in the filter graph against the GPU pass's sampler.
        const auto [mean, most] = difference(frames["filter"], frames["gpu"]);
        EXPECT_LT(mean, 6.0) << "largest " << most;
    }
}

// A camera that records its turn only in its pictures (a display orientation in the stream, none
// in the file's header): the probe reads it from the first picture, and the export writes every
// picture of the clip, turned to its upright shape.
TEST_F(FullExportTest, ATurnHeldOnlyInThePicturesIsReadFromTheFirstOne) {
    const auto plain = make_clip("clip_256.mp4", 256, 144, 1.0);
    const auto turned = temp_dir() / "clip_256_turned_in_pictures.mp4";
    run({"ffmpeg", "-v", "error", "-y", "-i", plain.string(), "-c", "copy", "-bsf:v",
         "h264_metadata=display_orientation=insert:rotate=90", turned.string()});
    auto probed = open_video_input(turned, false);
    ASSERT_TRUE(probed) << probed.error().message;
    EXPECT_EQ(probed->rotation, 270);
    EXPECT_EQ(probed->display_width, 144u);
    EXPECT_EQ(probed->display_height, 256u);
    // A later clip, or a first one decoded in hardware, is opened on its own: the same reading.
    auto opened = open_clip(turned, 1, nullptr);
    ASSERT_TRUE(opened) << opened.error().display();
    EXPECT_EQ(opened->rotation, 270);
    ExportJob job = make_job({turned}, 1.0, "turned_in_pictures_export.mp4");
    ASSERT_TRUE(run_export(job).result);
    EXPECT_EQ(probe(job.output_path, "v:0", "width,height,nb_read_frames"), "width=56\nheight=108\nnb_read_frames=30\n");
}

// A picture of `width` x `height` placed as the export places a clip's pictures: fitted, aspect
// kept and centred, into the first clip's upright frame, that frame's window of the output's shape
// kept, scaled to the output.
struct Placement {
    std::string chain;             // ffmpeg's filters for it
    int left, top, right, bottom;  // the picture in the output
};
Placement placement(int width, int height, int frame_w, int frame_h, int out_w, int out_h) {
    const auto even = [](double v) { return 2 * int(std::lround(v / 2)); };
    const bool wider = double(width) / height > double(frame_w) / frame_h;
    const int pw = wider ? frame_w : even(double(frame_h) * width / height);
    const int ph = wider ? even(double(frame_w) * height / width) : frame_h;
    const int px = (frame_w - pw) / 2, py = (frame_h - ph) / 2;
    const bool cut_sides = double(frame_w) / frame_h > double(out_w) / out_h;
    const double kw = cut_sides ? double(frame_h) * out_w / out_h : frame_w;
    const double kh = cut_sides ? frame_h : double(frame_w) * out_h / out_w;
    const double kx = (frame_w - kw) / 2, ky = (frame_h - kh) / 2;
    const double sx = out_w / kw, sy = out_h / kh;
    const auto clamp = [](double v, int most) { return std::clamp(int(std::lround(v)), 0, most); };
    return {fmt::format("scale={}:{}:flags=lanczos,pad={}:{}:{}:{},crop={}:{}:{}:{},scale={}:{}:flags=lanczos", pw, ph, frame_w,
                        frame_h, px, py, int(std::lround(kw)), int(std::lround(kh)), int(std::lround(kx)), int(std::lround(ky)),
                        out_w, out_h),
            clamp((px - kx) * sx, out_w), clamp((py - ky) * sy, out_h), clamp((px + pw - kx) * sx, out_w),
            clamp((py + ph - ky) * sy, out_h)};
}

// The rectangle's pixels of an RGB24 picture `width` wide.
std::vector<std::uint8_t> inside(const std::vector<std::uint8_t>& rgb, int width, const Placement& p) {
    std::vector<std::uint8_t> out;
    for (int y = p.top; y < p.bottom; ++y)
        for (int x = p.left * 3; x < p.right * 3; ++x)
            if (std::size_t i = std::size_t(y) * width * 3 + x; i < rgb.size()) out.push_back(rgb[i]);
    return out;
}

// A bright top-left corner turned by a quarter, a half and three quarters, held in the file's header
// or only in the pictures, first in a project of two clips or after an unturned one: through the
// filter graph and through the GPU pass each clip's pictures are where a player's own turn puts
// them, fitted into the first clip's frame (a turn left out keeps the corner top left; a turn the
// first clip's frame does not share stretches the picture across it).
TEST_F(FullExportTest, EveryKindOfTurnGivesThePictureAPlayerShowsOnBothPaths) {
    const auto plain = temp_dir() / "corner_256x144.mp4";
    if (!std::filesystem::exists(plain))
        run(corvanta::testing::tone_clip_command(
            "color=c=black:size=256x144:rate=30,drawbox=x=0:y=0:w=64:h=48:color=white:t=fill", 1.0, plain));
    struct Kind {
        const char* name;
        std::vector<std::string> (*options)(int degrees);
        bool by_hand;  // the reference turns the plain clip
    };
    const Kind kinds[] = {
        {"header",
         [](int d) {
             return std::vector<std::string>{"-metadata:s:v:0", fmt::format("rotate={}", d)};
         },
         false},
        {"pictures",
         [](int d) {
             return std::vector<std::string>{"-bsf:v", fmt::format("h264_metadata=display_orientation=insert:rotate={}", d)};
         },
         true},
    };
    for (const bool turned_first : {true, false})
        for (const auto& kind : kinds)
            for (const int degrees : {90, 180, 270}) {
                const auto turned = temp_dir() / fmt::format("corner_{}_{}.mp4", kind.name, degrees);
                std::vector<std::string> command{"ffmpeg", "-v", "error", "-y", "-i", plain.string(), "-c", "copy"};
                for (auto& o : kind.options(degrees)) command.push_back(o);
                command.push_back(turned.string());
                run(command);
                const bool quarter = degrees != 180;
                // ffmpeg turns a header's turn itself; a turn in the pictures it keeps only for the
                // first one, so that turn is given by hand: the orientation's angle is anticlockwise.
                const std::string by_hand = degrees == 90 ? "transpose=2," : degrees == 180 ? "hflip,vflip," : "transpose=1,";
                struct Shown {
                    std::filesystem::path source;
                    std::string turn;   // before the placement
                    int width, height;  // upright
                };
                const Shown turned_shown{kind.by_hand ? plain : turned, kind.by_hand ? by_hand : "", quarter ? 144 : 256,
                                         quarter ? 256 : 144};
                const Shown plain_shown{plain, "", 256, 144};
                const std::array<Shown, 2> shown =
                    turned_first ? std::array{turned_shown, plain_shown} : std::array{plain_shown, turned_shown};
                const std::vector<std::filesystem::path> clips =
                    turned_first ? std::vector{turned, plain} : std::vector{plain, turned};
                const bool portrait = turned_first && quarter;
                const int out_w = portrait ? 56 : 192, out_h = 108;
                for (const bool software : {true, false}) {
                    SCOPED_TRACE(fmt::format("{} {} {} {}", turned_first ? "turned first" : "turned later", kind.name, degrees,
                                             software ? "filter graph" : "gpu"));
                    ExportJob job = make_job(clips, 1.0,
                                             fmt::format("corner_{}_{}_{}_{}.mp4", turned_first ? "first" : "later", kind.name,
                                                         degrees, software ? "filter" : "gpu"));
                    ASSERT_TRUE(run_export(job, pretend_adapter(software)).result);
                    ASSERT_EQ(probe(job.output_path, "v:0", "width,height"), fmt::format("width={}\nheight={}\n", out_w, out_h));
                    for (std::size_t i = 0; i < shown.size(); ++i) {
                        SCOPED_TRACE(fmt::format("clip {}", i + 1));
                        const Shown& c = shown[i];
                        const auto at = placement(c.width, c.height, shown[0].width, shown[0].height, out_w, out_h);
                        const auto want_file = temp_dir() / fmt::format("corner_reference_{}_{}.rgb", out_w, i);
                        run({"ffmpeg", "-v", "error", "-y", "-ss", "0.5", "-i", c.source.string(), "-frames:v", "1", "-vf",
                             c.turn + at.chain, "-f", "rawvideo", "-pix_fmt", "rgb24", want_file.string()});
                        std::ifstream in(want_file, std::ios::binary);
                        const std::vector<std::uint8_t> want{std::istreambuf_iterator<char>(in), {}};
                        const auto got = frame_rgb(job.output_path, double(i) + 0.5);
                        // Lossy both ways (mean under 4); the corner in another place is far more
                        // (18 to 42), inside the picture where bars around it dilute it over the frame.
                        EXPECT_LT(difference(got, want).first, 16.0) << "the frame";
                        EXPECT_LT(difference(inside(got, out_w, at), inside(want, out_w, at)).first, 16.0) << "the picture";
                    }
                }
            }
}

// A small first clip cropped to another shape: the window of the output's shape is kept to the
// fraction of the clip's pixel, as the preview keeps it, not rounded to its even pixels (which put
// edges 4-6 px astray in the frame). A white bar over black at columns 60-110 of a 256 x 144 clip:
// 9:16 keeps 81 columns from 43.75 at a quarter of the spare ones, so the bar's edges fall at
// 144.4 and 588.9 of the 720 x 1280 frame (rounded to the clip's pixels, 80 from 44: 144 and 594);
// 1:1 at 0.3 keeps 144 from 33.6: 132 and 382 of 720 (144 from 32: 140 and 390).
TEST_F(FullExportTest, ASmallClipsCropKeepsTheOutputsShapeToTheFrameOfItsPixels) {
    const auto clip = temp_dir() / "bar_256x144.mp4";
    if (!std::filesystem::exists(clip))
        run(corvanta::testing::tone_clip_command(
            "color=c=black:size=256x144:rate=30,drawbox=x=60:y=0:w=50:h=144:color=white:t=fill", 1.0, clip));
    struct Case {
        const char* name;
        ExportAspectRatio aspect;
        float focus;
        int width, height;
        double left, right;  // the bar's edges in the frame
    };
    const Case cases[] = {
        {"9:16", ExportAspectRatio::Portrait9x16, 0.25F, 720, 1280, 144.44, 588.89},
        {"1:1", ExportAspectRatio::Square1x1, 0.3F, 720, 720, 132.0, 382.0},
    };
    for (const auto& c : cases)
        for (const bool software : {true, false}) {
            SCOPED_TRACE(fmt::format("{} {}", c.name, software ? "filter graph" : "gpu"));
            ExportJob job = make_job({clip}, 1.0, fmt::format("bar_{}_{}.mp4", int(c.aspect), software ? "filter" : "gpu"));
            job.aspect_ratio = c.aspect;
            job.reframe_x = c.focus;
            ASSERT_TRUE(run_export(job, pretend_adapter(software)).result);
            const auto rgb = frame_rgb(job.output_path, 0.5);
            ASSERT_EQ(rgb.size(), std::size_t(c.width) * c.height * 3);
            // Each column's mean green over the middle rows; an edge is where it crosses half way.
            std::vector<double> column(std::size_t(c.width), 0.0);
            for (int y = c.height / 4; y < c.height * 3 / 4; ++y)
                for (int x = 0; x < c.width; ++x) column[std::size_t(x)] += rgb[(std::size_t(y) * c.width + x) * 3 + 1];
            for (auto& v : column) v /= c.height / 2;
            std::vector<double> edges;
            for (int x = 1; x < c.width; ++x) {
                const double a = column[std::size_t(x - 1)] - 127.5, b = column[std::size_t(x)] - 127.5;
                // Between two pixel centres: the crossing's place, measured on pixel edges.
                if ((a < 0) != (b < 0)) edges.push_back(x - 0.5 + a / (a - b));
            }
            ASSERT_EQ(edges.size(), 2u);
            EXPECT_NEAR(edges[0], c.left, 1.0);
            EXPECT_NEAR(edges[1], c.right, 1.0);
        }
}

// The adapter is probed only where it can change the export: a layout drawn and blended on the CPU
// loads no GL driver, and takes the adapter's name from the editor when it knows one; a source
// transform, a GPU look or a hardware decode still probe it, and the look is still drawn.
TEST_F(FullExportTest, OnlyAnExportTheAdapterCanChangeProbesIt) {
    using compositor::layout::OverlayElement;
    using compositor::layout::OverlayType;
    struct Case {
        const char* name;
        bool hardware_decode;
        bool flip;
        bool gpu_look;
        std::optional<std::string> editor_adapter;
        int probes;
        // The adapter the export reports, if any; empty: the one its renderer was made on.
        std::optional<std::string> reported;
    };
    const std::string probed = "llvmpipe (test)";
    const Case cases[] = {
        {"canvas layout", false, false, false, std::nullopt, 0, std::nullopt},
        {"canvas layout, adapter known", false, false, false, "Editor adapter", 0, "Editor adapter"},
        {"canvas layout, legacy adapter known", false, false, false, "Mesa Intel HD Graphics 5500 (BDW GT2)", 0, ""},
        {"hardware decode allowed", true, false, false, std::nullopt, 1, probed},
        {"flipped source", false, true, false, std::nullopt, 1, probed},
        {"GPU look", false, false, true, std::nullopt, 1, ""},
    };
    std::vector<std::uint8_t> canvas_frame;
    std::vector<HandedPicture> canvas_pictures;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportJob job = job_with_track(fmt::format("adapter_{}.mp4", &c - cases));
        with_cycling(job);
        job.hardware_acceleration = c.hardware_decode;
        job.clips[0].flip_horizontal = c.flip;
        job.adapter_name = c.editor_adapter;
        if (c.gpu_look) {
            auto gauge = OverlayElement::create(OverlayType::Power);
            gauge.style_override = compositor::style::StyleOverride{compositor::style::AngularSideGaugeLook{}};
            gauge.position = {0.6f, 0.2f};
            job.overlay_elements.push_back(gauge);
        }
        int probes = 0;
        FullExportOptions options;
        // The real probe behind a count: the GPU look needs the adapter it names.
        options.adapter_probe = [&](std::uint8_t backend) -> Result<compositor::headless::AdapterDescription> {
            ++probes;
            auto real = compositor::headless::probe_adapter_info(backend);
            if (real) real->name = probed;
            return real;
        };
        corvanta::testing::ScopedCapture capture;
        std::vector<HandedPicture> pictures;
        ExportRun run = run_export(job, keeping_encoder_input(pictures, options));
        ASSERT_TRUE(run.result) << run.result.error().display();
        EXPECT_EQ(probes, c.probes);
        std::vector<std::string> reported;
        for (const auto& e : run.events)
            if (auto* g = e.get_if<service::ExportEvent::GpuInfo>()) reported.push_back(g->adapter_name + "/" + g->backend);
        if (c.reported && c.reported->empty()) {
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_TRUE(reported[0].size() > 3 && reported[0].ends_with("/Gl")) << reported[0];
        } else {
            EXPECT_EQ(reported, c.reported ? std::vector<std::string>{*c.reported + "/Gl"} : std::vector<std::string>{});
        }
        const auto logged = capture.events();
        const bool legacy = std::any_of(logged.begin(), logged.end(),
                                        [](const auto& e) { return e.message == "using legacy Intel GL CPU SDR export path"; });
        EXPECT_EQ(legacy, c.editor_adapter && c.editor_adapter->starts_with("Mesa Intel"))
            << "the known name drives the legacy rule";
        EXPECT_EQ(probe(job.output_path, "v:0", "nb_read_frames"), "nb_read_frames=60\n");
        const auto frame = frame_rgb(job.output_path, 1.5);
        if (&c == cases) {
            canvas_frame = frame;
            canvas_pictures = pictures;
        }
        if (c.gpu_look) {
            const auto [mean, most] = difference(frame, canvas_frame);
            EXPECT_GT(most, 64) << "the GPU look is missing from the file";
        } else if (!c.flip && !c.hardware_decode && !legacy) {
            // The canvas layout comes out the same with or without the adapter.
            EXPECT_EQ(first_difference(pictures, canvas_pictures), "");
        }
    }
}

// The pictures the job hands its encoder with the GPU thread's asynchronous read-back and
// without: the path and the scheduler each run took are checked by their log lines.
std::vector<std::vector<HandedPicture>> async_and_sync_pictures(const ExportJob& job, const FullExportOptions& options) {
    std::vector<std::vector<HandedPicture>> pictures(2);
    for (const bool async : {true, false}) {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        ExportJob run = job;
        run.output_path = temp_dir() / fmt::format("{}_{}.mp4", job.output_path.stem().string(), async ? "async" : "sync");
        run.async_sdr = async;
        corvanta::testing::ScopedCapture capture;
        EXPECT_TRUE(run_export(run, keeping_encoder_input(pictures[async ? 0 : 1], options)).result);
        bool gpu_path = false, async_logged = false;
        for (const auto& e : capture.events()) {
            if (e.message == "export compositing path chosen") gpu_path = e.field("path") == "gpu";
            if (e.message == "SDR export using asynchronous GPU submission/readback") async_logged = true;
        }
        EXPECT_TRUE(gpu_path);
        EXPECT_EQ(async_logged, async);
        EXPECT_EQ(pictures[async ? 0 : 1].size(), 60u);
    }
    return pictures;
}

// A clip larger than the output is scaled on the GPU of a hardware adapter; there the asynchronous
// scheduler inside the GPU thread and the synchronous path give the same frames.
TEST_F(FullExportTest, AsyncAndSynchronousCompositingGiveTheSameFrames) {
    ExportJob job = make_job({make_clip("clip_256x144_2s.mp4", 256, 144, 2.0)}, 2.0, "larger.mp4");
    job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
        track_, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
    const auto pictures = async_and_sync_pictures(with_cycling(job), pretend_adapter(false));
    EXPECT_EQ(first_difference(pictures[0], pictures[1]), "");
}

// The same with a flipped source.
TEST_F(FullExportTest, GpuPathAsyncAndSynchronousGiveTheSameFrames) {
    ExportJob job = job_with_track("gpu_flipped.mp4");
    job.clips[0].flip_vertical = true;
    const auto pictures = async_and_sync_pictures(with_cycling(job), pretend_adapter(false));
    EXPECT_EQ(first_difference(pictures[0], pictures[1]), "");
}

TEST_F(FullExportTest, TwoClipsKeepFrameCountAndAudio) {
    ExportJob job = make_job({clip_, clip_}, 2.0, "two.mp4");
    ASSERT_TRUE(run_export(with_cycling(job)).result);
    EXPECT_EQ(probe(job.output_path, "v:0", "nb_read_frames"), "nb_read_frames=120\n");
    const std::string dur = probe(job.output_path, "a:0", "duration");
    ASSERT_EQ(dur.rfind("duration=", 0), 0u);
    EXPECT_NEAR(std::stod(dur.substr(9)), 4.0, 0.1);
}

// "4:5 Portrait" at 1080 lines is 1080 x 1350 in the file of every video form, as the dialog says.
TEST_F(FullExportTest, EveryVideoFormWritesTheFourByFiveSizeItNames) {
    for (const auto& [format, name] :
         {std::pair{ExportFormat::Mp4H264, "portrait.mp4"}, std::pair{ExportFormat::Mp4H265, "portrait_hevc.mp4"},
          std::pair{ExportFormat::MovProRes, "portrait.mov"}}) {
        SCOPED_TRACE(name);
        ExportJob job = make_job({clip_}, 0.2, name);
        job.format = format;
        job.resolution = ExportResolution::fhd1080();
        job.aspect_ratio = ExportAspectRatio::Portrait4x5;
        job.hardware_acceleration = false;
        ASSERT_TRUE(run_export(job).result);
        EXPECT_EQ(probe(job.output_path, "v:0", "width,height,nb_read_frames"), "width=1080\nheight=1350\nnb_read_frames=6\n");
    }
}

// A sped-up export steps over the clips laid end to end, across a cut as within a clip: 40 s of
// three clips at 16x are 75 frames (each clip stepped from its own first frame gave 76), and the
// total announced is the frames written.
TEST_F(FullExportTest, FramesFollowTheOutputsGridAtEverySpeedAndClipCount) {
    const auto long_clip = make_clip("clip_14s.mp4", 192, 108, 14.0);
    struct Case {
        std::vector<double> seconds;  // of each clip
        double speed;
        std::uint64_t frames;
    };
    const Case cases[] = {
        {{2.0}, 1, 60},
        {{2.0}, 2, 30},
        {{1.0, 1.0}, 4, 15},
        {{1.0, 1.0, 1.0}, 2, 45},
        {{0.7, 0.7, 0.6}, 8, 8},  // 3 + 3 + 3 when each clip starts its own steps
        {{13.4, 13.3, 13.3}, 16, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds.size() << " clips at " << c.speed << "x");
        ExportJob job = make_job(std::vector<std::filesystem::path>(c.seconds.size(), long_clip), 1.0, "grid.mp4");
        double start = 0;
        for (std::size_t i = 0; i < c.seconds.size(); ++i) {
            job.clips[i].source_start = 0.5;
            job.clips[i].source_end = 0.5 + c.seconds[i];
            job.clips[i].timeline_start = start;
            start += c.seconds[i];
        }
        job.speed_multiplier = c.speed;
        ExportRun run = run_export(job);
        ASSERT_TRUE(run.result) << run.result.error().display();
        std::optional<std::uint64_t> announced;
        for (const auto& e : run.events)
            if (const auto* st = e.get_if<service::ExportEvent::Started>()) announced = st->total_frames;
        EXPECT_EQ(announced, std::optional<std::uint64_t>(c.frames));
        EXPECT_EQ(probe(job.output_path, "v:0", "nb_read_frames"), fmt::format("nb_read_frames={}\n", c.frames));
    }
}

// The frame total the progress counts to is the number of frames written, also for a range whose
// length in frames falls just short of a whole number (59 frames, not 58).
TEST_F(FullExportTest, TheAnnouncedFrameTotalIsTheFramesWritten) {
    ExportJob job = make_job({clip_}, 59.0 / 30 - 0.001, "total.mp4");
    ExportRun run = run_export(with_cycling(job));
    ASSERT_TRUE(run.result);
    std::optional<std::uint64_t> started;
    for (const auto& e : run.events)
        if (const auto* st = e.get_if<service::ExportEvent::Started>()) started = st->total_frames;
    ASSERT_TRUE(started);
    EXPECT_EQ(*started, 59u);
    EXPECT_EQ(probe(job.output_path, "v:0", "nb_read_frames"), "nb_read_frames=59\n");
}

// Before the first frame the disk is asked only for what the file surely takes: the low end of
// the size the dialog measured, else what the plainest picture takes at the codec's quality over
// the exported duration (nothing for ProRes, whose size follows its pictures too).
TEST_F(FullExportTest, TheSizeAskedBeforeTheFirstFrameIsTheLeastTheFileTakes) {
    ExportJob job = make_job({clip_}, 10.0, "estimate.mp4");
    job.format = ExportFormat::Mp4H264;
    job.quality_tier = 1;  // crf 20: at least 0.06 bits a pixel
    const std::uint64_t plain = least_output_bytes(job, 1920, 1080, {30, 1});
    EXPECT_EQ(plain, constant_quality_range(1, 1920, 1080, 30.0, 10.0).low);
    job.speed_multiplier = 2.0;
    EXPECT_EQ(least_output_bytes(job, 1920, 1080, {30, 1}), constant_quality_range(1, 1920, 1080, 30.0, 5.0).low);
    job.speed_multiplier = 1.0;
    job.format = ExportFormat::MovProRes;
    EXPECT_EQ(least_output_bytes(job, 1920, 1080, {30, 1}), 0u);
    job.told_size = SizeRange{31'000'000, 62'000'000};
    EXPECT_EQ(least_output_bytes(job, 1920, 1080, {30, 1}), 31'000'000u);
}

TEST_F(FullExportTest, FailuresEndWithTheirStageText) {
    // A renderer that cannot be created ends the export before any clip is decoded.
    {
        ExportJob job = make_job({clip_}, 2.0, "no_gpu.mp4");
        FullExportOptions options;
        options.renderer_factory = [] {
            return Result<std::unique_ptr<compositor::headless::HeadlessRenderer>>(fail("no EGL display"));
        };
        ExportRun run = run_export(with_cycling(job), options);
        ASSERT_FALSE(run.result);
        EXPECT_EQ(run.result.error().display(),
                  "Encoding error: GPU thread init failed: creating the GPU renderer failed: no EGL display");
    }
    // The GPU thread stops in the middle of two clips with sound: the export names that, not the
    // continuous audio that found the pipeline closed after it.
    {
        ExportJob job = make_job({clip_, clip_}, 2.0, "gpu_stops.mp4");
        FullExportOptions options;
        options.before_composite = [](std::int64_t pts) {
            if (pts == 40) throw std::runtime_error("compositor lost");
        };
        ExportRun run = run_export(with_cycling(job), options);
        ASSERT_FALSE(run.result);
        EXPECT_EQ(run.result.error().display(), "Encoding error: GPU thread panicked");
    }
    // The second clip is missing: the file-not-found text and no output.
    {
        ExportJob job = make_job({clip_, temp_dir() / "gone.mp4"}, 2.0, "missing.mp4");
        ExportRun run = run_export(with_cycling(job));
        ASSERT_FALSE(run.result);
        EXPECT_EQ(run.result.error().display(),
                  "Encoding error: Video file not found: \"" + (temp_dir() / "gone.mp4").string() +
                      "\". The file may have been moved, renamed, or the drive may not be connected.");
    }
}

// The service's own job body exports a real clip with its layout: no runner is injected.
TEST_F(FullExportTest, ServiceExportsAProjectWithItsDefaultJob) {
    auto svc = service::ExportService::spawn();
    ASSERT_TRUE(svc);
    ExportJob job = job_with_track("service.mp4");
    with_cycling(job);
    const auto out = job.output_path;
    ASSERT_TRUE((*svc)->start_export(std::move(job)));
    const service::ExportEvent::Completed* completed = nullptr;
    std::vector<service::ExportEvent> events;
    for (int i = 0; i < 1500 && completed == nullptr; ++i) {
        for (auto& e : (*svc)->drain_events()) {
            ASSERT_FALSE(e.is<service::ExportEvent::Failed>()) << e.get_if<service::ExportEvent::Failed>()->message;
            events.push_back(std::move(e));
            if (auto* c = events.back().get_if<service::ExportEvent::Completed>()) completed = c;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(completed->frames_encoded, 60u);
    EXPECT_EQ(probe(out, "v:0", "codec_name,nb_read_frames"), "codec_name=h264\nnb_read_frames=60\n");
}

TEST_F(FullExportTest, CancelThroughTheServiceLeavesNoOutput) {
    auto svc = service::ExportService::spawn();
    ASSERT_TRUE(svc);
    auto long_clip = make_clip("clip_10s.mp4", 192, 108, 10.0);
    ExportJob job = make_job({long_clip}, 10.0, "cancelled.mp4");
    with_cycling(job);
    const auto out = job.output_path;
    ASSERT_TRUE((*svc)->start_export(std::move(job)));
    bool cancelled = false;
    bool progressed = false;
    for (int i = 0; i < 600 && !cancelled; ++i) {
        for (auto& e : (*svc)->drain_events()) {
            if (auto* p = e.get_if<service::ExportEvent::Progress>(); p && p->frames_done > 10 && !progressed) {
                progressed = true;
                (*svc)->cancel();
            }
            if (e.is<service::ExportEvent::Cancelled>()) cancelled = true;
            ASSERT_FALSE(e.is<service::ExportEvent::Completed>());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(std::filesystem::exists(out));
    for (const auto& entry : std::filesystem::directory_iterator(temp_dir()))
        EXPECT_EQ(entry.path().filename().string().find("cancelled.mp4."), std::string::npos) << entry.path();
}

// Neither the target nor the temporary file beside it is left behind.
void expect_no_output(const std::filesystem::path& out) {
    EXPECT_FALSE(std::filesystem::exists(out)) << out;
    for (const auto& entry : std::filesystem::directory_iterator(out.parent_path()))
        EXPECT_EQ(entry.path().filename().string().rfind(out.filename().string() + ".", 0), std::string::npos) << entry.path();
}

// Runs one job on a service whose job body has test options; `on_event` may steer the service.
struct ServiceRun {
    bool cancelled = false;
    bool completed = false;
    std::optional<service::ExportEvent::Failed> failed;
};
ServiceRun run_on_service(ExportJob job, FullExportOptions options,
                          const std::function<void(service::ExportService&, const service::ExportEvent&)>& on_event = {}) {
    service::ServiceOptions so;
    so.runner = [options](ExportJob& j, const service::EventSender& ev, const service::SharedFlag& cancel,
                          const service::SharedFlag& pause) { return run_full_export(j, ev, cancel, pause, options); };
    auto svc = service::ExportService::spawn(std::move(so));
    ServiceRun r;
    if (!svc) {
        ADD_FAILURE() << "service did not start";
        return r;
    }
    EXPECT_TRUE((*svc)->start_export(std::move(job)));
    for (int i = 0; i < 1500 && !r.cancelled && !r.completed && !r.failed; ++i) {
        for (auto& e : (*svc)->drain_events()) {
            if (on_event) on_event(**svc, e);
            if (e.is<service::ExportEvent::Cancelled>()) r.cancelled = true;
            if (e.is<service::ExportEvent::Completed>()) r.completed = true;
            if (auto* f = e.get_if<service::ExportEvent::Failed>()) r.failed = *f;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return r;
}

// The file's media data from `from` (a fraction of it) to its end replaced by noise: the
// container and the stream descriptions stay valid, the coded pictures there are garbage.
std::filesystem::path corrupt_media_data(const std::filesystem::path& clip, const std::string& name, double from) {
    auto path = temp_dir() / name;
    std::filesystem::copy_file(clip, path, std::filesystem::copy_options::overwrite_existing);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    std::mt19937 noise(7);
    bool found = false;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const auto u = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])); };
        const std::size_t size = (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
        if (size < 8 || at + size > bytes.size()) break;
        if (std::string(&bytes[at + 4], 4) == "mdat") {
            const auto first = at + 8 + static_cast<std::size_t>(static_cast<double>(size - 8) * from);
            for (std::size_t k = first; k < at + size; ++k) bytes[k] = static_cast<char>(noise());
            found = true;
        }
        at += size;
    }
    EXPECT_TRUE(found) << "no media data box in " << clip;
    f.seekp(0);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST_F(FullExportTest, UndecodableClipFailsInTheDecodeStage) {
    // All of it (the probe finds no picture), or its second half (decoding breaks mid-way).
    for (const double from : {0.0, 0.5}) {
        SCOPED_TRACE(from);
        const std::string name = fmt::format("noise_{}", from);
        ExportJob job = make_job({corrupt_media_data(clip_, name + ".mp4", from)}, 2.0, name + "_out.mp4");
        with_cycling(job);
        const auto out = job.output_path;
        ServiceRun run = run_on_service(std::move(job), {});
        ASSERT_TRUE(run.failed) << "the export of a clip of noise did not fail";
        EXPECT_EQ(run.failed->stage, service::ExportFailureStage::Decode) << run.failed->message;
        EXPECT_EQ(run.failed->message.rfind("Encoding error: Decode error: ", 0), 0u) << run.failed->message;
        expect_no_output(out);
    }
}

// A clip whose data ends before the length it declares (here 2 s of pictures in a clip said to
// last 4 s) fails in the decode stage with the span it could not read, and leaves no file.
TEST_F(FullExportTest, ClipShorterThanItSaysFailsWithTheMissingSpan) {
    ExportJob job = make_job({clip_}, 4.0, "short_out.mp4");
    with_cycling(job);
    const auto out = job.output_path;
    ServiceRun run = run_on_service(std::move(job), {});
    ASSERT_TRUE(run.failed) << "a short clip was exported as complete";
    EXPECT_EQ(run.failed->stage, service::ExportFailureStage::Decode) << run.failed->message;
    EXPECT_EQ(run.failed->message, "Encoding error: Decode error: clip 0 \"" + clip_.string() +
                                       "\" ends at 2.00 s, before its Out point at 4.00 s: 60 frames could not be read");
    expect_no_output(out);
}

TEST_F(FullExportTest, CancelWhileDecodingOrCompositingLeavesNothing) {
    auto long_clip = make_clip("clip_10s.mp4", 192, 108, 10.0);
    // Decoding: the export is paused (the decode loop waits between packets) and then cancelled.
    {
        ExportJob job = make_job({long_clip}, 10.0, "cancel_decode.mp4");
        with_cycling(job);
        const auto out = job.output_path;
        bool asked = false;
        ServiceRun run = run_on_service(std::move(job), {}, [&](service::ExportService& svc, const service::ExportEvent& e) {
            if (e.is<service::ExportEvent::Progress>() && !asked) {
                asked = true;
                svc.set_paused(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                svc.cancel();
            }
        });
        EXPECT_TRUE(asked);
        EXPECT_TRUE(run.cancelled);
        EXPECT_FALSE(run.completed);
        expect_no_output(out);
    }
    // Compositing: the cancel arrives while the GPU thread holds frame 8.
    {
        ExportJob job = make_job({long_clip}, 10.0, "cancel_composite.mp4");
        with_cycling(job);
        const auto out = job.output_path;
        std::atomic<service::ExportService*> service{nullptr};
        std::atomic<int> composited{0};
        FullExportOptions options;
        options.before_composite = [&](std::int64_t pts) {
            composited = static_cast<int>(pts);
            if (pts != 8) return;
            while (service.load() == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            service.load()->cancel();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        };
        ServiceRun run = run_on_service(std::move(job), options,
                                        [&](service::ExportService& svc, const service::ExportEvent&) { service = &svc; });
        EXPECT_TRUE(run.cancelled);
        EXPECT_FALSE(run.completed);
        EXPECT_LT(composited.load(), 40) << "the GPU thread went on compositing after the cancel";
        expect_no_output(out);
    }
}

}  // namespace
}  // namespace corvanta::export_::job::testing
