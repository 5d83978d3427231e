// The zone widgets drawn alone on a 1920 x 1080 export frame, one thread: heart-rate and power
// zones in every look at 400 x 200, time in zones at 400 x 200, the LED look at 400 x 400 and
// the cyberpunk look at 1920 x 200, the values changing every frame.
#include <benchmark/benchmark.h>
#include <cstdint>

#include "compositor/widgets/heart_rate_zone.h"
#include "compositor/widgets/power_zones.h"
#include "compositor/widgets/time_in_zones.h"
#include "cycling_frames.h"

namespace {

using namespace corvanta::compositor;
using style::MetricStyle;

// Times the zone widgets by redrawing them with a value that follows the level run_widget hands to
// each draw callback. Each benchmark function builds one style context, then passes run_widget a
// lambda that turns the level into a reading and draws it. The look, and for time in zones the
// rectangle too, is bound at registration, so one function serves several named cases. All three
// rectangles are centred on the frame: 760 + 400 / 2 = 960 and 440 + 200 / 2 = 540.
constexpr drawing::RectF kElement{760, 440, 400, 200};
constexpr drawing::RectF kSquare{760, 340, 400, 400};
constexpr drawing::RectF kWide{0, 440, 1920, 200};

using corvanta::bench::run_widget;

void BM_HeartRateZone(benchmark::State& state, MetricStyle look) {
    // Lives outside the lambda because the draw call takes its address; it must outlast
    // run_widget.
    const drawing::ElementStyleContext context;
    run_widget(state, [&](drawing::DrawTarget& frame, float level) {
        // A level of 0.5 gives 145 bpm, and 1 gives 190, equal to the maximum passed below and
        // still within eight bits.
        const auto bpm = static_cast<std::uint8_t>(100 + 90 * level);
        drawing::draw_heart_rate_zone(frame, kElement, bpm, 190, 1.0f, {.style = look, .context = &context});
    });
}

void BM_PowerZones(benchmark::State& state, MetricStyle look) {
    const drawing::ElementStyleContext context;
    run_widget(state, [&](drawing::DrawTarget& frame, float level) {
        drawing::draw_power_zones(frame, kElement, 100.0f + 300.0f * level, 250.0f, 1.0f, {.style = look, .context = &context});
    });
}

// The last line has no semicolon, so the place of use supplies it.
#define ZONE_LOOKS(fn)                                               \
    BENCHMARK_CAPTURE(fn, modern, MetricStyle::Modern);              \
    BENCHMARK_CAPTURE(fn, gradient_ring, MetricStyle::GradientRing); \
    BENCHMARK_CAPTURE(fn, segmented_led, MetricStyle::SegmentedLed); \
    BENCHMARK_CAPTURE(fn, cyberpunk, MetricStyle::Cyberpunk);        \
    BENCHMARK_CAPTURE(fn, minimal, MetricStyle::Minimal);            \
    BENCHMARK_CAPTURE(fn, race_broadcast, MetricStyle::RaceBroadcast)
ZONE_LOOKS(BM_HeartRateZone);
ZONE_LOOKS(BM_PowerZones);

void BM_TimeInZones(benchmark::State& state, MetricStyle look, drawing::RectF rect) {
    const drawing::ElementStyleContext context;
    run_widget(state, [&](drawing::DrawTarget& frame, float level) {
        corvanta::telemetry::ZoneReading r;
        // Only the second zone follows the level: at 0.5 it holds 450 seconds.
        r.zone_seconds = {100, 900 * level, 600, 300, 120, 30, 5};
        r.total_seconds = 2000;
        r.current_zone = 3;
        drawing::draw_time_in_zones(frame, rect, r, 250.0f, 1.0f, {.style = look, .context = &context});
    });
}
BENCHMARK_CAPTURE(BM_TimeInZones, modern, MetricStyle::Modern, kElement);
BENCHMARK_CAPTURE(BM_TimeInZones, gradient_ring, MetricStyle::GradientRing, kElement);
// This look gets the square; cyberpunk below runs in two shapes under separate names.
BENCHMARK_CAPTURE(BM_TimeInZones, segmented_led_square, MetricStyle::SegmentedLed, kSquare);
BENCHMARK_CAPTURE(BM_TimeInZones, cyberpunk, MetricStyle::Cyberpunk, kElement);
BENCHMARK_CAPTURE(BM_TimeInZones, cyberpunk_wide, MetricStyle::Cyberpunk, kWide);

}  // namespace
