// The default layouts in every look, at 16:9 and 9:16: each element drawn alone, on pixels, at its
// place; no two elements' ink may meet, and the export draws each element where the preview does.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "common/racebox_laps.h"
#include "common/review_png.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "telemetry/importers/racebox_csv_parser.h"
#include "telemetry/profiles/lap_profile.h"
#include "telemetry/track.h"

namespace corvanta::compositor::headless {
namespace {

using layout::OverlayElement;
using layout::OverlayLayout;
using layout::OverlayType;

// The frame the test draws into: 16:9 or 9:16, set by each test before it draws.
int kW = 1920;
int kH = 1080;
// Below this coverage a pixel is glow or shadow, not text or panel.
constexpr std::uint8_t kInkAlpha = 40;

struct Box {
    int x0 = kW, y0 = kH, x1 = 0, y1 = 0;  // ends exclusive
    [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
    [[nodiscard]] bool meets(const Box& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
};

std::string describe(const Box& b) { return fmt::format("[{},{} .. {},{}]", b.x0, b.y0, b.x1, b.y1); }

Box ink_box(drawing::CairoFrame& frame) {
    const auto px = frame.pixels();
    Box b;
    for (std::uint32_t y = 0; y < px.height; ++y) {
        const std::uint8_t* row = px.data + std::size_t(y) * px.stride;
        for (std::uint32_t x = 0; x < px.width; ++x) {
            if (row[x * 4 + 3] < kInkAlpha) continue;
            b.x0 = std::min<int>(b.x0, int(x));
            b.y0 = std::min<int>(b.y0, int(y));
            b.x1 = std::max<int>(b.x1, int(x) + 1);
            b.y1 = std::max<int>(b.y1, int(y) + 1);
        }
    }
    return b;
}

// A 20 km ride with hills, power and heart rate, one point a second.
telemetry::TelemetryTrack cycling_ride() {
    telemetry::TelemetryTrack t;
    for (int i = 0; i <= 2000; ++i) {
        const double f = i / 2000.0;
        telemetry::TelemetryPoint p;
        p.latitude = 46.0 + 0.05 * std::sin(f * 6.283);
        p.longitude = 7.0 + 0.08 * std::cos(f * 6.283);
        p.distance_m = f * 20000.0;
        p.elevation_m = 1500.0 + 200.0 * std::sin(f * 9.0);
        p.power_w = static_cast<std::uint16_t>(880 + 80 * std::sin(f * 31.0));
        p.heart_rate_bpm = static_cast<std::uint8_t>(170 + 20 * std::sin(f * 13.0));
        p.cadence_rpm = 105;
        p.gradient_pct = -12.4;
        p.speed_mps = 19.0 + 2.0 * std::cos(f * 17.0);
        p.timestamp = telemetry::UtcTime{} + std::chrono::hours(24 * 365 * 50) + std::chrono::seconds(i);
        t.points.mut().push_back(p);
    }
    return t;
}

struct Scene {
    telemetry::TelemetryTrack track;
    telemetry::TelemetryPoint sample;
    double time = 0.0;
    std::optional<telemetry::LapState> laps;
};

Scene cycling_scene() {
    Scene s;
    s.track = cycling_ride();
    s.time = 1000.0;
    s.sample = s.track.points[1000];
    return s;
}

Scene motorsport_scene() {
    Scene s;
    auto track =
        telemetry::racebox_csv_parser::parse_racebox_text(corvanta::testing::racebox_laps_recording(1e-5), "/x/session.csv");
    EXPECT_TRUE(track.has_value());
    if (!track) return s;
    s.track = *track;
    s.time = 150.0;
    s.sample = *track->sample_at(s.time);
    s.laps = telemetry::LapProfile::build(*track).state_at(s.time);
    return s;
}

overlay::OverlayCanvas canvas_for(const std::vector<OverlayElement>& elements, std::uint8_t look, const Scene& scene) {
    OverlayLayout layout = OverlayLayout::empty();
    layout.elements = elements;
    overlay::OverlayCanvas canvas(layout);
    canvas.set_video_dimensions(kW, kH);
    canvas.set_units(0);
    canvas.apply_overlay_theme(look);
    canvas.set_current_time(scene.time);
    canvas.set_current_sample(scene.sample);
    canvas.set_ride_progress(0.5f);
    canvas.heading = 75.0;
    canvas.ftp = 250;
    if (scene.laps) canvas.set_lap_state(scene.laps);
    if (auto route = overlay::profiles::RouteProfile::build(scene.track.points, scene.track.gaps))
        canvas.route_series = std::make_shared<const overlay::profiles::RouteProfile>(*route);
    if (auto elevation = scene.track.elevation_sparkline())
        canvas.elevation_series = std::make_shared<const telemetry::ElevationSparkline>(*elevation);
    return canvas;
}

Box rect_box(const drawing::RectF& r) {
    return {int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.x + r.w)), int(std::ceil(r.y + r.h))};
}

struct Ink {
    Box preview;
    Box exported;
    bool gpu = false;  // drawn by a GPU primitive filling its rectangle: the rectangle stands for its ink
    Box fallback;      // of a GPU element: what the canvas draws in its place without the GPU layer
};

DrawingInputs export_inputs(const overlay::OverlayCanvas& canvas, const Scene& scene) {
    DrawingInputs inputs;
    inputs.styles = canvas.capture_styles();
    inputs.ftp = canvas.ftp;
    inputs.series.route = canvas.route_series;
    inputs.series.elevation = canvas.elevation_series;
    if (scene.laps)
        inputs.profiles.laps = std::make_shared<const telemetry::LapProfile>(telemetry::LapProfile::build(scene.track));
    return inputs;
}

Ink element_ink(const OverlayElement& element, std::uint8_t look, const Scene& scene) {
    const auto canvas = canvas_for({element}, look, scene);
    Ink ink;
    if (overlay::render_plan::element_gpu_kind(canvas, element, segment_overlay::ThemeType::Modern) !=
        overlay::render_plan::kCanvas) {
        ink.gpu = true;
        ink.preview = ink.exported = rect_box(canvas.element_rect(element, kW, kH, float(kW) / kH));
        auto fallback = drawing::PreviewFrame::create(kW, kH);
        EXPECT_TRUE(fallback.has_value());
        if (!fallback) return ink;
        overlay::render_canvas_overlays(canvas, *fallback, kW, kH, {}, std::nullopt);
        ink.fallback = ink_box(*fallback);
        return ink;
    }
    auto preview = drawing::PreviewFrame::create(kW, kH);
    auto exported = drawing::ExportFrame::create(kW, kH);
    EXPECT_TRUE(preview.has_value() && exported.has_value());
    if (!preview || !exported) return ink;
    overlay::render_canvas_overlays(canvas, *preview, kW, kH, {}, std::nullopt);
    ink.preview = ink_box(*preview);
    OverlayFrameState state;
    FrameInputs frame;
    // The export takes its elements from the canvas, as placed (and measured) there.
    const std::vector<OverlayElement> one{canvas.layout.elements.front()};
    frame.elements = one;
    frame.sample = scene.sample;
    frame.ride_progress = 0.5f;
    frame.heading = 75.0;
    frame.timeline_time = frame.timing_time = frame.profile_time = scene.time;
    draw_export_overlays(export_inputs(canvas, scene), state, frame, *exported, OverlayPass::Composite);
    ink.exported = ink_box(*exported);
    return ink;
}

constexpr const char* kLookNames[] = {"modern",         "gradient_ring", "segmented_led", "cyberpunk", "minimal", "editorial",
                                      "race_broadcast", "voxel_luxe",    "retro_pixel",   "apex",      "anime"};

struct Case {
    const char* name;
    OverlayLayout (*build)();
    bool motorsport;
    // Hidden elements the user shows on top of the layout's own.
    std::vector<OverlayType> added;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<OverlayElement> shown_elements(const Case& c) {
    std::vector<OverlayElement> out;
    for (const auto& e : c.build().elements) {
        if (e.visible || std::find(c.added.begin(), c.added.end(), e.overlay_type) != c.added.end()) out.push_back(e);
    }
    for (auto& e : out) e.visible = true;
    return out;
}

struct InkTest : ::testing::TestWithParam<std::tuple<Case, std::uint8_t, bool>> {};

TEST_P(InkTest, NoTwoElementsInkTheSamePixels) {
    // As the editor does: the preview fits the lap list to its rows with the export's measure.
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    const auto& [c, look, portrait] = GetParam();
    kW = portrait ? 1080 : 1920;
    kH = portrait ? 1920 : 1080;
    const Scene scene = c.motorsport ? motorsport_scene() : cycling_scene();
    const auto elements = shown_elements(c);
    std::vector<Box> boxes;
    for (const auto& e : elements) {
        const Ink ink = element_ink(e, look, scene);
        boxes.push_back(ink.preview);
        // The segment overlays show only while a segment runs; this scene has none.
        const bool segment = e.overlay_type == OverlayType::SegmentBanner || e.overlay_type == OverlayType::SegmentProgress ||
                             e.overlay_type == OverlayType::SegmentResult;
        EXPECT_TRUE(segment || !ink.preview.empty()) << layout::display_name(e.overlay_type) << " draws nothing";
        // Without the GPU layer the canvas's own drawing stands in: it keeps to the same rectangle.
        if (ink.gpu && !ink.fallback.empty()) {
            EXPECT_TRUE(ink.fallback.x0 >= ink.preview.x0 - 2 && ink.fallback.y0 >= ink.preview.y0 - 2 &&
                        ink.fallback.x1 <= ink.preview.x1 + 2 && ink.fallback.y1 <= ink.preview.y1 + 2)
                << layout::display_name(e.overlay_type) << " drawn without the GPU " << describe(ink.fallback)
                << " overruns its rectangle " << describe(ink.preview);
        }
        // An animation's export frames come from its players, not from this pass.
        if (e.overlay_type != OverlayType::Lottie) {
            EXPECT_LE(std::abs(ink.preview.x0 - ink.exported.x0) + std::abs(ink.preview.y0 - ink.exported.y0) +
                          std::abs(ink.preview.x1 - ink.exported.x1) + std::abs(ink.preview.y1 - ink.exported.y1),
                      4)
                << layout::display_name(e.overlay_type) << " preview " << describe(ink.preview) << " export "
                << describe(ink.exported);
        }
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        for (std::size_t j = i + 1; j < elements.size(); ++j) {
            EXPECT_FALSE(boxes[i].meets(boxes[j]))
                << layout::display_name(elements[i].overlay_type) << " " << describe(boxes[i]) << " meets "
                << layout::display_name(elements[j].overlay_type) << " " << describe(boxes[j]);
        }
    }
    // The whole layout for a look by eye, over a grey that stands in for the video.
    if (corvanta::testing::review_png_dir()) {
        auto frame = drawing::PreviewFrame::create(kW, kH);
        ASSERT_TRUE(frame.has_value());
        const auto canvas = canvas_for(elements, look, scene);
        overlay::render_canvas_overlays(canvas, *frame, kW, kH, {}, std::nullopt);
        const auto px = frame->pixels();
        std::vector<std::uint8_t> rgba(std::size_t(kW) * kH * 4);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint8_t* p = px.data + std::size_t(y) * px.stride + std::size_t(x) * 4;  // B, G, R, A
                std::uint8_t* q = &rgba[(std::size_t(y) * kW + x) * 4];
                q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
            }
        ASSERT_TRUE(corvanta::testing::write_review_png_over(
            fmt::format("layout_{}_{}{}.png", c.name, kLookNames[look], portrait ? "_portrait" : ""), rgba, kW, kH,
            {77, 87, 82}));
    }
}

// The shown elements of each default layout, and each hidden element of the Cycling Default shown
// on top of its shown ones, as a user turning it on sees it; the hidden ones of the right column
// also together; and every element of the Cycling Default at once. The race-broadcast look draws
// the timer and the two distances as tall cards: the column between the speed gauge and the
// elevation graph holds them as the timer below the two distances side by side.
using enum OverlayType;
const Case kCases[] = {
    {"cycling", layout::overlay_layout::cycling_default_layout, false, {}},
    {"cycling_clock", layout::overlay_layout::cycling_default_layout, false, {Clock}},
    {"cycling_power_zones", layout::overlay_layout::cycling_default_layout, false, {PowerZones}},
    {"cycling_flight_altitude", layout::overlay_layout::cycling_default_layout, false, {FlightAltitude}},
    {"cycling_vertical_speed", layout::overlay_layout::cycling_default_layout, false, {VerticalSpeed}},
    {"cycling_climbing", layout::overlay_layout::cycling_default_layout, false, {FlightAltitude, VerticalSpeed}},
    {"cycling_tile_map", layout::overlay_layout::cycling_default_layout, false, {TileMap}},
    {"cycling_compass", layout::overlay_layout::cycling_default_layout, false, {Compass}},
    {"cycling_distance_left", layout::overlay_layout::cycling_default_layout, false, {DistanceLeft}},
    {"cycling_distance_home", layout::overlay_layout::cycling_default_layout, false, {DistanceHome}},
    {"cycling_ride_timer", layout::overlay_layout::cycling_default_layout, false, {RideDuration}},
    {"cycling_animation", layout::overlay_layout::cycling_default_layout, false, {Lottie}},
    {"cycling_time_in_zones", layout::overlay_layout::cycling_default_layout, false, {TimeInZones}},
    {"cycling_right_column",
     layout::overlay_layout::cycling_default_layout,
     false,
     {Clock, PowerZones, FlightAltitude, VerticalSpeed}},
    {"cycling_everything",
     layout::overlay_layout::cycling_default_layout,
     false,
     {FlightAltitude, VerticalSpeed, TileMap, Compass, PowerZones, Clock, DistanceLeft, DistanceHome, RideDuration, Lottie,
      TimeInZones}},
    {"motorsport", layout::overlay_layout::motorsport_default_layout, true, {}},
    {"no_telemetry", layout::overlay_layout::no_telemetry_default_layout, false, {}},
};

INSTANTIATE_TEST_SUITE_P(DefaultLayouts, InkTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Range<std::uint8_t>(0, 11),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return fmt::format("{}_{}{}", std::get<0>(info.param).name, kLookNames[std::get<1>(info.param)],
                                                std::get<2>(info.param) ? "_portrait" : "");
                         });

}  // namespace
}  // namespace corvanta::compositor::headless
