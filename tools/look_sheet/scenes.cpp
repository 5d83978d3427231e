#include "scenes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/headless/headless_renderer.h"
#include "compositor/layout/overlay_layout.h"
#include "compositor/segment_overlay/state.h"
#include "telemetry/importers/racebox_csv_parser.h"
#include "telemetry/profiles/lap_profile.h"
#include "telemetry/track.h"

namespace corvanta::tools::look_sheet {

namespace {

using compositor::headless::DrawingInputs;
using compositor::headless::FrameInputs;
using compositor::headless::SegmentStateRef;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayLayout;
using compositor::layout::OverlayType;
namespace seg = compositor::segment_overlay;

struct Ride {
    telemetry::TelemetryTrack track;
    telemetry::TelemetryPoint sample;
    double time = 0.0;
    std::optional<telemetry::LapState> laps;
    std::shared_ptr<const telemetry::LapProfile> lap_profile;
};

// A 20 km alpine ride a second a point, at a hard moment: four-digit power, high heart rate, a
// steep descent at speed.
Ride cycling_ride() {
    Ride r;
    for (int i = 0; i <= 2000; ++i) {
        const double f = i / 2000.0;
        telemetry::TelemetryPoint p;
        p.latitude = 45.05 + 0.05 * std::sin(f * 6.283) + 0.01 * std::sin(f * 40.0);
        p.longitude = 6.03 + 0.08 * std::cos(f * 6.283);
        p.distance_m = f * 20000.0;
        p.elevation_m = 1500.0 + 300.0 * std::sin(f * 9.0);
        p.power_w = static_cast<std::uint16_t>(1045 + 80 * std::sin(f * 31.0));
        p.heart_rate_bpm = static_cast<std::uint8_t>(178 + 12 * std::sin(f * 13.0));
        p.cadence_rpm = 105;
        p.gradient_pct = -12.4;
        p.speed_mps = 19.0 + 2.0 * std::cos(f * 17.0);
        p.timestamp = telemetry::UtcTime{} + std::chrono::hours(24 * 365 * 50) + std::chrono::seconds(i);
        r.track.points.mut().push_back(p);
    }
    r.time = 1000.0;
    r.sample = r.track.points[1000];
    return r;
}

// Four one-minute laps on a ring at 108 km/h, braking and leaning hard left.
Ride motorsport_ride() {
    std::string text =
        "Format,RaceBox CSV\r\nTrack,Test Ring\r\nLaps,4\r\n\r\n"
        "Lap 1,60.0,sectors,20.0,19.5,20.5\r\nLap 2,59.0,sectors,19.6,19.8,19.6\r\n"
        "Lap 3,61.0,sectors,20.1,20.4,20.5\r\nLap 4,60.5,sectors,20.0,20.0,20.5\r\n"
        "Record,Time,Lap,Speed (km/h),Latitude,Longitude,Altitude,G Force X,Heading,Lean Angle\r\n";
    for (int t = 0; t < 240; ++t) {
        const double a = t * 6.0 * 3.14159265 / 180.0;
        text += fmt::format("{},{},{},108,{:.6f},{:.6f},100,0.4,{},-35.4\r\n", t + 1, 1714550000 + t, t / 60 + 1,
                            50.0 + 0.004 * std::sin(a), 6.0 + 0.006 * std::cos(a), (t * 6) % 360);
    }
    Ride r;
    auto track = telemetry::racebox_csv_parser::parse_racebox_text(text, "/look_sheet/session.csv");
    if (!track) return r;
    r.track = *track;
    r.time = 150.0;
    if (auto s = r.track.sample_at(r.time)) r.sample = *s;
    auto profile = telemetry::LapProfile::build(r.track);
    r.laps = profile.state_at(r.time);
    r.lap_profile = std::make_shared<const telemetry::LapProfile>(std::move(profile));
    return r;
}

seg::state::SegmentOverlayEntry segment(std::string name, std::size_t index, seg::state::SegmentPhase phase, double now) {
    seg::state::SegmentOverlayEntry e;
    e.name = std::move(name);
    e.segment_index = index;
    e.phase = std::move(phase);
    e.start_time = now - 120.0;
    e.end_time = now + 180.0;
    e.start_distance = 8000.0;
    e.end_distance = 12000.0;
    e.distance = 4000.0f;
    e.average_grade = 8.1f;
    e.maximum_grade = 13.0f;
    e.climb_category = 5;
    e.pr_time_seconds = 1260.0f;
    e.kom_time_seconds = 980.0f;
    e.gradient_profile = std::vector<float>{6.0f, 8.5f, 11.0f, 9.0f, 7.5f, 13.0f, 8.0f, 6.5f};
    return e;
}

// One segment entering (the banner), one under way (the progress) and one finished (the result).
seg::state::SegmentOverlayState segments(const seg::SegmentOverlayTheme& theme, double now, bool long_names) {
    auto s = seg::state::make_state(theme);
    const std::string entering =
        long_names ? "Montée de l'Alpe d'Huez par les vingt-et-un lacets depuis Le Bourg-d'Oisans" : "Alpe d'Huez";
    const std::string active =
        long_names ? "Col du Télégraphe – Saint-Michel-de-Maurienne to Valloire, full climb" : "Col du Télégraphe";
    const std::string done =
        long_names ? "Passo dello Stelvio from Prato allo Stelvio (48 hairpins, official timing)" : "Stelvio";
    s.active.push_back(segment(entering, 1, seg::state::Entering{now - 1.0}, now));
    s.active.push_back(segment(active, 2, seg::state::Active{now - 30.0}, now));
    auto finished = segment(done, 3, seg::state::Entering{}, now);
    finished.is_pr = true;
    finished.phase = seg::state::Completed{
        seg::state::SegmentResult::make(1187.0f, 1260.0f, 980.0f, true, false, {}, std::nullopt), now - 1.0};
    s.completed.push_back(std::move(finished));
    return s;
}

compositor::overlay::OverlayCanvas canvas_for(std::vector<OverlayElement> elements, std::uint8_t look, const Ride& ride,
                                              int width, int height) {
    OverlayLayout layout = OverlayLayout::empty();
    layout.elements = std::move(elements);
    compositor::overlay::OverlayCanvas canvas(std::move(layout));
    canvas.set_video_dimensions(std::uint32_t(width), std::uint32_t(height));
    canvas.set_units(0);
    canvas.apply_overlay_theme(look);
    canvas.set_current_time(ride.time);
    canvas.set_current_sample(ride.sample);
    canvas.set_ride_progress(0.5f);
    canvas.heading = 75.0;
    canvas.ftp = 250;
    if (ride.laps) canvas.set_lap_state(ride.laps);
    if (auto route = compositor::overlay::profiles::RouteProfile::build(ride.track.points, ride.track.gaps))
        canvas.route_series = std::make_shared<const compositor::overlay::profiles::RouteProfile>(*route);
    if (auto elevation = ride.track.elevation_sparkline())
        canvas.elevation_series = std::make_shared<const telemetry::ElevationSparkline>(*elevation);
    return canvas;
}

DrawingInputs drawing_inputs(const compositor::overlay::OverlayCanvas& canvas, const Ride& ride) {
    DrawingInputs in;
    in.styles = canvas.capture_styles();
    in.ftp = canvas.ftp;
    in.series.route = canvas.route_series;
    in.series.elevation = canvas.elevation_series;
    in.profiles.laps = ride.lap_profile;
    return in;
}

seg::ThemeType segment_theme_of(std::uint8_t look) {
    using T = seg::ThemeType;
    constexpr T kThemes[] = {T::Modern,  T::Gradient, T::LED,    T::Cyberpunk, T::Minimal, T::Minimal,
                             T::Minimal, T::Modern,   T::Modern, T::Modern,    T::Modern};
    return look < std::size(kThemes) ? kThemes[look] : T::Modern;
}

// Draws the canvas's elements as the export does, in a renderer of that size.
Result<Picture> render(std::string name, const compositor::overlay::OverlayCanvas& canvas, const Ride& ride, std::uint8_t look,
                       bool long_names, int width, int height) {
    compositor::headless::RendererSettings settings;
    settings.output_width = settings.source_width = std::uint32_t(width);
    settings.output_height = settings.source_height = std::uint32_t(height);
    auto renderer = compositor::headless::create_headless_renderer(settings, drawing_inputs(canvas, ride));
    if (!renderer) return tl::unexpected(renderer.error());
    const auto state = segments(compositor::overlay::segment_theme_preset(segment_theme_of(look)), ride.time, long_names);
    FrameInputs frame;
    frame.elements = canvas.layout.elements;
    frame.sample = ride.sample;
    frame.ride_progress = 0.5f;
    frame.heading = 75.0;
    frame.timeline_time = frame.timing_time = frame.profile_time = ride.time;
    frame.segment_state = SegmentStateRef{state.active.size(), state.completed.size(), true, &state};
    auto rgba = (*renderer)->render_frame_to_rgba(frame);
    if (!rgba) return tl::unexpected(rgba.error());
    return Picture{std::move(name), width, height, std::move(rgba->pixels)};
}

OverlayLayout layout_of(Layout l) {
    namespace ol = compositor::layout::overlay_layout;
    switch (l) {
        case Layout::Cycling: return ol::cycling_default_layout();
        case Layout::Motorsport: return ol::motorsport_default_layout();
        case Layout::NoTelemetry: return ol::no_telemetry_default_layout();
    }
    return ol::cycling_default_layout();
}

}  // namespace

Result<Picture> render_layout(Layout l, std::uint8_t look, int width, int height) {
    auto elements = layout_of(l).elements;
    for (auto& e : elements) e.visible = true;
    const Ride ride = l == Layout::Motorsport ? motorsport_ride() : cycling_ride();
    const auto canvas = canvas_for(std::move(elements), look, ride, width, height);
    return render(fmt::format("{}_{}_{}x{}", kLayoutNames[std::size_t(l)], kLookNames[look], width, height), canvas, ride, look,
                  false, width, height);
}

Result<std::vector<Picture>> render_gpu_widgets(int width, int height) {
    namespace st = compositor::style;
    using enum OverlayType;
    using compositor::layout::Anchor;
    namespace ol = compositor::layout::overlay_layout;
    struct Widget {
        const char* name;
        OverlayType kind;
        float width;
        std::optional<st::StyleOverride> look;
        std::optional<st::ElevationGraphStyle> graph;
    };
    const Widget widgets[] = {
        {"apex_power", Power, 0.10f, st::StyleOverride{st::MetricStyle::Apex}, {}},
        {"apex_heart_rate", HeartRate, 0.10f, st::StyleOverride{st::MetricStyle::Apex}, {}},
        {"apex_cadence", Cadence, 0.10f, st::StyleOverride{st::MetricStyle::Apex}, {}},
        {"apex_chronograph", SpeedGauge, 0.18f, st::StyleOverride{st::SpeedometerStyle::ApexChronograph}, {}},
        {"apex_elevation", ElevationGraph, 0.30f, {}, st::ElevationGraphStyle::Apex},
        {"voxel_luxe_speed_flame", SpeedGauge, 0.18f, st::StyleOverride{st::SpeedometerStyle::VoxelLuxe}, {}},
        {"voxel_luxe_power", Power, 0.10f, st::StyleOverride{st::MetricStyle::VoxelLuxe}, {}},
        {"voxel_luxe_elevation", ElevationGraph, 0.30f, {}, st::ElevationGraphStyle::VoxelLuxe},
        {"retro_pixel_speed", SpeedGauge, 0.18f, st::StyleOverride{st::SpeedometerStyle::PixelGlow}, {}},
        {"retro_pixel_power", Power, 0.10f, st::StyleOverride{st::MetricStyle::RetroPixel}, {}},
        {"retro_pixel_elevation", ElevationGraph, 0.30f, {}, st::ElevationGraphStyle::RetroPixel},
        {"hud_heart_rate", HeartRate, 0.10f, st::StyleOverride{st::MetricStyle::Anime}, {}},
        {"hud_power", Power, 0.10f, st::StyleOverride{st::MetricStyle::Anime}, {}},
        {"hud_elevation", ElevationGraph, 0.30f, {}, st::ElevationGraphStyle::Anime},
        {"pixel_segment", SegmentProgress, 0.60f, st::StyleOverride{compositor::segment_overlay::ThemeType::RetroPixel}, {}},
        {"splits_3d_digital", Splits, 0.20f, st::StyleOverride{st::SplitsStyle::ThreeDDigital}, {}},
    };
    // Each alone, centred in the frame at its default layout width.
    const Ride ride = cycling_ride();
    std::vector<Picture> out;
    for (const auto& w : widgets) {
        auto e = ol::placed_element(w.kind, true, 0.5f, 0.5f, Anchor::Center, w.width);
        e.style_override = w.look;
        if (w.graph) e.style.elevation_graph_style = w.graph;
        if (std::string_view(w.name).ends_with("_flame")) e.style.voxel_luxe_flame_enabled = true;
        auto canvas = canvas_for({std::move(e)}, 0, ride, width, height);
        // Applying the look drops a segment element's own theme; the widget keeps it.
        canvas.layout.elements.front().style_override = w.look;
        // One frame is drawn: the Pixel Segment panel shows at rest, not at the start of its reveal.
        if (w.kind == SegmentProgress) canvas.layout.elements.front().style.segment_panel_animations = false;
        auto p = render(fmt::format("widget_{}_{}x{}", w.name, width, height), canvas, ride, 0, false, width, height);
        if (!p) return tl::unexpected(p.error());
        out.push_back(std::move(*p));
    }
    return out;
}

Picture middle_of(const Picture& p, float fraction) {
    Picture out;
    out.name = p.name;
    out.width = int(float(p.width) * fraction);
    out.height = int(float(p.height) * fraction);
    const int x0 = (p.width - out.width) / 2, y0 = (p.height - out.height) / 2;
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        std::copy_n(&p.rgba[(std::size_t(y + y0) * p.width + x0) * 4], std::size_t(out.width) * 4,
                    &out.rgba[std::size_t(y) * out.width * 4]);
    return out;
}

Result<Picture> render_long_segment_names(std::uint8_t look, int width, int height) {
    auto elements = compositor::layout::overlay_layout::no_telemetry_default_layout().elements;
    std::erase_if(elements, [](const OverlayElement& e) { return !e.visible; });
    const Ride ride = cycling_ride();
    const auto canvas = canvas_for(std::move(elements), look, ride, width, height);
    return render(fmt::format("segments_{}_{}x{}", kLookNames[look], width, height), canvas, ride, look, true, width, height);
}

}  // namespace corvanta::tools::look_sheet
