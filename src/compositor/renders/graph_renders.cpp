/*
 * Resolves series, routes and settings into plain argument structs and draws the graphs, maps and
 * compass from them. The registered render gathers the inputs from the canvas, adds what only some
 * kinds need (a step of the compass needle, the areas around a profile, a place clear of the row)
 * and then dispatches on the element's type. Most settings come from the element first and the
 * canvas styles second. The arguments point at the canvas's data, the element and the text
 * context, so all of these must outlive the draw. The needle's state stays on the canvas between
 * draws.
 */
#include "compositor/renders/graph_renders.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/motion/heading_spring.h"
#include "compositor/renders/canvas_registration.h"
#include "compositor/renders/metric_readouts.h"
#include "compositor/renders/row_keep_clear.h"
#include "compositor/renders/segment_renders.h"
#include "core/numeric.h"

namespace corvanta::compositor::renders {

namespace {

using layout::OverlayElement;
using layout::OverlayType;

// Inputs without styles read a default set. It is static, so the returned reference stays valid in
// either case.
const style::OverlayStyles& styles_of(const GraphInputs& in) {
    static const style::OverlayStyles defaults;
    return in.readout.styles ? *in.readout.styles : defaults;
}

// A stored number limited again here: project files may hold anything, NaN included.
float clamped_or(float v, float lo, float hi, float fallback) { return std::isnan(v) ? fallback : clamp_to(v, lo, hi); }

// Multiplies the route's line width. The return after the switch catches a value outside the enum
// and treats it as Medium.
float route_width_factor(style::MiniMapRouteWidth w) {
    switch (w) {
        case style::MiniMapRouteWidth::Thin: return 0.65f;
        case style::MiniMapRouteWidth::Medium: return 1.0f;
        case style::MiniMapRouteWidth::Thick: return 1.5f;
        case style::MiniMapRouteWidth::XThick: return 2.2f;
    }
    return 1.0f;
}

// Text that does not parse as a hex colour counts as not set, so a bad entry in the element gives
// the fallback. The result may still be empty when the fallback is.
std::optional<drawing::Rgba> colour_or(const std::optional<std::string>& text, std::optional<drawing::Rgba> fallback) {
    if (text)
        if (auto c = minimal_text::parse_hex_color(*text)) return c;
    return fallback;
}

// Tests that both coordinates are present, not their values: a latitude of 0 on the equator is a
// position.
bool has_position(const telemetry::TelemetryPoint* p) { return p && p->latitude && p->longitude; }

// The settings the mini map and the track map share; route and progress are the caller's.
drawing::minimap::MinimapArgs route_map_settings(const GraphInputs& in, const OverlayElement& e, const drawing::RectF& rect,
                                                 float opacity, const drawing::ElementStyleContext& context) {
    const auto& s = styles_of(in);
    const auto& st = e.style;
    drawing::minimap::MinimapArgs a;
    a.rect = rect;
    a.progress = in.ride_progress;
    a.has_position = has_position(athlete_sample(in.readout, e));
    a.opacity = opacity;
    a.style = st.minimap_style.value_or(s.minimap_style);
    a.context = &context;
    // Brings the angle into one turn: -90 becomes 270 and 450 becomes 90. An infinite angle gives
    // NaN in fmod, which ends as 0 below along with a stored NaN.
    float r = std::fmod(st.minimap_rotation.value_or(s.minimap_rotation), 360.0f);
    if (r < 0.0f) r += 360.0f;
    a.rotation = std::isnan(r) ? 0.0f : r;
    a.show_background = theme_background(in.readout, e);
    // The element's own colour wins over the canvas's route colour, for each of the three parts
    // separately.
    a.dot_colour = colour_or(st.minimap_dot_color, in.route_colours.dot);
    a.base_colour = colour_or(st.minimap_base_color, in.route_colours.base);
    a.progress_colour = colour_or(st.minimap_progress_color, in.route_colours.progress);
    // A stored 3.0 draws at 1.4 and a NaN at 1.0.
    a.dot_scale = clamped_or(st.minimap_dot_scale.value_or(s.minimap_dot_scale), 0.7f, 1.4f, 1.0f);
    a.show_trail = st.minimap_show_trail.value_or(s.minimap_show_trail);
    a.width_factor = route_width_factor(st.minimap_route_width.value_or(s.minimap_route_width));
    return a;
}

// What every series graph starts from: the element's place, the ride progress and its samples.
template <typename Args, typename Series>
Args series_graph_args(const GraphInputs& in, const OverlayElement& e, const drawing::RectF& rect, float opacity,
                       const drawing::ElementStyleContext& context, const Series* series) {
    // Only the members common to the series graphs are filled; style, background and labels are
    // left to each caller.
    Args a;
    a.rect = rect;
    a.series = series;
    a.progress = in.ride_progress;
    a.sample = athlete_sample(in.readout, e);
    a.opacity = opacity;
    a.context = &context;
    return a;
}

}  // namespace

// Returns one set of arguments for each route to draw, the main one first. Cut routes are stored
// in `trimmed` and the arguments point at them, so it must live until the last draw, and its
// elements must not move when more are appended.
std::vector<drawing::minimap::MinimapArgs> resolve_mini_map(const GraphInputs& in, const OverlayElement& e,
                                                            const drawing::RectF& rect, float opacity,
                                                            const drawing::ElementStyleContext& context, TrimmedRoutes& trimmed) {
    const auto& s = styles_of(in);
    std::vector<drawing::minimap::MinimapArgs> calls;
    auto main = route_map_settings(in, e, rect, opacity, context);
    main.route = in.route;
    const bool trim = e.style.minimap_trim_to_clip.value_or(s.minimap_trim_to_clip);
    // The stretch of the ride's distance the map shows when cut to the range, in metres.
    std::optional<std::pair<double, double>> cut;
    if (in.route && trim && in.export_range.valid) {
        // When no part comes back, the map keeps the whole route and the ride's own progress, and
        // `cut` stays empty so the other riders are not cut either.
        if (auto part = in.route->sub_path(in.export_range.start, in.export_range.end)) {
            trimmed.push_back(std::move(*part));
            main.route = &trimmed.back();
            const float span = in.export_range.end - in.export_range.start;
            // Progress is counted again over the shown stretch: for a range of 0.25 to 0.75, ride
            // progress 0.5 stays 0.5, 0.25 becomes 0 and 0.9 is held at 1. A range with almost no
            // length would divide by nearly zero, so it gives 0.
            main.progress = span > 0.0001f ? clamp_to((in.ride_progress - in.export_range.start) / span, 0.0f, 1.0f) : 0.0f;
            if (std::isnan(main.progress)) main.progress = 0.0f;
            const double total = in.route->total_distance_m;
            // Kept in metres because riders' routes differ in length, and the same fraction would
            // mark another stretch on each.
            cut = std::pair{static_cast<double>(in.export_range.start) * total, static_cast<double>(in.export_range.end) * total};
        }
    }
    calls.push_back(main);
    // With fewer than two riders there is nothing to compare, and the main route stands alone.
    if (in.compared_riders < 2) return calls;
    for (const auto& rider : in.compared_routes) {
        if (!rider.route) continue;
        // Starting from the main call gives each rider the same rectangle, rotation, style and
        // widths; what differs is replaced below.
        auto c = main;
        c.route = rider.route;
        const telemetry::TelemetryPoint* sample = nullptr;
        if (in.readout.rider_samples)
            if (auto it = in.readout.rider_samples->find(rider.track_id); it != in.readout.rider_samples->end())
                sample = &it->second;
        // At least one metre, so that the divisions by it hold for a route with no length.
        const double total = std::fmax(rider.total_distance_m, 1.0);
        // The distance the rider's place is counted from and over: the ride's cut stretch, else
        // the rider's whole route.
        double from = 0.0, over = total;
        if (cut) {
            // The shared stretch as fractions of this rider's route: 10 to 20 km is 0.25 to 0.5 of
            // a 40 km route. On an 8 km route both ends are held at 1.
            const auto part = rider.route->sub_path(static_cast<float>(std::clamp(cut->first / total, 0.0, 1.0)),
                                                    static_cast<float>(std::clamp(cut->second / total, 0.0, 1.0)));
            if (!part) continue;  // the rider's route does not reach the stretch the map shows
            trimmed.push_back(std::move(*part));
            c.route = &trimmed.back();
            from = cut->first;
            // Place and length must change together with the route, or the marker would be counted
            // over a stretch the map does not show.
            over = cut->second - cut->first;
        }
        c.progress = 0.0f;
        // A rider at 15 km on a cut of 10 to 20 km is at 0.5; before 10 km the marker waits at the
        // start. Without a recorded distance the progress stays 0.
        if (sample && sample->distance_m && over > 0.0) {
            const double p = (*sample->distance_m - from) / over;
            c.progress = std::isfinite(p) ? static_cast<float>(clamp_to(p, 0.0, 1.0)) : 0.0f;
        }
        c.has_position = sample != nullptr;
        // One colour for dot, base and progress tells the riders apart, and replaces any colours
        // set on the element.
        c.dot_colour = c.base_colour = c.progress_colour = rider.colour;
        // The main call has already drawn the panel if one is wanted; another would cover the
        // routes beneath it.
        c.show_background = false;
        calls.push_back(c);
    }
    return calls;
}

// Draws the outline of the track when there is one, else the ride's route. Progress is then a
// place on that line rather than a share of the ride, so on later laps the marker goes round
// again.
drawing::minimap::MinimapArgs resolve_track_map(const GraphInputs& in, const OverlayElement& e, const drawing::RectF& rect,
                                                float opacity, const drawing::ElementStyleContext& context) {
    auto a = route_map_settings(in, e, rect, opacity, context);
    a.route = in.track_outline ? in.track_outline : in.route;
    const auto* sample = athlete_sample(in.readout, e);
    // has_position was worked out from the same athlete's sample, so the sample and both
    // coordinates can be read here. If the route cannot place them, the ride's progress set above
    // remains.
    if (a.has_position && a.route)
        if (const auto f = a.route->locate(*sample->latitude, *sample->longitude)) a.progress = *f;
    return a;
}

// Names the composed map an element needs. The size is taken against a fixed 1920 by 1080 picture
// and not the current frame, so the key stays the same at every output size.
overlay::TileKey tile_key_of(const style::OverlayStyles& s, const OverlayElement& e) {
    const float w = e.size.width * 1920.0f;
    // An element without a height gets one from its width and the kind's default aspect ratio.
    const float h = e.size.height ? *e.size.height * 1080.0f : w / layout::default_aspect_ratio(OverlayType::TileMap);
    // A width of 0.25 gives 480 pixels and 0.5 gives 960, held at 640; the floor of 200 keeps tiny
    // elements from asking for a tiny map.
    auto side = [](float v) { return clamp_to(saturating_cast<std::uint32_t>(v), 200u, 640u); };
    overlay::TileKey k;
    k.width_px = side(w);
    k.height_px = side(h);
    k.zoom_offset = clamp_to<std::int8_t>(e.style.tilemap_zoom_offset.value_or(s.tilemap_zoom_offset), -5, 5);
    k.style = e.style.tilemap_style.value_or(s.tilemap_style);
    return k;
}

drawing::tilemap::TileMapArgs resolve_tile_map(const GraphInputs& in, const OverlayElement& e, const drawing::RectF& rect,
                                               float opacity, const drawing::ElementStyleContext& context) {
    const auto& s = styles_of(in);
    drawing::tilemap::TileMapArgs a;
    a.rect = rect;
    a.route = in.route;
    a.progress = in.ride_progress;
    // Longitude comes first in this pair, the reverse of the order in which locate takes its
    // arguments.
    if (const auto* p = athlete_sample(in.readout, e); has_position(p)) a.position = std::pair{*p->longitude, *p->latitude};
    const auto key = tile_key_of(s, e);
    // The lookup may be unset or may find nothing, so the map can be null when the arguments are
    // drawn.
    if (in.tile_map) a.map = in.tile_map(key, a.position);
    a.opacity = opacity;
    a.style = key.style;
    a.context = &context;
    a.marker_scale = clamped_or(e.style.tilemap_marker_scale.value_or(s.tilemap_marker_scale), 0.2f, 1.5f, 0.35f);
    a.map_opacity = clamped_or(e.style.tilemap_opacity.value_or(s.tilemap_opacity), 0.0f, 1.0f, 1.0f);
    // The track has no canvas-wide setting here: it is off unless the element turns it on.
    a.show_track = e.style.tilemap_show_track.value_or(false);
    a.glide = in.tile_map_glides;
    return a;
}

// Moves the needle towards the heading by the time passed since the last call, and tells whether
// it is still moving and needs another frame. A missing heading leaves angle and velocity as they
// are.
bool step_compass_needle(overlay::CompassAnimation& needle, std::optional<double> heading,
                         std::chrono::steady_clock::time_point now) {
    // A heading that is not a number would leave the needle at NaN for good.
    if (heading && !std::isfinite(*heading)) heading.reset();
    if (!needle.last_update) {
        // The first call puts the needle straight on the heading, without a swing from north: -30
        // starts at 330. With no heading yet it starts at 0.
        double a0 = std::fmod(heading.value_or(0.0), 360.0);
        if (a0 < 0.0) a0 += 360.0;
        needle.angle = std::isnan(a0) ? 0.0 : a0;
        needle.velocity = 0.0;
    } else if (heading) {
        // A time that is not later than the last one counts as no time, so the spring never runs
        // backwards.
        const double dt = now > *needle.last_update ? std::chrono::duration<double>(now - *needle.last_update).count() : 0.0;
        motion::HeadingSpring spring{needle.angle, needle.velocity};
        // After a pause of ten seconds the spring still advances by just 0.25 s, since one very
        // long step could throw it far off.
        motion::heading_spring_step(spring, *heading, std::fmin(dt, 0.25), motion::kHeadingSpringParams);
        needle.angle = spring.angle;
        needle.velocity = spring.velocity;
    }
    // Updated without a heading too, so that a gap in the headings is not added to the step that
    // follows it.
    needle.last_update = now;
    needle.redraw_requested = needle.velocity != 0.0;
    return needle.redraw_requested;
}

// The compass takes two angles: the needle's eased one for display, and the measured heading,
// which is 0 with has_heading false when missing.
drawing::CompassArgs resolve_compass(const GraphInputs& in, const OverlayElement& e, const drawing::RectF& rect, float opacity,
                                     const drawing::ElementStyleContext& context) {
    (void)e;
    const auto& bg = styles_of(in).theme_bg_visible;
    const auto it = bg.find(OverlayType::Compass);
    drawing::CompassArgs a;
    a.rect = rect;
    a.display_heading = in.display_heading;
    a.has_heading = in.heading && std::isfinite(*in.heading);
    a.heading = a.has_heading ? *in.heading : 0.0;
    if (!std::isfinite(a.display_heading)) a.display_heading = 0.0;
    a.opacity = opacity;
    a.context = &context;
    // The compass has no element override: only the kind's entry counts.
    a.dark_background = it == bg.end() ? true : it->second;
    return a;
}

drawing::elevation::ElevationGraphArgs resolve_elevation_graph(const GraphInputs& in, const OverlayElement& e,
                                                               const drawing::RectF& rect, float opacity,
                                                               const drawing::ElementStyleContext& context) {
    const auto& s = styles_of(in);
    drawing::elevation::ElevationGraphArgs a;
    a.rect = rect;
    a.profile = in.elevation;
    a.progress = in.ride_progress;
    a.sample = athlete_sample(in.readout, e);
    a.opacity = opacity;
    a.style = e.style.elevation_graph_style.value_or(s.elevation_graph_style);
    a.context = &context;
    a.imperial = in.readout.imperial;
    a.dark_background = theme_background(in.readout, e);
    // A stored 5 is held at 2, and NaN gives the normal scale of 1.
    a.scale = clamped_or(e.style.elevation_scale.value_or(s.elevation_scale), 0.25f, 2.0f, 1.0f);
    a.view_range = e.style.elevation_view_range.value_or(s.elevation_view_range);
    a.export_range = in.export_range;
    // The graph keeps a pointer to the element itself, so a temporary must not be passed in.
    a.element = &e;
    return a;
}

// An elevation graph with its look fixed. The overrides must come after the shared resolve, which
// has filled these members from the element's settings; those settings therefore have no effect on
// a profile.
drawing::elevation::ElevationGraphArgs resolve_grade_profile(const GraphInputs& in, const OverlayElement& e,
                                                             const drawing::RectF& rect, float opacity,
                                                             const drawing::ElementStyleContext& context) {
    auto a = resolve_elevation_graph(in, e, rect, opacity, context);
    // Follows the current sample, whichever athlete the element is set to.
    a.sample = in.readout.current_sample;
    a.style = style::ElevationGraphStyle::RaceBroadcast;
    a.view_range = style::ElevationViewRange::FullRide;
    a.scale = 1.0f;
    a.dark_background = false;
    a.under = in.under;
    return a;
}

// Watts and zone labels are switched separately, each by the element if it says so and by the
// canvas styles if not.
drawing::power_graph::PowerGraphArgs resolve_power_graph(const GraphInputs& in, const OverlayElement& e,
                                                         const drawing::RectF& rect, float opacity,
                                                         const drawing::ElementStyleContext& context) {
    const auto& s = styles_of(in);
    auto a = series_graph_args<drawing::power_graph::PowerGraphArgs>(in, e, rect, opacity, context, in.power);
    a.style = e.style.power_graph_style.value_or(s.power_graph_style);
    a.dark_background = theme_background(in.readout, e);
    a.show_watts = e.style.show_power_graph_watts.value_or(s.show_power_graph_watts);
    a.watts_position = e.style.power_graph_watts_position.value_or(s.power_graph_watts_position);
    a.show_zone = e.style.show_power_graph_zone.value_or(s.show_power_graph_zone);
    // The graph's full scale is the canvas-wide power display maximum, never the element's gauge max.
    a.scale = s.max_power_display;
    return a;
}

// Resolved like the power graph, but with no full scale to pass on.
drawing::hr_graph::HrGraphArgs resolve_hr_graph(const GraphInputs& in, const OverlayElement& e, const drawing::RectF& rect,
                                                float opacity, const drawing::ElementStyleContext& context) {
    const auto& s = styles_of(in);
    auto a = series_graph_args<drawing::hr_graph::HrGraphArgs>(in, e, rect, opacity, context, in.heart_rate);
    a.style = e.style.hr_graph_style.value_or(s.hr_graph_style);
    a.dark_background = theme_background(in.readout, e);
    a.show_bpm = e.style.show_hr_graph_bpm.value_or(s.show_hr_graph_bpm);
    a.bpm_position = e.style.hr_graph_bpm_position.value_or(s.hr_graph_bpm_position);
    a.show_zone = e.style.show_hr_graph_zone.value_or(s.show_hr_graph_zone);
    return a;
}

// The unit does not fall back on the canvas styles: an element without one gets Auto. The
// remaining looks are read from the element's style, which is passed whole.
drawing::speed_graph::SpeedGraphArgs resolve_speed_graph(const GraphInputs& in, const OverlayElement& e,
                                                         const drawing::RectF& rect, float opacity,
                                                         const drawing::ElementStyleContext& context) {
    auto a = series_graph_args<drawing::speed_graph::SpeedGraphArgs>(in, e, rect, opacity, context, in.speed);
    a.imperial = in.readout.imperial;
    a.unit = e.style.speed_unit.value_or(style::SpeedUnit::Auto);
    a.styles = &e.style;
    return a;
}

// Draws one element and returns true, or draws nothing and returns false for a kind not handled
// here. It reads nothing from the canvas directly, so the same inputs can be drawn again
// elsewhere, as the probing in the row placement does.
bool render_graph(drawing::DrawTarget& frame, const GraphInputs& in, const OverlayElement& e, const drawing::RectF& rect,
                  float opacity, const drawing::ElementStyleContext& kind_context) {
    // The compass takes its kind's context; the graphs and route maps the element's own.
    if (e.overlay_type == OverlayType::Compass) {
        drawing::draw_compass(frame, styles_of(in).compass_style, resolve_compass(in, e, rect, opacity, kind_context));
        return true;
    }
    // The tile map takes the canvas context as it is.
    if (e.overlay_type == OverlayType::TileMap) {
        drawing::tilemap::draw_tile_map(frame, resolve_tile_map(in, e, rect, opacity, kind_context));
        return true;
    }
    // Must stay a named local: the arguments resolved below hold its address until they are drawn.
    const auto context = element_text_context(kind_context, e);
    switch (e.overlay_type) {
        case OverlayType::ElevationGraph:
            drawing::elevation::draw_elevation_graph(frame, resolve_elevation_graph(in, e, rect, opacity, context));
            return true;
        case OverlayType::GradeProfile:
            drawing::elevation::draw_elevation_graph(frame, resolve_grade_profile(in, e, rect, opacity, context));
            return true;
        case OverlayType::PowerGraph:
            drawing::power_graph::draw_power_graph(frame, resolve_power_graph(in, e, rect, opacity, context));
            return true;
        case OverlayType::HeartRateGraph:
            drawing::hr_graph::draw_hr_graph(frame, resolve_hr_graph(in, e, rect, opacity, context));
            return true;
        case OverlayType::SpeedGraph:
            drawing::speed_graph::draw_speed_graph(frame, resolve_speed_graph(in, e, rect, opacity, context));
            return true;
        case OverlayType::MiniMap: {
            // Declared outside the calls that point into it, so the cut routes last through both
            // passes.
            TrimmedRoutes trimmed;
            auto calls = resolve_mini_map(in, e, rect, opacity, context, trimmed);
            // A single route needs no ordering between riders, so it is drawn in one go with the
            // layer left as resolved.
            if (calls.size() == 1) {
                drawing::minimap::draw_minimap(frame, calls.front());
                return true;
            }
            // Every rider's route and trail, then every marker: a trail never covers a rider.
            for (const auto layer : {drawing::minimap::MinimapLayer::Route, drawing::minimap::MinimapLayer::Marker})
                for (auto& call : calls) {
                    call.layer = layer;
                    drawing::minimap::draw_minimap(frame, call);
                }
            return true;
        }
        case OverlayType::TrackMap:
            drawing::minimap::draw_minimap(frame, resolve_track_map(in, e, rect, opacity, context));
            return true;
        default: return false;
    }
}

// Collects borrowed pointers and not copies, so the result must be used while the canvas lives and
// its series and routes are not replaced. Heading and neighbour areas are left for the render to
// fill in.
GraphInputs canvas_graph_inputs(const overlay::OverlayCanvas& c) {
    GraphInputs in;
    in.readout = canvas_readout_inputs(c);
    in.ride_progress = c.ride_progress;
    in.export_range = {c.export_range_fraction.valid, c.export_range_fraction.start, c.export_range_fraction.end};
    in.elevation = c.elevation_series.get();
    in.power = c.power_series.get();
    in.heart_rate = c.heart_rate_series.get();
    in.speed = c.speed_series.get();
    in.route = c.route_series.get();
    in.track_outline = c.track_outline.get();
    in.route_colours = {c.minimap_dot_color, c.minimap_base_color, c.minimap_progress_color};
    // Counts the rows, not the routes: two athletes of whom one has a route still make a
    // comparison.
    if (!c.rider_routes.empty()) in.compared_riders = c.athlete_rows.size();
    in.tile_map_glides = c.tile_map_glide;
    // Looks for a map composed for exactly this key, then falls back on the canvas's single image,
    // else gives null. The position is not used, and the canvas is captured by reference.
    in.tile_map = [&c](const overlay::TileKey& key, std::optional<std::pair<double, double>>) -> const overlay::ComposedTileMap* {
        if (const auto it = c.tile_cache.find(key); it != c.tile_cache.end()) return &it->second;
        return c.tile_map_image ? &*c.tile_map_image : nullptr;
    };
    // Only riders listed in the rows get a route, each in the colour of its row, which ties the
    // line on the map to the list.
    for (const auto& [row, r] : overlay::listed_rider_routes(c.athlete_rows, c.rider_routes))
        in.compared_routes.push_back({row->track_id, row->colour, r->route.get(), r->total_distance_m});
    return in;
}

namespace {

// The render shared by all kinds below. Special inputs are filled in first, then the place is
// settled, and the real draw comes last.
void render(const overlay::ElementRenderArgs& a) {
    const auto& c = a.canvas;
    const auto kind_context = c.kind_text_context(a.context, a.element.overlay_type);
    GraphInputs in = canvas_graph_inputs(c);
    if (a.element.overlay_type == OverlayType::Compass) {
        // During a gap in the headings the needle goes on towards the last known one.
        in.heading = c.heading ? c.heading : c.last_known_heading;
        // All compasses on a canvas share this one needle, and each draw steps it by the time
        // since the draw before, so two of them do not double its speed.
        step_compass_needle(c.compass_animation, in.heading, std::chrono::steady_clock::now());
        in.display_heading = c.compass_animation.angle;
    }
    // Gathers the areas of the elements that the profile runs beneath, measured against the
    // rectangle given. Skipped while a measuring is already under way, which keeps one profile's
    // measuring from starting another's. The scope ends with this block, before the profile itself
    // is drawn.
    if (a.element.overlay_type == OverlayType::GradeProfile && !under_measuring_now()) {
        const UnderMeasuring scope;
        // What the readouts above need to stay legible is theirs, not the profile's.
        const drawing::LegibilityProbe theirs;
        const auto size = a.frame.size();
        for (const auto& other : c.layout.elements)
            if (keeps_under(other, c.element_rect(other, size.w, size.h, c.video_aspect_or_default()), a.element, a.rect))
                add_canvas_neighbour(in.under, c, other, a.frame);
    }
    drawing::RectF rect = a.rect;
    // Some graphs step aside for the elements in their row. The neighbours are picked by the
    // rectangle as given, and with none found the graph stays where it was.
    if (graph_keeps_row_apart(a.element)) {
        const auto size = a.frame.size();
        std::vector<drawing::RectF> row;
        for (const auto& other : c.layout.elements)
            if (keeps_row_clear_of(other, c.element_rect(other, size.w, size.h, c.video_aspect_or_default()), a.element, a.rect))
                add_canvas_neighbour(row, c, other, a.frame);
        if (!row.empty())
            rect = row_step(a.frame, a.element, rect, row, [&](drawing::DrawTarget& probe, const drawing::RectF& at) {
                // Tries the graph at a proposed place with the inputs already gathered, so the
                // needle and neighbours are not worked out again. Opacity is 1 so that a fading
                // graph is measured like a solid one.
                render_graph(probe, in, a.element, at, 1.0f, kind_context);
            });
    }
    render_graph(a.frame, in, a.element, rect, a.opacity, kind_context);
}

// A kind added here also needs a branch in render_graph, or its element draws nothing.
constexpr OverlayType k_kinds[] = {OverlayType::ElevationGraph, OverlayType::GradeProfile, OverlayType::PowerGraph,
                                   OverlayType::HeartRateGraph, OverlayType::SpeedGraph,   OverlayType::MiniMap,
                                   OverlayType::TrackMap,       OverlayType::Compass,      OverlayType::TileMap};

}  // namespace

// One function serves each kind because it picks the drawing from the element's type at draw time.
void register_graph_renders() {
    for (const OverlayType kind : k_kinds) overlay::register_element_render(kind, render);
}

}  // namespace corvanta::compositor::renders
