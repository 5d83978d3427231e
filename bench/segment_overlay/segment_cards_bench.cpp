// The segment banners and result cards on a 1920 x 1080 ExportFrame, one thread: a result card of
// 1248 x 1026 (goal: under 1 ms), a banner with a 5,000-sample profile (goal: under 1 ms), and
// the celebration at a 512-pixel side (goal: under 8 ms). Each iteration clears the whole frame
// with the timer paused (PauseTiming/ResumeTiming): the clear is not part of drawing a card.
// BM_FrameClear times that clear alone, to add back for a figure that includes it.
// Four cases each: `held` draws the same card every frame (the seconds it stays on screen, from
// the layer cache), `over` the same but over another element drawn first, `moving` a card whose
// opacity changes every frame (fading out: put back from the shapes' measured coverage in each
// frame's colours), `entering` a card growing while it fades in (its shapes change every frame:
// drawn shape by shape), or a banner sliding in while it fades (its drawing at rest put back moved
// by whole pixels, in each frame's colours). The moving cases restart their opacities on each
// timing run, so now and then one repeats and is put back from the cache.
// BM_MeasureShapes times measuring a card's shapes, once on the first frame of a fade.
// `led_plain` is the LED card of a result without statistics, whose lines are centred in the
// card; BM_LedCardLines records that card's drawing alone (no pixels), the part of a frame that
// lays its lines out.
#include <benchmark/benchmark.h>
#include <cmath>
#include <fstream>
#include <sstream>

#include "compositor/canvas/lottie_cache.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/shape_coverage.h"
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

// A result without the power / heart rate / cadence comparison.
so::state::SegmentResult plain_result() {
    auto r = result();
    r.comparison.reset();
    return r;
}

enum class Case { Held, Over, Moving, Entering };

// The opacity of iteration i: constant unless moving, where no value repeats within 1,000 frames.
float opacity_at(Case c, int i) {
    return c == Case::Moving || c == Case::Entering ? 0.5f + 0.5f * static_cast<float>(i % 1000) / 1000.0f : 1.0f;
}

// A card's scale, or a banner's slide, of iteration i: 0.8 to 1 while entering.
float entrance_at(Case c, int i) { return c == Case::Entering ? 0.8f + 0.2f * static_cast<float>(i % 1000) / 1000.0f : 1.0f; }

// Something already on the frame under the card: a small gauge-sized block.
void draw_other_element(dr::ExportFrame& frame, Case c) {
    if (c == Case::Over) frame.fill(dr::Path::rectangle({40, 900, 200, 120}), {0.1f, 0.1f, 0.1f, 0.6f});
}

void clear_untimed(benchmark::State& bench, dr::ExportFrame& frame) {
    bench.PauseTiming();
    frame.clear();
    bench.ResumeTiming();
}

// The full-frame clear the cases above leave out of their figures.
void BM_FrameClear(benchmark::State& bench) {
    auto frame = dr::ExportFrame::create(1920, 1080);
    for (auto _ : bench) {
        bench.PauseTiming();
        frame->mark_dirty();  // Cairo skips clearing a surface it knows is clear
        bench.ResumeTiming();
        frame->clear();
    }
}
BENCHMARK(BM_FrameClear)->Unit(benchmark::kMicrosecond);

// The look's result card filling its 1248 x 1026 rectangle, at a scale and an opacity.
void draw_card(dr::DrawTarget& frame, so::ThemeType type, float scale, float opacity, bool stats = true) {
    static const auto e = entry();
    static const auto with_stats = result();
    static const auto without_stats = plain_result();
    const auto& r = stats ? with_stats : without_stats;
    auto config = so::theme_preset(type).result;
    config.width_fraction = 1.0f;
    config.height_fraction = 1.0f;
    config.show_improvement = true;
    dr::draw_segment_result_theme(frame, e, r, config, so::theme_preset(type).colors, {336, 27, 1248, 1026}, scale, opacity, type,
                                  nullptr, 1.0, {1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt);
}

void BM_ResultCard(benchmark::State& bench, so::ThemeType type, Case mode, bool stats = true) {
    auto frame = dr::ExportFrame::create(1920, 1080);
    int i = 0;
    for (auto _ : bench) {
        draw_other_element(*frame, mode);
        draw_card(*frame, type, entrance_at(mode, i), opacity_at(mode, i), stats);
        ++i;
        clear_untimed(bench, *frame);
    }
}
#define CARD_CASES(look, type)                                                                          \
    BENCHMARK_CAPTURE(BM_ResultCard, look##_held, type, Case::Held)->Unit(benchmark::kMicrosecond);     \
    BENCHMARK_CAPTURE(BM_ResultCard, look##_over, type, Case::Over)->Unit(benchmark::kMicrosecond);     \
    BENCHMARK_CAPTURE(BM_ResultCard, look##_moving, type, Case::Moving)->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(BM_ResultCard, look##_entering, type, Case::Entering)->Unit(benchmark::kMicrosecond)
CARD_CASES(modern, so::ThemeType::Modern);
CARD_CASES(gradient, so::ThemeType::Gradient);
CARD_CASES(led, so::ThemeType::LED);
CARD_CASES(cyberpunk, so::ThemeType::Cyberpunk);
BENCHMARK_CAPTURE(BM_ResultCard, led_plain_held, so::ThemeType::LED, Case::Held, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ResultCard, led_plain_moving, so::ThemeType::LED, Case::Moving, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ResultCard, led_plain_entering, so::ThemeType::LED, Case::Entering, false)->Unit(benchmark::kMicrosecond);

// The LED card's drawing recorded, without and with statistics.
void BM_LedCardLines(benchmark::State& bench, bool stats) {
    dr::RecordingFrame recording({1920, 1080});
    int i = 0;
    for (auto _ : bench) {
        draw_card(recording, so::ThemeType::LED, 1.0f, opacity_at(Case::Moving, i++), stats);
        benchmark::DoNotOptimize(recording.take_ops());
    }
}
BENCHMARK_CAPTURE(BM_LedCardLines, plain, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LedCardLines, stats, true)->Unit(benchmark::kMicrosecond);

void BM_Banner(benchmark::State& bench, so::ThemeType type, Case mode) {
    auto frame = dr::ExportFrame::create(1920, 1080);
    const auto e = entry();
    auto banner = so::theme_preset(type).banner;
    banner.show_distance = banner.show_gradient = banner.show_climb_category = true;
    const auto colours = so::theme_preset(type).colors;
    int i = 0;
    for (auto _ : bench) {
        draw_other_element(*frame, mode);
        dr::draw_segment_banner_theme(*frame, e, banner, colours, {0, 0, 1920, 160}, entrance_at(mode, i), opacity_at(mode, i),
                                      true, type, {1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt);
        ++i;
        clear_untimed(bench, *frame);
    }
}
#define BANNER_CASES(look, type)                                                                    \
    BENCHMARK_CAPTURE(BM_Banner, look##_held, type, Case::Held)->Unit(benchmark::kMicrosecond);     \
    BENCHMARK_CAPTURE(BM_Banner, look##_over, type, Case::Over)->Unit(benchmark::kMicrosecond);     \
    BENCHMARK_CAPTURE(BM_Banner, look##_moving, type, Case::Moving)->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(BM_Banner, look##_entering, type, Case::Entering)->Unit(benchmark::kMicrosecond)
BANNER_CASES(modern, so::ThemeType::Modern);
BANNER_CASES(gradient, so::ThemeType::Gradient);
BANNER_CASES(led, so::ThemeType::LED);
BANNER_CASES(cyberpunk, so::ThemeType::Cyberpunk);

void BM_MeasureShapes(benchmark::State& bench, so::ThemeType type) {
    dr::RecordingFrame recording({1920, 1080});
    draw_card(recording, type, 1.0f, 0.7f);
    const auto ops = recording.take_ops();
    auto scratch = dr::ExportFrame::create(1920, 1080);
    for (auto _ : bench) {
        auto coverage = dr::ShapeCoverage::measure(ops, *scratch, std::size_t{64} << 20);
        if (!coverage) bench.SkipWithError("shapes not measured");
        benchmark::DoNotOptimize(coverage);
    }
}
BENCHMARK_CAPTURE(BM_MeasureShapes, modern, so::ThemeType::Modern)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasureShapes, led, so::ThemeType::LED)->Unit(benchmark::kMillisecond);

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
        clear_untimed(bench, *frame);
    }
}
BENCHMARK(BM_Celebration512)->Unit(benchmark::kMicrosecond);

}  // namespace
