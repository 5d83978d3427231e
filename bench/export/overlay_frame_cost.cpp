// The export's drawing of a layout's overlay frames alone, over a ride with a route, an elevation
// profile and the graphs' power, heart-rate and speed series, for an instruction count that does
// not depend on the machine's load: run under `valgrind --tool=callgrind --instr-atstart=no`, only
// the measured frames are counted. The ride's
// progress moves every frame and the readings each second, as in a 30 fps export.
// Usage: bench_overlay_frame_cost [layout=cycling] [frames=60]
//   layout: cycling, motorsport, or a built-in preset's name applied to the Cycling Default.
//   OVERLAY_FRAME_RAW=file writes the last frame drawn, 1920x1080 premultiplied BGRA.
//   OVERLAY_FRAME_EVERY=n draws every n-th frame instead, each reading its sample interpolated between
//   the ride's seconds, as an export reads them: the frames one of n drawing workers draws.
//   OVERLAY_FRAME_STEPPING=1 steps the readings each second as bench_export's ride does (with
//   OVERLAY_FRAME_EVERY, new figures nearly every frame, as that bench's exports draw them).
//   OVERLAY_FRAME_WHOLE=0 keeps no element whole (as a thread that is not an export's drawing worker).
//   Each run prints how many text outlines the counted frames laid from kept masks and how many
//   they stroked: a readout whose figures change every frame strokes its new ones.
//   OVERLAY_FRAME_SPREAD=1 prints the thread's CPU time a frame: median, 90th and 99th centiles, longest.
//   OVERLAY_BLEND=rounds then blends the last frame into a picture's planes within its ink boxes, as
//   the export does, `rounds` times with each kind of vector code taken in turn, and prints the
//   thread's CPU time a blend for each (not under callgrind: it has no AVX-512) and whether all
//   gave the same bytes. OVERLAY_BLEND_COLD=1 also times each blend into a picture out of every
//   cache, as an export's decoded pictures are. OVERLAY_BLEND_ONLY=widest (or sixteen-pixel,
//   eight-pixel, scalar) blends with that kind alone, for perf stat.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <valgrind/callgrind.h>
#include <vector>

#include "compositor/canvas/settings_edits.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/kept_elements.h"
#include "compositor/drawing/text/outline_cache.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/headless/sdr_cpu_blend.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/presets/builtin_presets.h"
#include "compositor/renders/canvas_registration.h"
#include "telemetry/interpolate.h"
#include "telemetry/track.h"

namespace {

using namespace corvanta;

// A loop with hills, power and heart rate, one point a second, 10 m apart. With `stepping`, the
// readings step each second as bench_export's ride does (speed by up to 4 m/s, power by 37 W), so
// that interpolated frames meet new figures nearly every frame.
telemetry::TelemetryTrack ride(bool stepping) {
    telemetry::TelemetryTrack t;
    for (int i = 0; i <= 1500; ++i) {
        const double f = i / 1500.0;
        telemetry::TelemetryPoint p;
        p.latitude = 46.0 + 0.05 * std::sin(f * 6.283);
        p.longitude = 7.0 + 0.08 * std::cos(f * 6.283);
        p.distance_m = f * 15000.0;
        p.elevation_m = 500.0 + 200.0 * std::sin(f * 9.0);
        p.power_w = static_cast<std::uint16_t>(stepping ? 180 + (i * 37) % 120 : 180 + 80 * std::sin(f * 31.0));
        p.heart_rate_bpm = static_cast<std::uint8_t>(stepping ? 130 + (i * 7) % 40 : 140 + 20 * std::sin(f * 13.0));
        p.cadence_rpm = static_cast<std::uint8_t>(stepping ? 80 + i % 15 : 85 + 5 * std::sin(f * 7.0));
        p.speed_mps = stepping ? 8.0 + 4.0 * (i % 7) / 7.0 : 9.0 + 2.0 * std::cos(f * 17.0);
        p.timestamp = telemetry::UtcTime{} + std::chrono::seconds(i);
        t.points.mut().push_back(p);
    }
    return t;
}

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The frame blended into a picture's planes `rounds` times with each kind of vector code, in turn.
int blend_rounds(compositor::drawing::ExportFrame& frame, int rounds) {
    using namespace corvanta::compositor;
    constexpr std::size_t w = 1920, h = 1080;
    std::vector<std::uint8_t> y(w * h), u(w * h / 4), v(w * h / 4);
    for (std::size_t r = 0; r < h; ++r)
        for (std::size_t x = 0; x < w; ++x) y[r * w + x] = static_cast<std::uint8_t>(16 + (x + r) % 220);
    for (std::size_t i = 0; i < u.size(); ++i)
        u[i] = static_cast<std::uint8_t>(96 + i % 64), v[i] = static_cast<std::uint8_t>(160 - i % 48);
    const auto px = frame.pixels();
    const headless::OverlayPixels overlay{px.data, std::size_t{px.stride} * px.height, px.width, px.height,
                                          headless::OverlayByteOrder::Bgra};
    std::vector<headless::OverlayBox> boxes;
    for (const auto& b : frame.ink_boxes()) boxes.push_back({b.x0, b.y0, b.x1, b.y1});
    struct Kind {
        const char* name;
        headless::BlendInstructions instructions;
        double ms = 0;
        std::array<std::vector<std::uint8_t>, 3> out;
    };
    std::array<Kind, 4> kinds{{{"widest", headless::BlendInstructions::Best, 0, {}},
                               {"sixteen-pixel", headless::BlendInstructions::Avx512, 0, {}},
                               {"eight-pixel", headless::BlendInstructions::Avx2, 0, {}},
                               {"scalar", headless::BlendInstructions::Scalar, 0, {}}}};
    // OVERLAY_BLEND_ONLY=name: that kind alone, for a count of its instructions under perf stat.
    const char* only = std::getenv("OVERLAY_BLEND_ONLY");
    const auto skipped = [&](const Kind& k) { return only && std::string(only) != k.name; };
    for (int round = 0; round < rounds; ++round)
        for (auto& k : kinds) {
            if (skipped(k)) continue;
            k.out = {y, u, v};
            const headless::SdrPlaneRefs planes{
                k.out[0].data(), k.out[1].data(), k.out[2].data(), w * h, w * h / 4, w * h / 4, w, w / 2, w / 2};
            const double start = thread_cpu_ms();
            if (auto st = headless::blend_overlay_sdr_fixed_in(planes, w, h, overlay, headless::ColorMatrix::Bt709, boxes,
                                                               k.instructions);
                !st) {
                std::fprintf(stderr, "%s\n", st.error().message.c_str());
                return 1;
            }
            k.ms += thread_cpu_ms() - start;
        }
    for (const auto& k : kinds)
        if (!skipped(k)) std::printf("  blend, %s code: %.3f ms CPU a frame\n", k.name, k.ms / rounds);
    // As an export meets them: each blend into a picture last touched long before, out of every
    // cache (the decoder writes it on other cores, x264's frames and lookahead fill the rest). The
    // kinds take turns, so each meets the machine's load alike.
    if (std::getenv("OVERLAY_BLEND_COLD")) {
        constexpr std::size_t kPictures = 48;  // about 150 MB, several times the last-level cache
        std::vector<std::array<std::vector<std::uint8_t>, 3>> pictures(kPictures, {y, u, v});
        std::array<double, kinds.size()> cold_ms{};
        std::size_t next = 0;
        for (int round = 0; round < rounds; ++round)
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                if (skipped(kinds[i])) continue;
                auto& pic = pictures[next++ % kPictures];
                const headless::SdrPlaneRefs planes{pic[0].data(), pic[1].data(), pic[2].data(), w * h, w * h / 4, w * h / 4,
                                                    w, w / 2, w / 2};
                const double start = thread_cpu_ms();
                if (auto st = headless::blend_overlay_sdr_fixed_in(planes, w, h, overlay, headless::ColorMatrix::Bt709, boxes,
                                                                   kinds[i].instructions);
                    !st)
                    return 1;
                cold_ms[i] += thread_cpu_ms() - start;
            }
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (!skipped(kinds[i]))
                std::printf("  blend into a cold picture, %s code: %.3f ms CPU a frame\n", kinds[i].name, cold_ms[i] / rounds);
    }
    if (only) return 0;
    const bool same = std::all_of(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.out == kinds.back().out; });
    std::printf("  the four give the same bytes: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corvanta::compositor;
    const std::string name = argc > 1 ? argv[1] : "cycling";
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    renders::register_readout_renders();
    headless::DrawingInputs inputs;
    inputs.imperial = true;
    auto layout = layout::overlay_layout::cycling_default_layout();
    if (name == "motorsport") {
        layout = layout::overlay_layout::motorsport_default_layout();
    } else if (name != "cycling") {
        bool found = false;
        for (const auto& preset : layout::preset::builtin::builtin_layout_presets()) {
            if (preset.name != name) continue;
            layout::overlay_layout::merge_preset_into_layout(layout, preset.layout);
            if (preset.styles) overlay::apply_styles(inputs.styles, *preset.styles);
            found = true;
        }
        if (!found) {
            std::fprintf(stderr, "no layout \"%s\"\n", name.c_str());
            return 1;
        }
    }
    const char* stepping = std::getenv("OVERLAY_FRAME_STEPPING");
    const auto track = ride(stepping && std::string(stepping) != "0");
    inputs.series.route = std::make_shared<const overlay::profiles::RouteProfile>(
        *overlay::profiles::RouteProfile::build(track.points, track.gaps));
    inputs.series.elevation = std::make_shared<const telemetry::ElevationSparkline>(*track.elevation_sparkline());
    // The graphs' series as the export takes them from the editor's canvas (bench_export's too).
    inputs.series.power = std::make_shared<const telemetry::PowerSparkline>(*track.power_sparkline(250));
    inputs.series.heart_rate = std::make_shared<const telemetry::HeartRateSparkline>(*track.heart_rate_sparkline(190));
    inputs.series.speed = std::make_shared<const telemetry::SpeedSparkline>(*track.speed_sparkline());
    auto frame = drawing::ExportFrame::create(1920, 1080);
    if (!frame) {
        std::fprintf(stderr, "%s\n", frame.error().message.c_str());
        return 1;
    }
    headless::OverlayFrameState state;
    // As an export's drawing worker draws, but with OVERLAY_FRAME_WHOLE=0.
    std::optional<drawing::KeepWholeElements> keep_whole;
    if (const char* whole = std::getenv("OVERLAY_FRAME_WHOLE"); !whole || std::string(whole) != "0") keep_whole.emplace();
    const char* every_text = std::getenv("OVERLAY_FRAME_EVERY");
    const int every = every_text ? std::max(1, std::atoi(every_text)) : 0;
    const auto draw = [&](int i) {
        headless::FrameInputs in;
        in.elements = layout.elements;
        if (every) {
            const int n = i * every;
            const auto k = static_cast<std::size_t>(300 + n / 30);
            in.sample = telemetry::interpolate_points(track.points[k], track.points[k + 1], (n % 30) / 30.0);
            in.ride_progress = static_cast<float>(300.0 + n / 30.0) / 1500.0f;
            in.timeline_time = in.timing_time = in.profile_time = 10.0 + n / 30.0;
        } else {
            in.sample = track.points[static_cast<std::size_t>(300 + i / 30)];
            in.ride_progress = static_cast<float>(300.0 + i / 30.0) / 1500.0f;
            in.timeline_time = in.timing_time = in.profile_time = 10.0 + i / 30.0;
        }
        frame->clear();
        headless::draw_export_overlays(inputs, state, in, *frame, headless::OverlayPass::Composite);
    };
    // Fonts, shapes, kept layers and the first masks are made before the count starts.
    int i = 0;
    for (; i < 90; ++i) draw(i);
    const auto outlines_before = drawing::text::outline_cache_stats();
    const auto start = std::chrono::steady_clock::now();
    std::vector<double> cpu_ms;
    cpu_ms.reserve(static_cast<std::size_t>(frames));
    CALLGRIND_START_INSTRUMENTATION;
    for (int n = 0; n < frames; ++n, ++i) {
        const double before = thread_cpu_ms();
        draw(i);
        cpu_ms.push_back(thread_cpu_ms() - before);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d frames at 1920x1080, %.2f ms a frame\n", name.c_str(), frames, ms / frames);
    const auto outlines = drawing::text::outline_cache_stats();
    std::printf("  text outlines: %llu laid from kept masks, %llu stroked\n",
                static_cast<unsigned long long>(outlines.hits - outlines_before.hits),
                static_cast<unsigned long long>(outlines.misses - outlines_before.misses));
    // How evenly the frames cost: one long frame holds up the encoder more than its share says.
    if (std::getenv("OVERLAY_FRAME_SPREAD")) {
        const auto longest = std::max_element(cpu_ms.begin(), cpu_ms.end());
        std::vector<double> sorted = cpu_ms;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) { return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))]; };
        std::printf("  CPU a frame: median %.2f ms, 90th %.2f, 99th %.2f, longest %.2f (frame %td of the %d counted)\n", at(0.5),
                    at(0.9), at(0.99), *longest, longest - cpu_ms.begin(), frames);
    }
    // The last frame's premultiplied BGRA rows, to compare builds pixel by pixel.
    if (const char* raw = std::getenv("OVERLAY_FRAME_RAW")) {
        const auto px = frame->pixels();
        if (std::FILE* f = std::fopen(raw, "wb")) {
            for (std::uint32_t y = 0; y < px.height; ++y) std::fwrite(px.data + std::size_t{y} * px.stride, 4, px.width, f);
            std::fclose(f);
        }
    }
    if (const char* blend = std::getenv("OVERLAY_BLEND")) return blend_rounds(*frame, std::max(1, std::atoi(blend)));
    return 0;
}
