// The composite stage's drawing workers against its own serial drawing: the frames it hands the
// encoder, for the default layouts and every graph and map, over a ride whose values change every
// frame and a segment that starts and ends within the frames.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <numeric>
#include <thread>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "common/sliding_bar_animation.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/segment_overlay/theme_presets.h"
#include "export/gpu_thread/gpu_thread.h"
#include "export/gpu_thread/overlay_workers.h"
#include "export_fixture.h"

namespace corvanta::export_::job::testing {
namespace {

using service::PipelineMessage;

constexpr std::uint32_t kWidth = 960, kHeight = 540;
constexpr int kFrames = 24;

// A picture with detail in every plane, different in each frame.
PipelineMessage::VideoFrame picture(int n) {
    PipelineMessage::VideoFrame f;
    f.y.resize(std::size_t{kWidth} * kHeight);
    f.u.resize(std::size_t{kWidth / 2} * (kHeight / 2));
    f.v.resize(f.u.size());
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x)
            f.y[y * kWidth + x] = static_cast<std::uint8_t>(16 + (x + 3 * y + 5 * n) % 220);
    for (std::size_t i = 0; i < f.u.size(); ++i) {
        f.u[i] = static_cast<std::uint8_t>(40 + (i * 7 + n) % 176);
        f.v[i] = static_cast<std::uint8_t>(200 - (i * 3 + n) % 176);
    }
    f.y_stride = kWidth;
    f.u_stride = f.v_stride = kWidth / 2;
    return f;
}

// Picture n as the decoder hands it over: an FFmpeg frame whose rows are longer than the picture.
av::FramePtr decoded_picture(int n) {
    const auto f = picture(n);
    constexpr std::size_t pad = 48;
    const std::size_t ys = kWidth + pad, cs = kWidth / 2 + pad;
    av::FramePtr p(av_frame_alloc());
    p->format = AV_PIX_FMT_YUV420P;
    p->width = static_cast<int>(kWidth);
    p->height = static_cast<int>(kHeight);
    p->buf[0] = av_buffer_alloc(static_cast<int>(ys * kHeight + 2 * cs * (kHeight / 2)));
    p->data[0] = p->buf[0]->data;
    p->data[1] = p->data[0] + ys * kHeight;
    p->data[2] = p->data[1] + cs * (kHeight / 2);
    p->linesize[0] = static_cast<int>(ys);
    p->linesize[1] = p->linesize[2] = static_cast<int>(cs);
    for (std::uint32_t y = 0; y < kHeight; ++y) std::memcpy(p->data[0] + y * ys, f.y.data() + y * kWidth, kWidth);
    for (std::uint32_t y = 0; y < kHeight / 2; ++y) {
        std::memcpy(p->data[1] + y * cs, f.u.data() + y * (kWidth / 2), kWidth / 2);
        std::memcpy(p->data[2] + y * cs, f.v.data() + y * (kWidth / 2), kWidth / 2);
    }
    return p;
}

// A frame's planes packed tightly, from wherever the stage left them.
void pack_planes(PipelineMessage::EncodeFrame& e) {
    if (!e.frame) return;
    const AVFrame* p = e.frame.get();
    const auto pack = [](service::Bytes& dst, const std::uint8_t* src, int stride, std::size_t row, std::size_t rows) {
        dst.resize(row * rows);
        for (std::size_t r = 0; r < rows; ++r) std::memcpy(dst.data() + r * row, src + r * static_cast<std::size_t>(stride), row);
    };
    pack(e.y, p->data[0], p->linesize[0], kWidth, kHeight);
    pack(e.u, p->data[1], p->linesize[1], kWidth / 2, kHeight / 2);
    pack(e.v, p->data[2], p->linesize[2], kWidth / 2, kHeight / 2);
    e.frame.reset();
}

// How the feed hands pictures over: packed planes, or decoded frames of which some are still held
// elsewhere (as a decoder holds the pictures later ones are predicted from).
enum class Feed { Packed, Decoded };

// The plane sets the encoder had handed back before the frames came, and where each frame's
// planes came out (null: in the decoded picture itself).
struct PlaneTrail {
    std::vector<const std::uint8_t*> given, arrived;
};

// The stage's output for the frames, drawn with `workers` drawing workers (0: on its own thread).
// With decoded frames, the ones held elsewhere are put in `held`; with a `trail`, the stage has
// recycled plane sets to copy held pictures into.
std::vector<PipelineMessage::EncodeFrame> composite(const gpu_thread::SharedOverlay& overlay, std::size_t workers,
                                                    const std::vector<telemetry::TelemetryPoint>& ride,
                                                    Feed feed_as = Feed::Packed, std::vector<av::FramePtr>* held = nullptr,
                                                    PlaneTrail* trail = nullptr) {
    auto [in_tx, in_rx] = service::make_pipe<PipelineMessage>(4);
    auto [out_tx, out_rx] = service::make_pipe<PipelineMessage>(4);
    auto [start_tx, start_rx] = service::make_pipe<service::GpuStartup>(1);
    auto [events_tx, events_rx] = service::make_pipe<service::ExportEvent>(0);
    gpu_thread::GpuThreadInputs in;
    in.input = std::move(in_rx);
    in.output = std::move(out_tx);
    in.startup = std::move(start_tx);
    in.events = events_tx;
    in.cancel_flag = std::make_shared<std::atomic<bool>>(false);
    in.pause_flag = std::make_shared<std::atomic<bool>>(false);
    in.timings = std::make_shared<service::PipelineStatCounters>();
    in.overlay = overlay;
    in.output_width = kWidth;
    in.output_height = kHeight;
    in.overlay_workers = workers;
    auto [recycled_tx, recycled_rx] = service::make_pipe<service::PlaneBuffers>(kFrames);
    if (trail) {
        for (int n = 0; n < kFrames; ++n) {
            service::PlaneBuffers set;
            set.y.resize(std::size_t{kWidth} * kHeight);
            set.u.resize(std::size_t{kWidth / 2} * (kHeight / 2));
            set.v.resize(set.u.size());
            trail->given.push_back(set.y.data());
            EXPECT_TRUE(recycled_tx.try_send(std::move(set)));
        }
        in.recycled_planes = &recycled_rx;
    }
    std::thread stage([in = std::move(in)]() mutable { gpu_thread::run_gpu_thread(std::move(in)); });
    std::thread feed([&, tx = std::move(in_tx)]() mutable {
        for (int n = 0; n < kFrames; ++n) {
            auto f = picture(n);
            if (feed_as == Feed::Decoded) {
                f.y.clear(), f.u.clear(), f.v.clear();
                f.frame = decoded_picture(n);
                f.y_stride = static_cast<std::size_t>(f.frame->linesize[0]);
                f.u_stride = f.v_stride = static_cast<std::size_t>(f.frame->linesize[1]);
                if (held && n % 2 == 0) held->emplace_back(av_frame_clone(f.frame.get()));
            }
            f.pts = n;
            f.timeline_time = f.telemetry_time = 4.0 + n * 0.25;
            f.sample = ride[static_cast<std::size_t>(n) % ride.size()];
            f.route_progress = static_cast<float>(n) / kFrames;
            f.heading = n * 15.0;
            if (!tx.send(std::move(f))) return;
            // Audio between the frames must keep its place.
            if (n % 5 == 0 && !tx.send(PipelineMessage::AudioData{{}, {1, 2, 3}, n * 1000, n * 1000, 1000, 1})) return;
        }
        (void)tx.send(PipelineMessage::EndOfStream{});
    });
    std::vector<PipelineMessage::EncodeFrame> out;
    int audio = 0;
    while (auto m = out_rx.recv()) {
        if (m->is<PipelineMessage::EndOfStream>()) break;
        if (auto* a = std::get_if<PipelineMessage::AudioData>(&m->value)) {
            // An audio packet follows the frame it was sent after.
            EXPECT_EQ(static_cast<int>(out.size()), a->pts_us / 1000 + 1);
            ++audio;
        }
        if (auto* e = std::get_if<PipelineMessage::EncodeFrame>(&m->value)) {
            if (trail) trail->arrived.push_back(e->y.empty() ? nullptr : e->y.data());
            pack_planes(*e);
            out.push_back(std::move(*e));
        }
    }
    feed.join();
    stage.join();
    auto started = start_rx.try_recv();
    EXPECT_TRUE(started && *started) << (started && !*started ? started->error().message : "no start-up answer");
    EXPECT_EQ(audio, (kFrames + 4) / 5);
    return out;
}

// A flat grey frame of the job's layout at its number, showing a speed that changes every frame.
gpu_thread::OverlayJob moving_job(const ExportJob& job, std::uint32_t w, std::uint32_t h, std::int64_t n) {
    gpu_thread::OverlayJob j;
    j.frame.y.assign(std::size_t{w} * h, 100);
    j.frame.u.assign(std::size_t{w / 2} * (h / 2), 128);
    j.frame.v.assign(j.frame.u.size(), 128);
    j.frame.y_stride = w;
    j.frame.u_stride = j.frame.v_stride = w / 2;
    j.frame.pts = n;
    j.inputs.elements = job.overlay_elements;
    telemetry::TelemetryPoint p;
    p.speed_mps = 5.0 + 0.1 * static_cast<double>(n);
    j.inputs.sample = p;
    j.inputs.timeline_time = j.inputs.timing_time = j.inputs.profile_time = 0.1 * static_cast<double>(n);
    return j;
}

int worst(const service::Bytes& a, const service::Bytes& b) {
    if (a.size() != b.size()) return 256;
    int w = 0;
    for (std::size_t i = 0; i < a.size(); ++i) w = std::max(w, std::abs(a[i] - b[i]));
    return w;
}

std::size_t changed(const service::Bytes& a, const service::Bytes& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
}

TEST(OverlayWorkers, FramesMatchTheSerialPathWithinOneStep) {
    const auto gpx = make_gpx("workers_ride.gpx", 40, 9.0);
    auto track = telemetry::parse_telemetry_file(gpx);
    ASSERT_TRUE(track);
    ExportJob job = make_job({make_clip("workers.mp4", 96, 54, 1)}, 1, "workers_out.mp4");
    job.total_distance_m = track->total_distance_m;
    auto& series = job.overlay_drawing.series;
    if (auto route = compositor::overlay::profiles::RouteProfile::build(track->points, track->gaps))
        series.route = std::make_shared<const compositor::overlay::profiles::RouteProfile>(*route);
    if (auto e = track->elevation_sparkline()) series.elevation = std::make_shared<const telemetry::ElevationSparkline>(*e);
    std::vector<telemetry::TelemetryPoint> ride;
    for (int i = 0; i < kFrames; ++i) {
        telemetry::TelemetryPoint p = track->points[static_cast<std::size_t>(i) % track->points.size()];
        p.speed_mps = 6.0 + i * 0.7;
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + 3 * i);
        p.power_w = static_cast<std::uint16_t>(150 + 11 * i);
        p.cadence_rpm = static_cast<std::uint8_t>(70 + i);
        p.gradient_pct = -4.0 + 0.5 * i;
        ride.push_back(p);
    }
    ExportSegment segment;
    segment.name = "Test climb";
    segment.start_time_seconds = 5;
    segment.end_time_seconds = 8;
    segment.start_distance_m = 45;
    segment.end_distance_m = 72;
    segment.distance = 27;
    segment.elapsed_time = 3;
    job.segment_theme = compositor::segment_overlay::modern_preset();

    using compositor::layout::OverlayElement;
    using compositor::layout::OverlayType;
    std::vector<OverlayElement> graphs;
    for (auto [kind, x, y] : {std::tuple{OverlayType::ElevationGraph, 0.02f, 0.75f},
                              {OverlayType::MiniMap, 0.02f, 0.02f},
                              {OverlayType::TrackMap, 0.2f, 0.02f},
                              {OverlayType::Compass, 0.4f, 0.02f},
                              {OverlayType::SpeedGauge, 0.6f, 0.4f}}) {
        auto e = OverlayElement::create(kind);
        e.position = {x, y};
        graphs.push_back(e);
    }
    namespace layouts = compositor::layout::overlay_layout;
    struct Case {
        const char* name;
        std::vector<OverlayElement> elements;
        bool with_segment;
        bool draws;  // the no-telemetry layout hides every telemetry element
        // Its own Animation shown and an animation clip over it, both playing a loaded document.
        bool animated = false;
    };
    const Case cases[] = {
        {"Cycling Default with a segment", layouts::cycling_default_layout().elements, true, true},
        {"Motorsport Default", layouts::motorsport_default_layout().elements, false, true},
        {"No Telemetry Default", layouts::no_telemetry_default_layout().elements, false, false},
        {"graphs and maps", graphs, false, true},
        {"Cycling Default playing animations", layouts::cycling_default_layout().elements, true, true, true},
    };
    compositor::lottie::register_lottie_player();
    const auto bar = std::make_shared<const std::string>(corvanta::testing::kSlidingBarAnimation);
    for (const auto& c : cases) {
        ExportJob j = job;
        j.overlay_elements = c.elements;
        if (c.with_segment) j.segments = {segment};
        if (c.animated) {
            for (auto& e : j.overlay_elements)
                if (e.overlay_type == OverlayType::Lottie) {
                    e.visible = true;
                    e.lottie_config = compositor::layout::LottieConfig{"bar", project::LottiePlaybackMode::Loop, 1.0f, 0.0};
                }
            project::AnimationTrack track;
            project::AnimationClip clip;
            clip.animation_id = "bar";
            clip.start_time = 4.0;
            clip.duration = 8.0;
            clip.position = {0.6f, 0.5f};
            clip.size = 0.2f;
            clip.speed = 1;
            clip.opacity = 1;
            track.clips.push_back(clip);
            j.animation_tracks = {track};
            j.animation_sources = {{"bar", bar, 256, 256}};
        }
        const auto overlay = gpu_thread::overlay_from_job(j);
        const auto serial = composite(overlay, 0, ride);
        const auto parallel = composite(overlay, 3, ride);
        // Decoded pictures are blended where they lie, or in a copy when held elsewhere too: the
        // same bytes either way, and a held picture keeps its own. The copy is made in a recycled
        // set, each its own; a picture blended where it lies takes none, nor does a held one
        // without ink over it, which goes as it is.
        std::vector<av::FramePtr> held;
        PlaneTrail trail;
        const auto decoded = composite(overlay, 3, ride, Feed::Decoded, &held, &trail);
        ASSERT_EQ(trail.arrived.size(), static_cast<std::size_t>(kFrames)) << c.name;
        std::vector<const std::uint8_t*> used;
        for (std::size_t n = 0; n < trail.arrived.size(); ++n) {
            const auto* at = trail.arrived[n];
            EXPECT_EQ(at == nullptr, n % 2 == 1 || !c.draws) << c.name << ", frame " << n;
            if (at == nullptr) continue;
            EXPECT_NE(std::find(trail.given.begin(), trail.given.end(), at), trail.given.end()) << c.name << ", frame " << n;
            EXPECT_EQ(std::find(used.begin(), used.end(), at), used.end()) << c.name << ", frame " << n;
            used.push_back(at);
        }
        ASSERT_EQ(serial.size(), static_cast<std::size_t>(kFrames)) << c.name;
        ASSERT_EQ(parallel.size(), serial.size()) << c.name;
        ASSERT_EQ(decoded.size(), serial.size()) << c.name;
        for (std::size_t n = 0; n < decoded.size(); ++n) {
            EXPECT_EQ(decoded[n].pts, parallel[n].pts) << c.name;
            EXPECT_TRUE(decoded[n].y == parallel[n].y && decoded[n].u == parallel[n].u && decoded[n].v == parallel[n].v)
                << c.name << ", frame " << n;
        }
        ASSERT_EQ(held.size(), static_cast<std::size_t>(kFrames / 2));
        for (std::size_t k = 0; k < held.size(); ++k) {
            PipelineMessage::EncodeFrame kept{{}, {}, {}, 0, std::move(held[k])};
            pack_planes(kept);
            const auto original = picture(static_cast<int>(2 * k));
            EXPECT_TRUE(kept.y == original.y && kept.u == original.u && kept.v == original.v) << c.name << ", held " << 2 * k;
        }
        std::size_t drawn = 0;
        for (std::size_t n = 0; n < serial.size(); ++n) {
            EXPECT_EQ(parallel[n].pts, serial[n].pts) << c.name;
            EXPECT_LE(worst(parallel[n].y, serial[n].y), 1) << c.name << ", frame " << n;
            EXPECT_LE(worst(parallel[n].u, serial[n].u), 1) << c.name << ", frame " << n;
            EXPECT_LE(worst(parallel[n].v, serial[n].v), 1) << c.name << ", frame " << n;
            drawn += changed(serial[n].y, picture(static_cast<int>(n)).y);
        }
        // The overlay is really there.
        if (c.draws) {
            EXPECT_GT(drawn, std::size_t{1000}) << c.name;
        }
    }
}

// The pool starts with one worker and adds workers only while the frames wait for their drawing
// and the encoder waits for the frames: a taker that asks for each frame the moment it is queued
// and stands for an encoder with nothing else to do gets workers up to the most, from one or from
// the count an export starts with; the same taker
// standing for an encoder that still has frames queued keeps the single worker whatever the
// drawing takes, and so does one slower than the drawing. The frames leave in their order.
TEST(OverlayWorkers, GrowOnlyWhileFramesWaitForTheirDrawing) {
    ExportJob job;
    job.overlay_elements = compositor::layout::overlay_layout::cycling_default_layout().elements;
    const auto overlay = gpu_thread::overlay_from_job(job);
    // Eight stretches: on a busy machine a stretch may not count, and growing takes two in a row.
    constexpr std::size_t frames = gpu_thread::OverlayWorkers::k_warm_up + 8 * gpu_thread::OverlayWorkers::k_window + 5;
    // What the encoder's idle counter says while the taker waits for a frame.
    enum class Encoder { Unknown, IdleWhileTheTakerWaits, NeverIdle };
    struct Case {
        const char* name;
        std::uint32_t w, h;                           // a larger frame takes longer to draw than the taker takes to ask
        std::chrono::milliseconds pause_before_take;  // long enough that a busy machine still draws in time
        Encoder encoder;
        std::size_t workers_after;
        gpu_thread::WorkerCount count{1, 3};
    };
    const Case cases[] = {
        {"taker waiting on the drawing, encoder idle", 640, 360, std::chrono::milliseconds(0), Encoder::IdleWhileTheTakerWaits,
         3},
        {"taker waiting on the drawing, encoder idle time unknown", 640, 360, std::chrono::milliseconds(0), Encoder::Unknown, 3},
        {"taker waiting on the drawing, encoder never idle", 640, 360, std::chrono::milliseconds(0), Encoder::NeverIdle, 1},
        {"taker slower than the drawing", 64, 32, std::chrono::milliseconds(20), Encoder::IdleWhileTheTakerWaits, 1},
        {"an export's pool, taker waiting on the drawing, encoder idle", 640, 360, std::chrono::milliseconds(0),
         Encoder::IdleWhileTheTakerWaits, 3, gpu_thread::export_worker_count(3, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Other work on the machine can keep a run from showing frames starved of their drawing
        // (with twice as many busy threads as cores, about half the runs): a pool that should grow
        // gets six runs to do it, one that must stay at one worker gets one.
        const int runs = c.workers_after > 1 ? 6 : 1;
        std::size_t workers = 0;
        for (int run = 0; run < runs && workers != c.workers_after; ++run) {
            const std::uint32_t w = c.w, h = c.h;
            std::atomic<std::uint64_t> encoder_idle_ns{0};
            gpu_thread::OverlayWorkers pool(overlay->drawing, w, h, compositor::headless::ColorMatrix::Bt709, c.count, nullptr,
                                            c.encoder == Encoder::Unknown ? nullptr : &encoder_idle_ns);
            EXPECT_EQ(pool.workers(), c.count.first);
            std::int64_t expected_pts = 0;
            const auto take = [&] {
                std::this_thread::sleep_for(c.pause_before_take);
                const auto asked = std::chrono::steady_clock::now();
                auto m = pool.take_oldest(true);
                if (c.encoder == Encoder::IdleWhileTheTakerWaits)
                    service::add_duration(encoder_idle_ns, std::chrono::steady_clock::now() - asked);
                ASSERT_TRUE(m && *m);
                const auto* e = std::get_if<PipelineMessage::EncodeFrame>(&(**m).value);
                ASSERT_NE(e, nullptr);
                EXPECT_EQ(e->pts, expected_pts++);
            };
            for (std::size_t n = 0; n < frames; ++n) {
                while (pool.in_flight() >= pool.capacity()) take();
                auto j = moving_job(job, w, h, static_cast<std::int64_t>(n));
                j.inputs.sample->heart_rate_bpm = static_cast<std::uint8_t>(100 + n % 80);
                j.inputs.sample->power_w = static_cast<std::uint16_t>(150 + n);
                pool.submit(std::move(j));
            }
            while (pool.in_flight() > 0) take();
            EXPECT_EQ(expected_pts, static_cast<std::int64_t>(frames));
            workers = pool.workers();
        }
        EXPECT_EQ(workers, c.workers_after);
    }
}

// A frame goes to the first worker by rank not drawing one: frames handed over one at a time, each
// taken before the next comes, are all drawn by the first worker, its canvas and its caches,
// however many wait beside it. With several frames in flight every one is still drawn, once, and
// they leave in their order.
TEST(OverlayWorkers, AFrameGoesToTheFirstWorkerNotDrawingOne) {
    ExportJob job;
    job.overlay_elements = compositor::layout::overlay_layout::cycling_default_layout().elements;
    const auto overlay = gpu_thread::overlay_from_job(job);
    constexpr std::uint32_t w = 320, h = 180;
    gpu_thread::OverlayWorkers pool(overlay->drawing, w, h, compositor::headless::ColorMatrix::Bt709, {3, 3}, nullptr);
    ASSERT_EQ(pool.workers(), 3u);
    std::int64_t next_pts = 0, expected_pts = 0;
    const auto submit = [&] { pool.submit(moving_job(job, w, h, next_pts++)); };
    const auto take = [&] {
        auto m = pool.take_oldest(true);
        ASSERT_TRUE(m && *m);
        const auto* e = std::get_if<PipelineMessage::EncodeFrame>(&(**m).value);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->pts, expected_pts++);
    };
    constexpr std::size_t one_by_one = 20;
    for (std::size_t n = 0; n < one_by_one; ++n) {
        submit();
        // Let the workers beside the first settle, as an encoder's pace would.
        if (n % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        take();
    }
    EXPECT_EQ(pool.frames_drawn(), (std::vector<std::size_t>{one_by_one, 0, 0}));
    constexpr std::size_t in_flight = 30;
    for (std::size_t n = 0; n < in_flight; ++n) {
        while (pool.in_flight() >= pool.capacity()) take();
        submit();
    }
    while (pool.in_flight() > 0) take();
    EXPECT_EQ(expected_pts, static_cast<std::int64_t>(one_by_one + in_flight));
    const auto drawn = pool.frames_drawn();
    EXPECT_EQ(std::accumulate(drawn.begin(), drawn.end(), std::size_t{0}), one_by_one + in_flight);
}

}  // namespace
}  // namespace corvanta::export_::job::testing
