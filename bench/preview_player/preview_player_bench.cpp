// Preview player: paused seek to the sought frame, render plus shared copy while playing (both
// back-ends), and the video primitive's upload of a 1080p frame. Clip generated at start.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <epoxy/gl.h>
#include <random>
#include <thread>

#include "gpu/context.h"
#include "gpu/resources.h"
#include "video/clips.h"
#include "video/mpv/filters.h"
#include "video/mpv/primitive.h"
#include "video/mpv/video.h"

namespace {

using namespace corvanta;
using namespace corvanta::video::mpv;
using Clock = std::chrono::steady_clock;

const std::string& clip_url() {
    static const std::string url = path_to_file_url(test::generated_clip(1920, 1080, 20).string());
    return url;
}

std::unique_ptr<MpvVideo> open(bool software) {
    auto v = software ? MpvVideo::create_software(clip_url(), true, 0, PlayerOptions{"null"})
                      : MpvVideo::create(clip_url(), true, 0, PlayerOptions{"null"});
    return v ? std::move(*v) : nullptr;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Paused: from seek() to the sought frame in the frame buffer.
void BM_PausedSeekToFrame(benchmark::State& state) {
    const bool software = state.range(0) == 0;
    auto player = open(software);
    if (!player) return state.SkipWithError("could not open the clip");
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pick(0.5, 19.0);
    std::vector<double> ms;
    for (auto _ : state) {
        // Whole frames, so the position the player reports is the target itself.
        const double target = std::round(pick(rng) * 30) / 30;
        const auto start = Clock::now();
        (void)player->seek(std::chrono::duration_cast<MpvVideo::Duration>(std::chrono::duration<double>(target)));
        while (Clock::now() - start < std::chrono::seconds(5)) {
            auto f = player->render_frame();
            if (f && *f && player->frame_position() && std::fabs(*player->frame_position() - target) < 0.02) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        ms.push_back(elapsed * 1000);
        state.SetIterationTime(elapsed);
    }
    state.counters["median_ms"] = median(ms);
    state.SetLabel(software ? "software" : "opengl");
}
BENCHMARK(BM_PausedSeekToFrame)->Arg(0)->Arg(1)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// Playing: render_frame (render and read-back) plus the shared copy, per new frame.
void BM_PlayingRenderFrame(benchmark::State& state) {
    const bool software = state.range(0) == 0;
    auto player = open(software);
    if (!player) return state.SkipWithError("could not open the clip");
    player->set_paused(false);
    std::vector<double> ms;
    for (auto _ : state) {
        while (true) {
            const auto start = Clock::now();
            auto f = player->render_frame();
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (f && *f) {
                ms.push_back(elapsed * 1000);
                state.SetIterationTime(elapsed);
                break;
            }
            (void)player->poll_events();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    state.counters["median_ms"] = median(ms);
    state.SetLabel(software ? "software" : "opengl");
}
BENCHMARK(BM_PlayingRenderFrame)->Arg(0)->Arg(1)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

// The primitive's upload: staging write and the copy into the texture, finished on the GPU. The
// quad is drawn into a 16 x 16 target so that the figure is the upload's (range 0), or into a
// 1920 x 1080 one (range 1: upload and draw).
void BM_PrimitiveUpload(benchmark::State& state) {
    const int side_w = state.range(0) ? 1920 : 16, side_h = state.range(0) ? 1080 : 16;
    auto ctx = gpu::HeadlessContext::create();
    if (!ctx) return state.SkipWithError(ctx.error().message.c_str());
    VideoPipeline* p = pipeline_for_current_context();
    if (!p) return state.SkipWithError("no pipeline");
    auto target = gpu::Texture::create_2d(side_w, side_h, gpu::TextureFormat::Rgba8);
    auto fb = gpu::Framebuffer::create(*target);
    std::vector<std::uint8_t> frame(1920 * 1080 * 4, 128);
    VideoUniforms u;
    set_quad(u, 0, 0, float(side_w), float(side_h), 1, float(side_w), float(side_h));
    p->write_uniforms(u, false);
    for (auto _ : state) {
        frame[0]++;
        p->upload_frame(frame, 1920, 1080);
        fb->bind();
        p->draw();
        glFinish();
    }
}
BENCHMARK(BM_PrimitiveUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
