/*
 * Builds the rides, canvases and widgets that the look sheet draws, and renders each one to an
 * RGBA picture with no window open. The rides are computed in memory and kept for the life of the
 * program, so a picture comes from fixed numbers rather than a recording. For a picture,
 * canvas_for fills an overlay canvas from a ride, a look and a frame size, then render splits that
 * canvas into what holds for the whole ride and what holds for the one frame. The canvas and the
 * inputs must come from the same ride, so the render functions pass one ride to both calls. Errors
 * from the renderer are returned to the caller.
 */
#include "scenes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <utility>

#include "compositor/canvas/overlay_routines.h"
#include "compositor/headless/headless_renderer.h"
#include "telemetry/importers/racebox_csv_parser.h"
#include "telemetry/sport_type.h"

namespace corvanta::tools::look_sheet {

namespace {

using compositor::headless::DrawingInputs;
using compositor::headless::FrameInputs;
using compositor::headless::SegmentStateRef;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayLayout;
using compositor::layout::OverlayType;
namespace seg = compositor::segment_overlay;

// Latitude of the cycling ride's first point in degrees, since both sine terms are zero there. The
// rest of the track stays within 0.06 degrees of it.
constexpr double kFirstFix = 45.05;
// The rider's maximum heart rate: the heart-rate graph shows its zones against it.
constexpr std::uint8_t kMaxHeartRate = 195;

// How a built ride runs: its points, the distance and the height it covers, how fast, and the
// point the picture is taken at.
struct CyclingRideShape {
    // Also stretches the whole ride: the duration is 2000 times this, so 1.0 gives 2000 s and 10.0
    // gives 20000 s.
    double seconds_apart = 1.0;
    // Spread evenly over the points, so point 1000 of the default ride lies at 10000 m.
    double metres = 20000.0;
    // The elevation swings up to 300 m either side of this.
    double base_elevation_m = 1500.0;
    // The speed readout swings 2 m/s either side of this. It is set on its own and not worked out
    // from metres and seconds_apart, so changing those leaves the speed as it is.
    double base_speed_mps = 19.0;
    // Used both as an index into the points and, times seconds_apart, as the ride time, so it must
    // stay within 0 to 2000.
    int sample = 1000;  // of the 2000 points after the first
};

// The ride's power and heart rate each whole second, as the editor samples its tracks.
std::shared_ptr<const telemetry::display_averaging::DisplayAveragingSeries> per_second_series(
    const telemetry::TelemetryTrack& track, double duration) {
    auto series = telemetry::display_averaging::build_per_second_samples(
        std::pair{0.0, duration}, [&track](double t) { return track.sample_at(t); });
    // A track that yields no samples gives a null series instead of an empty one, so a reader
    // needs only the pointer check.
    if (series.samples.empty()) return nullptr;
    return std::make_shared<const telemetry::display_averaging::DisplayAveragingSeries>(std::move(series));
}

// Computes 2001 points from sines of the ride fraction f, picks one as the sample, then derives
// the splits, zones and averaging from the finished track. It reads no clock and no random source,
// so the same shape gives the same ride on each run.
Ride build_cycling_ride(const CyclingRideShape& shape) {
    Ride r;
    // A fixed instant, 50 times 365 days after the clock's epoch. Taking the current time here
    // would change any time of day drawn from one run to the next.
    const auto start = telemetry::UtcTime{} + std::chrono::hours(24 * 365 * 50);
    const double duration = 2000.0 * shape.seconds_apart;
    for (int i = 0; i <= 2000; ++i) {
        const double f = i / 2000.0;
        telemetry::TelemetryPoint p;
        p.latitude = kFirstFix + 0.05 * std::sin(f * 6.283) + 0.01 * std::sin(f * 40.0);
        p.longitude = 6.03 + 0.08 * std::cos(f * 6.283);
        p.distance_m = f * shape.metres;
        p.elevation_m = shape.base_elevation_m + 300.0 * std::sin(f * 9.0);
        // The time derivative of the elevation line above, so the two agree. It peaks at 300 * 9 /
        // 2000 = 1.35 m/s for the default ride, and at a tenth of that when the points are ten
        // seconds apart.
        p.vertical_speed_mps = 300.0 * 9.0 / duration * std::cos(f * 9.0);
        p.distance_home_m = 0.28 * shape.metres * std::sin(f * 3.1416);
        // Runs from 965 to 1125 W.
        p.power_w = static_cast<std::uint16_t>(1045 + 80 * std::sin(f * 31.0));
        // Runs from 166 to 190, which stays below kMaxHeartRate and fits the eight-bit field. A
        // centre above 243 with this swing would pass 255.
        p.heart_rate_bpm = static_cast<std::uint8_t>(178 + 12 * std::sin(f * 13.0));
        p.cadence_rpm = 105;
        // The same at each point rather than derived from the elevation curve, so the readout does
        // not depend on which sample is chosen.
        p.gradient_pct = -12.4;
        p.speed_mps = shape.base_speed_mps + 2.0 * std::cos(f * 17.0);
        // Rounded to whole milliseconds, so a fractional spacing keeps its place: at 0.25 s apart,
        // point 3 lands at 750 ms.
        p.timestamp = start + std::chrono::milliseconds(std::int64_t(std::llround(1000.0 * i * shape.seconds_apart)));
        r.track.points.mut().push_back(p);
    }
    r.track.start_time = start;
    r.time = shape.sample * shape.seconds_apart;
    r.sample = r.track.points[std::size_t(shape.sample)];
    // The profiles are built from the track, so they come after the loop and the start time.
    // Points changed later do not reach them.
    r.splits = std::make_shared<const telemetry::SplitsProfile>(telemetry::SplitsProfile::build(r.track));
    // The same 250 W threshold power that canvas_for gives the canvas. Change both together, or
    // the zones and the power graph will use different thresholds.
    r.zones = std::make_shared<const telemetry::ZoneProfile>(telemetry::ZoneProfile::build(r.track, 250.0f));
    r.averaging = per_second_series(r.track, duration);
    return r;
}

// Writes a RaceBox CSV session as text and runs it through the real importer, so laps, sectors and
// lean reach the ride the way a user's file would. The two motorsport rides differ only in the
// speed column.
Ride build_motorsport_ride(int speed_kmh) {
    // The sectors of each lap add up to its lap time, as in 20.0 + 19.5 + 20.5 = 60.0. The last
    // header line fixes the column order that the rows written below must follow.
    std::string text =
        "Format,RaceBox CSV\r\nTrack,Test Ring\r\nLaps,4\r\n\r\n"
        "Lap 1,60.0,sectors,20.0,19.5,20.5\r\nLap 2,59.0,sectors,19.6,19.8,19.6\r\n"
        "Lap 3,61.0,sectors,20.1,20.4,20.5\r\nLap 4,60.5,sectors,20.0,20.0,20.5\r\n"
        "Record,Time,Lap,Speed (km/h),Latitude,Longitude,Altitude,G Force X,Heading,Lean Angle\r\n";
    // One record a second, at 6 degrees a step: a circuit of the ring takes 60 records, and t / 60
    // + 1 numbers the laps 1 to 4.
    for (int t = 0; t < 240; ++t) {
        const double a = t * 6.0 * 3.14159265 / 180.0;
        // Leaning hard left into the corner that ends each lap's third sector.
        const double lean = -35.4 - 6.0 * std::max(0.0, std::sin(a * 4.0));
        // Altitude and G force are written as the constants 100 and 0.4 inside the format, so ten
        // columns come from eight arguments.
        text += fmt::format("{},{},{},{},{:.6f},{:.6f},100,0.4,{},{:.1f}\r\n", t + 1, 1714550000 + t, t / 60 + 1, speed_kmh,
                            50.0 + 0.004 * std::sin(a), 6.0 + 0.006 * std::cos(a), (t * 6) % 360, lean);
    }
    Ride r;
    auto track = telemetry::racebox_csv_parser::parse_racebox_text(text, "/look_sheet/session.csv");
    // If the text fails to parse, the ride comes back with no points. canvas_for checks for that
    // before it reads the first or last point.
    if (!track) return r;
    r.track = *track;
    // Record 150 falls in lap 3 (150 / 60 + 1), 30 seconds in, so two laps are already complete.
    // The lean written for it is -35.4, short of the ride's largest.
    r.time = 150.0;
    if (auto s = r.track.sample_at(r.time)) r.sample = *s;
    auto profile = telemetry::LapProfile::build(r.track);
    // Read the lap state before the next line moves the profile away.
    r.laps = profile.state_at(r.time);
    r.lap_profile = std::make_shared<const telemetry::LapProfile>(std::move(profile));
    r.splits = std::make_shared<const telemetry::SplitsProfile>(telemetry::SplitsProfile::build(r.track));
    // Keeps the largest lean to either side as a positive angle; the rows reach 41.4. With no
    // finite reading the maximum stays empty rather than becoming zero.
    for (const auto& p : r.track.points)
        if (p.motorsport && p.motorsport->lean_angle && std::isfinite(*p.motorsport->lean_angle))
            r.max_lean_angle = std::fmax(r.max_lean_angle.value_or(0.0), std::fabs(*p.motorsport->lean_angle));
    return r;
}

// Makes one segment card's data around the moment now. Cards differ only in name, index and phase;
// times are set relative to now, so the segment is 120 s old with 180 s to go on any ride.
seg::state::SegmentOverlayEntry segment(std::string name, std::size_t index, seg::state::SegmentPhase phase, double now) {
    seg::state::SegmentOverlayEntry e;
    e.name = std::move(name);
    e.segment_index = index;
    e.phase = std::move(phase);
    e.start_time = now - 120.0;
    e.end_time = now + 180.0;
    // Kept consistent with the distance field: 12000 - 8000 = 4000 m. The default cycling sample,
    // at 10000 m, is halfway along.
    e.start_distance = 8000.0;
    e.end_distance = 12000.0;
    e.distance = 4000.0f;
    e.average_grade = 8.1f;
    // Equal to the steepest entry in the gradient profile below, 13.0.
    e.maximum_grade = 13.0f;
    e.climb_category = 5;
    e.pr_time_seconds = 1260.0f;
    e.kom_time_seconds = 980.0f;
    e.gradient_profile = std::vector<float>{6.0f, 8.5f, 11.0f, 9.0f, 7.5f, 13.0f, 8.0f, 6.5f};
    return e;
}

}  // namespace

// Built on the first call and shared by later ones, so the reference stays valid and no caller can
// alter it. The other ride getters work the same way.
const Ride& cycling_ride() {
    static const Ride ride = build_cycling_ride({});
    return ride;
}

const Ride& peak_ride() {
    // Ten seconds a point: 5:33:20 in all, the picture at 5:08:20, 3,468 m up at 104 km/h.
    static const Ride ride = build_cycling_ride(
        {.seconds_apart = 10.0, .metres = 150000.0, .base_elevation_m = 3200.0, .base_speed_mps = 31.0, .sample = 1850});
    return ride;
}

// A copy of the cycling ride with the picture taken near the start of a very long distance. The
// splits, zones and averaging are carried over as built for the original, since only the last
// point and the sample are edited.
const Ride& long_ride() {
    static const Ride ride = [] {
        Ride r = cycling_ride();
        // canvas_for takes the total distance from the last point, so this alone makes the ride
        // 105 km long. With the sample at 5 km, 100 km remain, which is the distance home set
        // below.
        r.track.points.mut().back().distance_m = 105000.0;
        r.sample.distance_m = 5000.0;
        r.sample.distance_home_m = 100000.0;
        r.sample.timestamp = *r.track.points.front().timestamp + std::chrono::seconds(4000);
        r.time = 4000.0;
        return r;
    }();
    return ride;
}

const Ride& motorsport_ride() {
    static const Ride ride = build_motorsport_ride(108);
    return ride;
}

const Ride& fast_motorsport_ride() {
    static const Ride ride = build_motorsport_ride(180);
    return ride;
}

// The layout without telemetry also gets the cycling ride, because the canvas needs a time and a
// sample whatever it draws.
const Ride& ride_of(Layout l) { return l == Layout::Motorsport ? motorsport_ride() : cycling_ride(); }

const Ride& ride_of(Layout l, Values v) {
    if (!peak(v)) return ride_of(l);
    return l == Layout::Motorsport ? fast_motorsport_ride() : peak_ride();
}

OverlayLayout layout_of(Layout l) {
    namespace ol = compositor::layout::overlay_layout;
    switch (l) {
        case Layout::Cycling: return ol::cycling_default_layout();
        case Layout::Motorsport: return ol::motorsport_default_layout();
        case Layout::NoTelemetry: return ol::no_telemetry_default_layout();
    }
    // Reached only by a value outside the enumerators, which the switch does not handle.
    return ol::cycling_default_layout();
}

// Turns on elements that the default layout hides, so they get drawn too. It works on a copy of
// the layout's elements.
std::vector<OverlayElement> every_element(Layout l) {
    auto elements = layout_of(l).elements;
    for (auto& e : elements) e.visible = true;
    return elements;
}

// Unlike the other layouts, the one without telemetry keeps its own choice of visible elements,
// and the hidden ones are removed rather than turned on.
std::vector<OverlayElement> shown_elements(Layout l) {
    if (l != Layout::NoTelemetry) return every_element(l);
    auto layout = layout_of(l);
    std::erase_if(layout.elements, [](const OverlayElement& e) { return !e.visible; });
    return layout.elements;
}

// Puts one card in each phase: entering, active and completed. The theme passed in is only a
// starting value when called from canvas_for, which applies the look afterwards.
seg::state::SegmentOverlayState segment_cards(const seg::SegmentOverlayTheme& theme, double now, bool long_names) {
    auto s = seg::state::make_state(theme);
    const std::string entering =
        long_names ? "Montée de l'Alpe d'Huez par les vingt-et-un lacets depuis Le Bourg-d'Oisans" : "Alpe d'Huez";
    const std::string active =
        long_names ? "Col du Télégraphe – Saint-Michel-de-Maurienne to Valloire, full climb" : "Col du Télégraphe";
    const std::string done =
        long_names ? "Passo dello Stelvio from Prato allo Stelvio (48 hairpins, official timing)" : "Stelvio";
    s.active.push_back(segment(entering, 1, seg::state::Entering{now - 1.0}, now));
    s.active.push_back(segment(active, 2, seg::state::Active{now - 30.0}, now));
    // The Entering phase is a placeholder that the Completed one replaces below, once the result
    // exists.
    auto finished = segment(done, 3, seg::state::Entering{}, now);
    finished.is_pr = true;
    // 1187 s is 73 s faster than the 1260 s record and 207 s slower than the 980 s one. Both match
    // the times set in segment(), so change them together.
    finished.phase = seg::state::Completed{
        seg::state::SegmentResult::make(1187.0f, 1260.0f, 980.0f, true, false, {}, std::nullopt), now - 1.0};
    s.completed.push_back(std::move(finished));
    return s;
}

// Loads one canvas with everything a picture needs from the ride. Anything that must survive the
// look, such as a segment theme, has to be set by the caller after this returns.
compositor::overlay::OverlayCanvas canvas_for(std::vector<OverlayElement> elements, std::uint8_t look, const Ride& ride,
                                              Shape shape, bool long_names, bool imperial) {
    OverlayLayout layout = OverlayLayout::empty();
    layout.elements = std::move(elements);
    compositor::overlay::OverlayCanvas canvas(std::move(layout));
    canvas.set_video_dimensions(std::uint32_t(shape.width), std::uint32_t(shape.height));
    canvas.set_units(imperial ? 1 : 0);
    // The project takes its ride's sport, as an import sets it, so a race draws the sport's scales.
    canvas.activity_sport = canvas.track_sport = telemetry::sport_byte(ride.track.sport);
    // The look gives the segment cards its theme.
    canvas.segment_state = segment_cards(seg::SegmentOverlayTheme{}, ride.time, long_names);
    canvas.set_has_segments(true);
    canvas.apply_overlay_theme(look);
    canvas.set_current_time(ride.time);
    canvas.set_current_sample(ride.sample);
    canvas.set_ride_progress(ride.progress);
    canvas.heading = ride.heading;
    // Set before the series are built, because the power graph below takes its threshold from this
    // field.
    canvas.ftp = 250;
    if (!ride.track.points.empty()) canvas.ride_start = ride.track.points.front().timestamp;
    canvas.set_total_distance(ride.track.points.empty() ? std::nullopt : ride.track.points.back().distance_m);
    // The duration needs two points with timestamps at both ends; otherwise it is left as the
    // canvas had it.
    if (ride.track.points.size() > 1 && ride.track.points.front().timestamp && ride.track.points.back().timestamp)
        canvas.ride_duration =
            std::chrono::duration<double>(*ride.track.points.back().timestamp - *ride.track.points.front().timestamp).count();
    if (ride.laps) canvas.set_lap_state(ride.laps);
    if (ride.zones) canvas.zone_sample = ride.zones->sample_at(ride.time);
    canvas.set_splits(ride.splits);
    canvas.max_abs_lean_angle = ride.max_lean_angle;
    canvas.display_averaging = ride.averaging;
    // This and the series below are optional: a ride without the data leaves that field untouched.
    // The motorsport ride, for one, writes no power or heart rate column.
    if (auto route = compositor::overlay::profiles::RouteProfile::build(ride.track.points, ride.track.gaps))
        canvas.route_series = std::make_shared<const compositor::overlay::profiles::RouteProfile>(*route);
    if (auto elevation = ride.track.elevation_sparkline())
        canvas.elevation_series = std::make_shared<const telemetry::ElevationSparkline>(*elevation);
    // The graphs draw their line and readouts from the ride's series, as the editor builds them.
    if (auto power = ride.track.power_sparkline(canvas.ftp))
        canvas.power_series = std::make_shared<const telemetry::PowerSparkline>(*power);
    if (auto heart_rate = ride.track.heart_rate_sparkline(kMaxHeartRate))
        canvas.heart_rate_series = std::make_shared<const telemetry::HeartRateSparkline>(*heart_rate);
    if (auto speed = ride.track.speed_sparkline())
        canvas.speed_series = std::make_shared<const telemetry::SpeedSparkline>(*speed);
    return canvas;
}

// Sets the theme on the canvas and on each segment element, and turns off the panel's animation
// because a single frame is drawn. Call it after canvas_for, whose look would otherwise drop the
// element's theme.
void use_pixel_segment_theme(compositor::overlay::OverlayCanvas& canvas) {
    canvas.set_segment_theme_type(seg::ThemeType::RetroPixel);
    for (auto& e : canvas.layout.elements) {
        if (e.overlay_type != OverlayType::SegmentProgress) continue;
        e.style_override = compositor::style::StyleOverride{seg::ThemeType::RetroPixel};
        e.style.segment_panel_animations = false;
    }
}

// Collects what stays the same for the whole ride. Styles, units and series come from the canvas,
// while the profiles come straight from the ride; those a ride lacks, such as laps on the cycling
// ride, are passed on unset.
DrawingInputs drawing_inputs(const compositor::overlay::OverlayCanvas& canvas, const Ride& ride) {
    DrawingInputs in;
    in.styles = canvas.capture_styles();
    // 1 is the value canvas_for passes to set_units for imperial.
    in.imperial = canvas.unit_system == 1;
    // Falls back to cycling when the byte names no sport, while project_sport on the next line
    // keeps the absence.
    in.sport = telemetry::sport_of_byte(canvas.track_sport).value_or(telemetry::SportType::Cycling);
    in.project_sport = telemetry::sport_of_byte(canvas.activity_sport);
    in.ftp = canvas.ftp;
    in.ride_start = canvas.ride_start;
    in.ride_total_distance_m = canvas.total_distance;
    in.ride_total_duration_s = canvas.ride_duration;
    in.max_abs_lean_angle = canvas.max_abs_lean_angle;
    in.series.route = canvas.route_series;
    in.series.elevation = canvas.elevation_series;
    in.series.power = canvas.power_series;
    in.series.heart_rate = canvas.heart_rate_series;
    in.series.speed = canvas.speed_series;
    in.profiles.laps = ride.lap_profile;
    in.profiles.splits = ride.splits;
    in.profiles.zones = ride.zones;
    in.profiles.averaging = ride.averaging;
    return in;
}

// Collects what belongs to the one moment drawn. The caller supplies segments so that it outlives
// this function.
FrameInputs frame_inputs(const compositor::overlay::OverlayCanvas& canvas, const Ride& ride, SegmentStateRef& segments) {
    FrameInputs frame;
    frame.elements = canvas.layout.elements;
    frame.sample = ride.sample;
    frame.ride_progress = ride.progress;
    frame.heading = ride.heading;
    // The three clocks are equal here because the picture has no video offset or trimming to tell
    // them apart.
    frame.timeline_time = frame.timing_time = frame.profile_time = ride.time;
    if (canvas.segment_state) {
        const auto& s = *canvas.segment_state;
        // Holds a plain pointer to the canvas's segment state, so the canvas must stay alive and
        // unchanged until the frame is drawn. In render it does, as the caller owns it.
        segments = SegmentStateRef{s.active.size(), s.completed.size(), true, &s};
        frame.segment_state = segments;
    }
    return frame;
}

Result<Picture> render(std::string name, const compositor::overlay::OverlayCanvas& canvas, const Ride& ride, Shape shape) {
    compositor::headless::RendererSettings settings;
    // Source and output sizes are the same, so the overlay is drawn at the size asked for.
    settings.output_width = settings.source_width = std::uint32_t(shape.width);
    settings.output_height = settings.source_height = std::uint32_t(shape.height);
    auto renderer = compositor::headless::create_headless_renderer(settings, drawing_inputs(canvas, ride));
    if (!renderer) return tl::unexpected(renderer.error());
    SegmentStateRef segments;
    auto rgba = (*renderer)->render_frame_to_rgba(frame_inputs(canvas, ride, segments));
    if (!rgba) return tl::unexpected(rgba.error());
    return Picture{std::move(name), shape.width, shape.height, std::move(rgba->pixels)};
}

// look indexes kLookNames, so it must be below kLookCount. The values choose both the ride and the
// units.
Result<Picture> render_layout(Layout l, std::uint8_t look, Shape shape, Values values) {
    const Ride& ride = ride_of(l, values);
    const auto canvas = canvas_for(shown_elements(l), look, ride, shape, false, imperial(values));
    // The sample moment keeps the names it always had.
    const std::string kept = values == Values::Sample ? "" : fmt::format("_{}", kValuesNames[std::size_t(values)]);
    return render(fmt::format("{}_{}{}_{}x{}", kLayoutNames[std::size_t(l)], kLookNames[look], kept, shape.width, shape.height),
                  canvas, ride, shape);
}

Result<Picture> render_long_ride(std::uint8_t look, Shape shape) {
    const Ride& ride = long_ride();
    const auto canvas = canvas_for(shown_elements(Layout::Cycling), look, ride, shape);
    return render(fmt::format("cycling_long_ride_{}_{}x{}", kLookNames[look], shape.width, shape.height), canvas, ride, shape);
}

// Lists the widgets as rows and turns each into a centred, visible element. A row's name is also
// its picture's file name and what --widget matches, so names must be unique.
std::vector<Widget> gpu_widgets() {
    namespace st = compositor::style;
    using enum OverlayType;
    using compositor::layout::Anchor;
    namespace ol = compositor::layout::overlay_layout;
    struct Row {
        const char* name;
        OverlayType kind;
        float width;
        std::optional<st::StyleOverride> look;
        // Elevation graphs take their look from this style field instead of an override, so their
        // rows leave look empty.
        std::optional<st::ElevationGraphStyle> graph;
    };
    const Row rows[] = {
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
        {"hud_speed", SpeedGauge, 0.18f, st::StyleOverride{st::SpeedometerStyle::FlightCorridor}, {}},
        {"hud_heart_rate", HeartRate, 0.10f, st::StyleOverride{st::MetricStyle::Anime}, {}},
        {"hud_power", Power, 0.10f, st::StyleOverride{st::MetricStyle::Anime}, {}},
        {"hud_elevation", ElevationGraph, 0.30f, {}, st::ElevationGraphStyle::Anime},
        {"angular_side_gauge", Power, 0.10f, st::StyleOverride{st::AngularSideGaugeLook{}}, {}},
        {"speed_trail", SpeedTrail, 0.30f, {}, {}},
        {"pixel_segment", SegmentProgress, 0.60f, st::StyleOverride{seg::ThemeType::RetroPixel}, {}},
        {"splits_3d_digital", Splits, 0.20f, st::StyleOverride{st::SplitsStyle::ThreeDDigital}, {}},
    };
    std::vector<Widget> out;
    for (const auto& r : rows) {
        auto e = ol::placed_element(r.kind, true, 0.5f, 0.5f, Anchor::Center, r.width);
        e.style_override = r.look;
        if (r.graph) e.style.elevation_graph_style = r.graph;
        // The name's ending switches the flame on, so renaming such a row changes what is drawn.
        if (std::string_view(r.name).ends_with("_flame")) e.style.voxel_luxe_flame_enabled = true;
        // One frame is drawn: the Pixel Segment panel shows at rest, not at the start of its reveal.
        if (r.kind == SegmentProgress) e.style.segment_panel_animations = false;
        out.push_back({r.name, std::move(e)});
    }
    return out;
}

Result<Picture> render_widget(const Widget& w, Shape shape) {
    const Ride& ride = cycling_ride();
    auto canvas = canvas_for({w.element}, 0, ride, shape);
    // Applying the look drops a segment element's own theme; the widget keeps it.
    canvas.layout.elements.front().style_override = w.element.style_override;
    return render(fmt::format("widget_{}_{}x{}", w.name, shape.width, shape.height), canvas, ride, shape);
}

// Cuts out the centre at the given fraction of each side: 0.5 of a 1920x1080 picture gives 960x540
// starting at (480, 270). The fraction must be above 0 and at most 1, since a larger one would
// make the offsets negative.
Picture middle_of(const Picture& p, float fraction) {
    Picture out;
    out.name = p.name;
    out.width = int(float(p.width) * fraction);
    out.height = int(float(p.height) * fraction);
    const int x0 = (p.width - out.width) / 2, y0 = (p.height - out.height) / 2;
    out.rgba.resize(std::size_t(out.width) * out.height * 4);
    // Copies row by row, as the source rows are wider than the kept ones; each pixel is four
    // bytes.
    for (int y = 0; y < out.height; ++y)
        std::copy_n(&p.rgba[(std::size_t(y + y0) * p.width + x0) * 4], std::size_t(out.width) * 4,
                    &out.rgba[std::size_t(y) * out.width * 4]);
    return out;
}

// Draws the three segment cards over the cycling ride. Each option that is on adds its part to the
// name, as in segments_pixel_segment_imperial, so variants do not overwrite one another's files.
Result<Picture> render_segment_cards(std::uint8_t look, Shape shape, bool long_names, bool pixel_segment, bool imperial) {
    const Ride& ride = cycling_ride();
    auto canvas = canvas_for(shown_elements(Layout::NoTelemetry), look, ride, shape, long_names, imperial);
    if (pixel_segment) use_pixel_segment_theme(canvas);
    return render(fmt::format("segments{}{}{}_{}_{}x{}", long_names ? "_long" : "", pixel_segment ? "_pixel_segment" : "",
                              imperial ? "_imperial" : "", kLookNames[look], shape.width, shape.height),
                  canvas, ride, shape);
}

}  // namespace corvanta::tools::look_sheet
