// The default layouts' export frames, and those of presets with a track map, zone panels and grade
// columns, are the same bytes whether the widgets' unchanging parts (a dial's scale, a route's
// outline) are put back from what a drawing thread kept or drawn afresh, in every output shape and
// when what they hang on changes: units, accent, the ride's route. So are those of readouts and
// lap tables kept whole while their values hold.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "compositor/canvas/settings_edits.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/kept_elements.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/presets/builtin_presets.h"
#include "compositor/renders/canvas_registration.h"
#include "telemetry/track.h"

namespace corvanta::compositor::headless {
namespace {

// A loop with hills, power and heart rate, one point every 10 m; `shift` moves and bends it.
telemetry::TelemetryTrack ride(double shift) {
    telemetry::TelemetryTrack t;
    for (int i = 0; i <= 1500; ++i) {
        const double f = i / 1500.0;
        telemetry::TelemetryPoint p;
        p.latitude = 46.0 + 0.05 * std::sin(f * 6.283) + 0.01 * shift * std::sin(f * 19.0);
        p.longitude = 7.0 + 0.08 * std::cos(f * 6.283);
        p.distance_m = f * 15000.0;
        p.elevation_m = 500.0 + 200.0 * std::sin(f * (9.0 + shift));
        p.power_w = static_cast<std::uint16_t>(180 + 80 * std::sin(f * 31.0));
        p.heart_rate_bpm = static_cast<std::uint8_t>(140 + 20 * std::sin(f * 13.0));
        p.cadence_rpm = static_cast<std::uint8_t>(85 + 5 * std::sin(f * 7.0));
        p.speed_mps = 9.0 + 2.0 * std::cos(f * 17.0);
        p.timestamp = telemetry::UtcTime{} + std::chrono::seconds(i);
        t.points.mut().push_back(p);
    }
    return t;
}

RideSeries series_of(const telemetry::TelemetryTrack& track) {
    RideSeries s;
    s.route = std::make_shared<const overlay::profiles::RouteProfile>(
        *overlay::profiles::RouteProfile::build(track.points, track.gaps));
    s.elevation = std::make_shared<const telemetry::ElevationSparkline>(*track.elevation_sparkline());
    return s;
}

struct Step {
    bool imperial = true;
    bool other_accent = false;
    bool other_route = false;
};

std::vector<std::uint8_t> bytes_of(drawing::ExportFrame& frame) {
    const auto px = frame.pixels();
    return {px.data, px.data + static_cast<std::size_t>(px.stride) * px.height};
}

// Frames 0..n-1 drawn by `draw` one after another on one drawing thread, as an export's drawing
// worker draws them (keeping whole elements with `whole`; its caches go with it), are the bytes of
// each drawn on a thread of its own that keeps nothing.
void expect_kept_frames_drawn_afresh(std::uint32_t w, std::uint32_t h, std::size_t n, bool whole,
                                     const std::function<std::vector<std::uint8_t>(drawing::ExportFrame&, std::size_t)>& draw) {
    auto warm = drawing::ExportFrame::create(w, h);
    auto fresh = drawing::ExportFrame::create(w, h);
    ASSERT_TRUE(warm && fresh);
    std::vector<std::vector<std::uint8_t>> kept;
    std::vector<std::vector<std::uint8_t>> afresh;
    std::thread worker([&] {
        std::optional<drawing::KeepWholeElements> keep_whole;
        if (whole) keep_whole.emplace();
        for (std::size_t i = 0; i < n; ++i) kept.push_back(draw(*warm, i));
    });
    worker.join();
    for (std::size_t i = 0; i < n; ++i) {
        std::thread once([&] { afresh.push_back(draw(*fresh, i)); });
        once.join();
    }
    for (std::size_t i = 0; i < n; ++i) EXPECT_TRUE(kept[i] == afresh[i]) << "frame " << i;
}

TEST(KeptLayers, DefaultLayoutFramesAreTheSameBytesAsDrawnAfresh) {
    renders::register_readout_renders();
    const auto track = ride(0.0), other = ride(1.0);
    const auto series = series_of(track), other_series = series_of(other);
    struct Shown {
        layout::OverlayLayout layout;
        style::OverlayStyles styles{};
    };
    std::vector<Shown> layouts{{layout::overlay_layout::cycling_default_layout()},
                               {layout::overlay_layout::motorsport_default_layout()}};
    // A track map without its tiles (the route drawn on its panel), zone panels asking for an FTP,
    // and an elevation profile's grade columns.
    for (const auto& preset : layout::preset::builtin::builtin_layout_presets()) {
        if (preset.name != "Speed & Elevation" && preset.name != "Power Training" && preset.name != "Race Broadcast") continue;
        Shown shown{layout::overlay_layout::cycling_default_layout()};
        layout::overlay_layout::merge_preset_into_layout(shown.layout, preset.layout);
        if (preset.styles) overlay::apply_styles(shown.styles, *preset.styles);
        layouts.push_back(std::move(shown));
    }
    ASSERT_EQ(layouts.size(), 5u);
    const std::pair<std::uint32_t, std::uint32_t> shapes[] = {{1920, 1080}, {1080, 1920}, {1080, 1080}};
    // Held a few frames, then each key changed and held again.
    const Step steps[] = {{}, {}, {}, {false}, {false}, {true, true}, {true, true}, {true, false, true}, {true, false, true}};
    for (const auto& [l, styles] : layouts) {
        for (const auto& [w, h] : shapes) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            const auto draw = [&](drawing::ExportFrame& frame, std::size_t i) {
                const Step& s = steps[i];
                DrawingInputs inputs;
                inputs.styles = styles;
                inputs.imperial = s.imperial;
                inputs.series = s.other_route ? other_series : series;
                if (s.other_accent) inputs.default_text_context.accent_color = {0.2f, 0.9f, 0.4f, 1.0f};
                OverlayFrameState state;
                FrameInputs in;
                in.elements = l.elements;
                const std::size_t at = 300 + 40 * i;
                in.sample = (s.other_route ? other : track).points[at];
                in.ride_progress = static_cast<float>(at) / 1500.0f;
                in.timeline_time = in.timing_time = in.profile_time = 10.0 + static_cast<double>(i) / 30.0;
                frame.clear();
                draw_export_overlays(inputs, state, in, frame, OverlayPass::Composite);
                return bytes_of(frame);
            };
            expect_kept_frames_drawn_afresh(w, h, std::size(steps), false, draw);
        }
    }
}

// The Motorsport Default's lap and sector tables and dials, whose values hold for a few frames, are
// put back whole from what the drawing thread kept: the frames are still the bytes of drawing them
// afresh, when a value changes, when the units change, and when the sector table is moved over
// another element's ink.
TEST(KeptLayers, ElementsHeldWholeAreTheSameBytesAsDrawnAfresh) {
    renders::register_readout_renders();
    const auto track = ride(0.0);
    const auto series = series_of(track);
    const auto l = layout::overlay_layout::motorsport_default_layout();
    struct Held {
        std::size_t at = 300;  // the ride's second the sample is read at
        bool imperial = true;
        bool overlap = false;  // the sector table laid over another element
    };
    const Held steps[] = {
        {300}, {300}, {300}, {301}, {301}, {301, false}, {301, false}, {301, false, true}, {301, false, true}, {301, false, true},
        {302}, {302}, {302}};
    const std::pair<std::uint32_t, std::uint32_t> shapes[] = {{1920, 1080}, {1080, 1920}, {1080, 1080}};
    // The sector table, and the first other element shown to lay it over.
    std::optional<std::size_t> table, other;
    for (std::size_t i = 0; i < l.elements.size(); ++i) {
        if (!l.elements[i].visible) continue;
        if (l.elements[i].overlay_type == layout::OverlayType::SectorTimes)
            table = i;
        else if (!other)
            other = i;
    }
    ASSERT_TRUE(table && other);
    for (const auto& [w, h] : shapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const auto draw = [&](drawing::ExportFrame& frame, std::size_t i) {
            const Held& s = steps[i];
            DrawingInputs inputs;
            inputs.imperial = s.imperial;
            inputs.series = series;
            OverlayFrameState state;
            auto elements = l.elements;
            if (s.overlap) elements[*table].position = elements[*other].position;
            FrameInputs in;
            in.elements = elements;
            in.sample = track.points[s.at];
            // The ride's progress moves every frame, as in an export.
            in.ride_progress = static_cast<float>(300.0 + static_cast<double>(i) / 30.0) / 1500.0f;
            in.timeline_time = in.timing_time = in.profile_time = 10.0 + static_cast<double>(i) / 30.0;
            frame.clear();
            draw_export_overlays(inputs, state, in, frame, OverlayPass::Composite);
            return bytes_of(frame);
        };
        expect_kept_frames_drawn_afresh(w, h, std::size(steps), true, draw);
    }
}

}  // namespace
}  // namespace corvanta::compositor::headless
