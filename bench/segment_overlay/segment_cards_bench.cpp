// The segment banners and result cards on a 1920 x 1080 ExportFrame, one thread: a result card of
// 1248 x 1026 (goal: under 1 ms), a banner with a 5,000-sample profile (goal: under 1 ms), and
// the celebration at a 512-pixel side (goal: under 8 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "compositor/canvas/lottie_cache.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/celebration_player.h"
#include "compositor/segment_overlay/components/celebration.h"
#include "compositor/segment_overlay/components/theme_dispatch.h"
#include "compositor/segment_overlay/theme_presets.h"

namespace {

using namespace corvanta;
namespace so = compositor::segment_overlay;
namespace dr = compositor::drawing;

so::state::SegmentOverlayEntry entry() {
    so::state::SegmentOverlayEntry e;
    e.name = "Col du Bench";
    e.distance = 2000;
    e.average_grade = 6.4f;
    e.maximum_grade = 11.0f;
    e.climb_category = 3;
    std::vector<float> profile(5000);
    for (std::size_t i = 0; i < profile.size(); ++i) profile[i] = 6.0f + 4.0f * std::sin(static_cast<float>(i) * 0.01f);
    e.gradient_profile = std::move(profile);
    return e;
}

so::state::SegmentResult result() {
    so::state::SegmentResult r;
    r.elapsed = 512.3f;
    r.is_pr = true;
    r.delta_vs_previous_pr = -4.2f;
    so::state::SegmentResultSummary c;
    c.power = {312.0f, 298.0f};
    c.heart_rate = {160.0f, 163.0f};
    c.cadence = {88.0f, 86.0f};
    r.comparison = c;
    return r;
}

void BM_ResultCard(benchmark::State& bench, so::ThemeType type) {
    auto frame = dr::ExportFrame::create(1920, 1080);
    const auto e = entry();
    const auto r = result();
    auto config = so::theme_preset(type).result;
    config.width_fraction = 1.0f;
    config.height_fraction = 1.0f;
    config.show_improvement = true;
    const auto colours = so::theme_preset(type).colors;
    for (auto _ : bench) {
        dr::draw_segment_result_theme(*frame, e, r, config, colours, {336, 27, 1248, 1026}, 1.0f, 1.0f, type, nullptr,
                                      1.0, {1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt);
        frame->clear();
    }
}
BENCHMARK_CAPTURE(BM_ResultCard, modern, so::ThemeType::Modern)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ResultCard, gradient, so::ThemeType::Gradient)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ResultCard, led, so::ThemeType::LED)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ResultCard, cyberpunk, so::ThemeType::Cyberpunk)->Unit(benchmark::kMicrosecond);

void BM_Banner(benchmark::State& bench, so::ThemeType type) {
    auto frame = dr::ExportFrame::create(1920, 1080);
    const auto e = entry();
    auto banner = so::theme_preset(type).banner;
    banner.show_distance = banner.show_gradient = banner.show_climb_category = true;
    const auto colours = so::theme_preset(type).colors;
    for (auto _ : bench) {
        dr::draw_segment_banner_theme(*frame, e, banner, colours, {0, 0, 1920, 160}, 1.0f, 1.0f, true, type,
                                      {1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt);
        frame->clear();
    }
}
BENCHMARK_CAPTURE(BM_Banner, modern, so::ThemeType::Modern)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Banner, gradient, so::ThemeType::Gradient)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Banner, led, so::ThemeType::LED)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Banner, cyberpunk, so::ThemeType::Cyberpunk)->Unit(benchmark::kMicrosecond);

void BM_Celebration512(benchmark::State& bench) {
    compositor::lottie::register_lottie_player();
    std::ifstream in(std::string(CORVANTA_FIXTURES_DIR) + "/lottie/moving_bar.json", std::ios::binary);
    std::stringstream doc;
    doc << in.rdbuf();
    compositor::overlay::LottieCache cache;
    if (!compositor::lottie::animation::load_from_bytes(cache, "party", doc.str(), 512, 512)) {
        bench.SkipWithError("celebration document refused");
        return;
    }
    const compositor::renders::LottieCelebrationPlayer player(cache);
    auto r = result();
    r.celebration.kind = so::CelebrationMode::Kind::Lottie;
    r.celebration.lottie = so::LottieCelebrationConfig{"party", {}, 1.0f};
    auto frame = dr::ExportFrame::create(1920, 1080);
    double t = 0.0;
    for (auto _ : bench) {
        so::components::result::celebration::draw_celebration(*frame, r, {704, 284, 512, 512}, 1.0f, &player, t);
        t += 1.0 / 30.0;  // a new frame every call
        frame->clear();
    }
}
BENCHMARK(BM_Celebration512)->Unit(benchmark::kMicrosecond);

}  // namespace
