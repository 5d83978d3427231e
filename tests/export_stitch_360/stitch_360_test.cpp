// 360 clips in export: sizes, lens pairing, texts, and a two-lens recording decoded, paired and
// stitched as the export does it.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "export/service/export_thread/stitch_360.h"
#include "panoweld/nv12/cpu_stitcher.h"
#include "panoweld/scene/scene.h"
#include "platform/process.h"
#include "telemetry/importers/temp_dir.h"

namespace corvanta::export_::service::export_thread::stitch_360 {
namespace {

// The wanted sizes are 16:9 frames that cover the whole output, with the width rounded up to a
// multiple of 8 and the height to an even number. For 1080x1920 the height sets the size: 1920 *
// 16 / 9 = 3413.3, which becomes 3416. For 1921x1080 the width does: 1921 becomes 1928, and 1921 *
// 9 / 16 = 1080.6 becomes 1082.
TEST(Stitch360, StitchedFrameSize) {
    struct Case {
        std::uint32_t w, h;
        StitchedSize want;
    } cases[] = {{1920, 1080, {1920, 1080}},
                 {1080, 1920, {3416, 1920}},
                 {1080, 1080, {1920, 1080}},
                 {1280, 720, {1280, 720}},
                 {1921, 1080, {1928, 1082}}};
    for (const auto& c : cases) EXPECT_EQ(stitched_frame_size(c.w, c.h), c.want) << c.w << "x" << c.h;
}

// The job plans a 360 export with the stitched size of its output for a nominal 1080p source.
TEST(Stitch360, StitchedSourceSizeOfTheJobsShape) {
    struct Case {
        ExportResolution resolution;
        ExportAspectRatio aspect;
        StitchedSize want;
    } cases[] = {{ExportResolution::fhd1080(), ExportAspectRatio::Original, {1920, 1080}},
                 {ExportResolution::fhd1080(), ExportAspectRatio::Portrait9x16, {3416, 1920}},
                 {ExportResolution::fhd1080(), ExportAspectRatio::Square1x1, {1920, 1080}},
                 {ExportResolution::uhd2160(), ExportAspectRatio::Original, {3840, 2160}},
                 {ExportResolution::custom(320, 180), ExportAspectRatio::Original, {320, 180}}};
    for (const auto& c : cases) {
        // Only the resolution and the aspect ratio are set, so the size has to come from these two
        // and not from a clip. 1080p in portrait gives the same 3416x1920 as the 1080x1920 output
        // in the table of the test above.
        ExportJob job;
        job.resolution = c.resolution;
        job.aspect_ratio = c.aspect;
        const auto got = stitched_source_size(job);
        EXPECT_EQ(got, c.want) << got.width << "x" << got.height << " for aspect " << int(c.aspect);
    }
}

// The front with the smaller timestamp is dropped, because the other lens has already moved past
// it: fronts 5 and 4 drop lens 1's picture. A missing timestamp counts as smaller than any number,
// so that picture goes first, while two missing ones still pair. This is the order std::optional
// itself gives.
TEST(Stitch360, PairingByTimestamp) {
    using O = std::optional<std::int64_t>;
    struct Case {
        O a, b;
        FrontStep want;
    } cases[] = {{O{}, O{}, FrontStep::Pair},        {O{}, O{5}, FrontStep::DropLens0}, {O{5}, O{}, FrontStep::DropLens1},
                 {O{5}, O{4}, FrontStep::DropLens1}, {O{5}, O{5}, FrontStep::Pair},     {O{4}, O{5}, FrontStep::DropLens0}};
    for (const auto& c : cases) EXPECT_EQ(pair_fronts(c.a, c.b), c.want);
}

TEST(Stitch360, TextsAndFormatChoice) {
    EXPECT_EQ(setup_text("reading the recording", "it doesn't have two lens streams"),
              "360 clip: reading the recording: it doesn't have two lens streams");
    EXPECT_EQ(unsupported_format_text("yuv420p10le"),
              "This 360 recording's video format (yuv420p10le) can't be exported yet. 8-bit recordings can.");
    EXPECT_EQ(lens_decoder_count_error().display(), ExportError::encoding("360 clip: decoding: lens decoders").display());
    // VAAPI is wanted although a software format stands before it in the list, so the choice does
    // not simply take the first entry. The lists end with AV_PIX_FMT_NONE, as FFmpeg's get_format
    // callback receives them.
    const AVPixelFormat with_vaapi[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_VAAPI, AV_PIX_FMT_NONE};
    EXPECT_EQ(lens_get_format(nullptr, with_vaapi), AV_PIX_FMT_VAAPI);
    // Without VAAPI, the other hardware format is passed over and the first software one is taken.
    const AVPixelFormat software[] = {AV_PIX_FMT_CUDA, AV_PIX_FMT_NV12, AV_PIX_FMT_NONE};
    EXPECT_EQ(lens_get_format(nullptr, software), AV_PIX_FMT_NV12);
    // A list with nothing to choose from gives AV_PIX_FMT_NONE, which FFmpeg takes as a failed
    // choice.
    const AVPixelFormat none[] = {AV_PIX_FMT_NONE};
    EXPECT_EQ(lens_get_format(nullptr, none), AV_PIX_FMT_NONE);
}

// A lens stream that turns smaller midway fails the stitch instead of reading past its pictures.
TEST(Stitch360, LensPicturesThatChangeSizeFail) {
    constexpr std::uint32_t L = 64;
    Lens360 state;
    state.rig = std::make_shared<const panoweld::rig::Rig>(panoweld::rig::Rig::build(panoweld::scene::ideal_meta(L), {}));
    state.lens_size = L;
    state.width = 64;
    state.height = 32;
    auto stitcher = panoweld::nv12::CpuNv12Stitcher::create(L, 64, 32);
    ASSERT_TRUE(stitcher);
    state.cpu_stitcher = std::move(*stitcher);
    // The outer loop runs over the sizes, so each queue ends up holding a 64-pixel picture
    // followed by a 32-pixel one. The first stitch gets two pictures of the expected size, the
    // second two that are too small.
    for (const int side : {int(L), int(L) / 2}) {
        for (auto& q : state.queues) {
            av::FramePtr f(av_frame_alloc());
            f->format = AV_PIX_FMT_YUV420P;
            f->width = f->height = side;
            // Equal timestamps make the fronts pair, so the second call gets as far as the size
            // check instead of dropping a picture.
            f->pts = 0;
            // Format and size must be set before this call, which works out the planes from them.
            // The pixels stay unset, since the test looks only at the results and the error text.
            ASSERT_GE(av_frame_get_buffer(f.get(), 32), 0);
            q.push_back(std::move(f));
        }
    }
    auto first = stitch_next_pair(state);
    ASSERT_TRUE(first) << first.error().display();
    EXPECT_EQ(*first, PairResult::Stitched);
    auto smaller = stitch_next_pair(state);
    ASSERT_FALSE(smaller);
    EXPECT_EQ(smaller.error().display(), "Encoding error: 360 stitch failed: the lens pictures changed size");
}

// Both lenses of the disc scene as a two-stream H.264 recording of `frames` frames at 30 fps.
std::filesystem::path lens_recording(const test::TempDir& dir, std::uint32_t L, int frames) {
    const auto sbs = panoweld::scene::render_side_by_side(panoweld::scene::ideal_meta(L), L, panoweld::scene::disc_scene);
    for (int lens = 0; lens < 2; ++lens) {
        std::string bytes;
        // The two lenses lie side by side in one picture, so lens 1 starts at column L. Each row
        // is copied on its own, L pixels of 3 bytes, to leave the other lens out.
        for (std::uint32_t y = 0; y < L; ++y)
            bytes.append(reinterpret_cast<const char*>(sbs.at(lens * L, y)), std::size_t(L) * 3);
        dir.write(lens == 0 ? "a.rgb" : "b.rgb", bytes);
    }
    const auto out = dir.path() / "VID_20240101_120000_00_001.insv.mp4";
    const std::string size = std::to_string(L) + "x" + std::to_string(L);
    // The loop count is the number of repeats after the first pass, so 30 frames need 29.
    const std::string loops = std::to_string(frames - 1);
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    // Raw video has no header, so size, pixel format and rate have to be given before each input
    // they describe.
    for (const char* lens : {"a.rgb", "b.rgb"})
        argv.insert(argv.end(), {"-stream_loop", loops, "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-r", "30", "-i",
                                 (dir.path() / lens).string()});
    // Both inputs are mapped by hand because ffmpeg would otherwise keep a single video stream.
    // The map order also makes stream 0 lens 0, which the decoding below relies on.
    argv.insert(argv.end(),
                {"-map", "0", "-map", "1", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", out.string()});
    auto run = platform::run_process(argv);
    // An empty path stands for a failed run, and the callers check for it before they decode.
    return run && run->exit_code == 0 ? out : std::filesystem::path{};
}

// While the blocks are being counted, x and y hold sums; they become the mean position at the end.
// With n at 0 they stay 0 and mean nothing, so n has to be checked first.
struct Centroid {
    double x = 0, y = 0, n = 0;
};
// Chroma blocks of a strongly red (V high) or green (U and V low) picture part.
Centroid chroma_centroid(const AVFrame& f, bool red) {
    Centroid c;
    for (int y = 0; y < f.height / 2; ++y)
        for (int x = 0; x < f.width / 2; ++x) {
            // NV12 keeps U and V interleaved in one plane of half the width and height, so block x
            // has its U at byte 2x and its V right after. Positions are therefore in blocks, half
            // the picture's coordinates.
            const std::uint8_t u = f.data[1][y * f.linesize[1] + 2 * x], v = f.data[1][y * f.linesize[1] + 2 * x + 1];
            const bool hit = red ? (v > 200 && u < 128) : (v < 80 && u < 80);
            if (!hit) continue;
            c.x += x + 0.5;
            c.y += y + 0.5;
            c.n += 1;
        }
    if (c.n > 0) {
        c.x /= c.n;
        c.y /= c.n;
    }
    return c;
}

// Opens the lens decoders of `path` into `state`, then decodes every packet and runs each pair
// through the export's stitch stage; `on_pair(lens0, lens1, stitched)` sees each pair's frames.
template <class OnPair>
void stitch_recording(const std::filesystem::path& path, Lens360& state, const OnPair& on_pair) {
    AVFormatContext* raw = nullptr;
    ASSERT_EQ(avformat_open_input(&raw, path.c_str(), nullptr, nullptr), 0);
    // From here the pointer owns the input and closes it on every return, including those of a
    // failed ASSERT. raw stays in use as a plain view of it.
    av::InputPtr input(raw);
    ASSERT_GE(avformat_find_stream_info(raw, nullptr), 0);
    ASSERT_EQ(raw->nb_streams, 2u);
    for (int lens = 0; lens < 2; ++lens) {
        const AVCodecParameters* par = raw->streams[lens]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        av::CodecContextPtr ctx(avcodec_alloc_context3(codec));
        ASSERT_GE(avcodec_parameters_to_context(ctx.get(), par), 0);
        ASSERT_GE(avcodec_open2(ctx.get(), codec, nullptr), 0);
        state.decoders[static_cast<std::size_t>(lens)] = std::move(ctx);
    }
    // Lens 0's time base serves for both lenses, since their timestamps are compared directly. It
    // also turns them into the seconds the camera is asked for: at 1/15360, timestamp 7680 is 0.5
    // s.
    state.time_base = {raw->streams[0]->time_base.num, raw->streams[0]->time_base.den};
    auto take_pairs = [&] {
        for (;;) {
            // The fronts that pair are the frames the stage stitches next.
            av::FramePtr lens0, lens1;
            // The clones are taken before the stitch because the stage removes the frames from the
            // queues. A clone is a new reference to the same buffers, so no pixels are copied.
            if (!state.queues[0].empty() && !state.queues[1].empty()) {
                lens0.reset(av_frame_clone(state.queues[0].front().get()));
                lens1.reset(av_frame_clone(state.queues[1].front().get()));
            }
            auto r = stitch_next_pair(state);
            ASSERT_TRUE(r) << r.error().display();
            // This return has to come before the callback: when a queue was empty the clones are
            // null, and there is no pair to hand on.
            if (*r == PairResult::NoPair) return;
            on_pair(*lens0, *lens1, *state.output);
        }
    };
    av::PacketPtr packet(av_packet_alloc());
    while (av_read_frame(raw, packet.get()) >= 0) {
        const int lens = packet->stream_index;
        ASSERT_GE(avcodec_send_packet(state.decoders[static_cast<std::size_t>(lens)].get(), packet.get()), 0);
        av_packet_unref(packet.get());
        // The decoder is emptied after each packet, so it has room for the next one. Its pictures
        // go to the lens's queue, where they wait for their partner from the other stream.
        ASSERT_TRUE(drain_lens(state, lens));
        take_pairs();
    }
    // The decoders may still hold pictures after the last packet. Flushing brings them out, and
    // the pairs they complete are stitched by one more round.
    ASSERT_TRUE(flush_lenses(state));
    take_pairs();
}

void decode_and_stitch_the_camera_view(bool on_cpu) {
    test::TempDir dir;
    constexpr std::uint32_t L = 256, W = 640, H = 360;
    constexpr int kFrames = 30;
    const auto path = lens_recording(dir, L, kFrames);
    ASSERT_FALSE(path.empty());

    Lens360 state;
    state.rig = std::make_shared<const panoweld::rig::Rig>(panoweld::rig::Rig::build(panoweld::scene::ideal_meta(L), {}));
    // The camera looks ahead for half a second, then to the right.
    state.camera = [](double t) { return panoweld::geom::View{t < 0.5 ? 0.0 : 90.0, 0, 0, 90, 0}; };
    state.lens_size = L;
    state.width = W;
    state.height = H;
    // The state gets one stitcher, either the CPU or the GPU one; the rest of the run is the same
    // for both.
    if (on_cpu) {
        auto stitcher = panoweld::nv12::CpuNv12Stitcher::create(L, W, H);
        ASSERT_TRUE(stitcher) << stitcher.error().message;
        state.cpu_stitcher = std::move(*stitcher);
    } else {
        auto stitcher = panoweld::nv12::Nv12Stitcher::create(L, W, H);
        ASSERT_TRUE(stitcher) << stitcher.error().message;
        state.stitcher = std::move(*stitcher);
    }

    std::vector<av::FramePtr> stitched;
    stitch_recording(path, state, [&](const AVFrame&, const AVFrame&, const AVFrame& out) {
        // The callback sees the state's own output frame, so a clone is needed to keep the picture
        // after it returns.
        stitched.push_back(av::FramePtr(av_frame_clone(&out)));
    });

    ASSERT_EQ(stitched.size(), std::size_t(kFrames));
    const AVFrame& first = *stitched.front();
    EXPECT_EQ(first.format, AV_PIX_FMT_NV12);
    EXPECT_EQ(first.color_range, AVCOL_RANGE_MPEG);
    // The first frame is at 0 s, when the camera looks ahead at the red disc. In a 640x360 picture
    // the chroma plane has 320x180 blocks, so the middle is at 160, 90, which is W / 4, H / 4.
    const auto red = chroma_centroid(first, true);
    ASSERT_GT(red.n, 10);
    EXPECT_NEAR(red.x, W / 4.0, 1.5);
    EXPECT_NEAR(red.y, H / 4.0, 1.5);
    // The last frame is at 29/30 s, after the camera's jump at 0.5 s, so the green disc to the
    // right must now be in the middle.
    const auto green = chroma_centroid(*stitched.back(), false);
    ASSERT_GT(green.n, 10);
    EXPECT_NEAR(green.x, W / 4.0, 1.5);
    EXPECT_NEAR(green.y, H / 4.0, 1.5);
}

// Both stitchers: the CPU one reads the decoded frames in place, the GPU one through its textures.
TEST(Stitch360, DecodesPairsAndStitchesTheCameraView) {
    for (const bool on_cpu : {false, true}) {
        SCOPED_TRACE(on_cpu ? "CPU" : "GPU");
        // A failed ASSERT in the helper returns from the helper alone, so the GPU run still takes
        // place after a CPU failure.
        decode_and_stitch_the_camera_view(on_cpu);
    }
}

// A camera that turns, tilts and zooms every frame: each frame goes through the moving view's grid
// and stays within the grid's bound of the picture the exact map gives for the same lens frames: a
// read moved by under half a lens pixel changes pixels only on the discs' edges (mean under 0.05
// levels, at most 0.5 % of the values by more than 1, none by more than 8).
TEST(Stitch360, ATurningCameraStaysWithinTheGridBoundOfTheExactStitch) {
    test::TempDir dir;
    constexpr std::uint32_t L = 512, W = 640, H = 360;
    // Twelve frames reach 11/30 s, where the view has turned 88 degrees, tilted by 11 and widened
    // from 90 to about 127, so the seam is well inside the picture.
    constexpr int kFrames = 12;
    const auto path = lens_recording(dir, L, kFrames);
    ASSERT_FALSE(path.empty());

    Lens360 state;
    state.rig = std::make_shared<const panoweld::rig::Rig>(panoweld::rig::Rig::build(panoweld::scene::ideal_meta(L), {}));
    // From ahead across the seam at 90 degrees, looking down and widening as it goes.
    state.camera = [](double t) { return panoweld::geom::View{240.0 * t, -30.0 * t, 10.0 * t, 90.0 + 100.0 * t, 0}; };
    state.lens_size = L;
    state.width = W;
    state.height = H;
    auto stitcher = panoweld::nv12::CpuNv12Stitcher::create(L, W, H);
    ASSERT_TRUE(stitcher) << stitcher.error().message;
    state.cpu_stitcher = std::move(*stitcher);

    int frames = 0;
    panoweld::nv12::StitchScratch scratch;
    std::vector<std::uint8_t> y(std::size_t(W) * H), uv(std::size_t(W) * H / 2);
    stitch_recording(path, state, [&](const AVFrame& lens0, const AVFrame& lens1, const AVFrame& out) {
        SCOPED_TRACE(frames);
        ++frames;
        // The code below hands over three separate planes, so the decoded frames must be planar;
        // NV12 has no third one.
        ASSERT_EQ(lens0.format, AV_PIX_FMT_YUV420P);
        std::array<panoweld::nv12::LensPicture, 2> pictures;
        for (int lens = 0; lens < 2; ++lens) {
            const AVFrame& f = lens ? lens1 : lens0;
            pictures[lens] = {f.data[0], std::size_t(f.linesize[0]), f.data[1], f.data[2], std::size_t(f.linesize[1]),
                              1,         std::size_t(f.linesize[2])};
        }
        // The exact stitch must use the very time the stage used, or the two pictures would show
        // different views. Frame 11 at 1/15360 has timestamp 5632, which gives 0.367 s.
        const double t = double(lens0.pts) * state.time_base.num / state.time_base.den;
        const auto params = state.rig->stitch_params(1, L, t, false, state.camera(t));
        panoweld::nv12::stitch_with_map(panoweld::nv12::StitchMap::exact(params, W, H), false, pictures, {y.data(), y.size(), W},
                                        {uv.data(), uv.size(), W}, scratch);
        std::size_t luma_over_1 = 0, chroma_over_1 = 0, sum = 0;
        int largest = 0;
        for (std::uint32_t row = 0; row < H; ++row)
            for (std::uint32_t x = 0; x < W; ++x) {
                const int d = std::abs(int(out.data[0][row * out.linesize[0] + x]) - int(y[std::size_t(row) * W + x]));
                luma_over_1 += d > 1 ? 1 : 0;
                sum += std::size_t(d);
                largest = std::max(largest, d);
                // The chroma plane has half the rows but the same number of bytes in each, so x
                // runs over U and V values alike.
                if (row < H / 2) {
                    const int c = std::abs(int(out.data[1][row * out.linesize[1] + x]) - int(uv[std::size_t(row) * W + x]));
                    chroma_over_1 += c > 1 ? 1 : 0;
                }
            }
        EXPECT_LE(double(sum) / (W * H), 0.05);
        // W * H / 200 is 1152 values. Luma has 230400 of them, so this is 0.5 %; the interleaved
        // chroma has 115200, so the same number is 1 % there.
        EXPECT_LE(luma_over_1, W * H / 200);
        EXPECT_LE(largest, 8);
        EXPECT_LE(chroma_over_1, W * H / 200);
    });
    // The bounds above are checked only inside the callback, so this count shows that they ran for
    // every frame.
    EXPECT_EQ(frames, kFrames);
    // Every frame's view differed from the last: all went through the grid, none built an exact map.
    EXPECT_EQ(state.cpu_stitcher->grid_builds(), std::size_t(kFrames));
    EXPECT_EQ(state.cpu_stitcher->map_builds(), 0u);
}

}  // namespace
}  // namespace corvanta::export_::service::export_thread::stitch_360
