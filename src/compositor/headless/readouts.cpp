#include "compositor/headless/readouts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compositor/canvas/element_animation.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/canvas/style_tables.h"
#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/lottie_placeholder.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/headless/overlay_drawing.h"
#include "compositor/layout/minimal_text_theme.h"
#include "compositor/renders/athlete_rows.h"
#include "compositor/renders/drone_instruments.h"
#include "compositor/renders/graph_renders.h"
#include "compositor/renders/metric_readouts.h"
#include "compositor/renders/motorsport_renders.h"
#include "compositor/renders/row_keep_clear.h"
#include "compositor/renders/segment_renders.h"
#include "compositor/renders/training_inputs.h"
#include "compositor/renders/training_readouts.h"
#include "compositor/voxel_luxe/segment_panel_box.h"
#include "compositor/widgets/g_force.h"
#include "compositor/widgets/metric_readout.h"
#include "core/numeric.h"

namespace corvanta::compositor::headless {

using layout::OverlayElement;
using layout::OverlayType;
using style::MetricStyle;

namespace {

template <typename E>
std::optional<E> override_as(const OverlayElement& e) {
    if (!e.style_override) return std::nullopt;
    if (const auto* v = std::get_if<E>(&e.style_override->payload)) return *v;
    return std::nullopt;
}

}  // namespace

// ---- element style ------------------------------------------------------------------------------

const style::InstanceStyle& instance_style(const OverlayElement& e) { return e.style; }

style::SpeedometerStyle effective_speedometer_style(const DrawingInputs& in, const OverlayElement& e,
                                                    const style::InstanceStyle& s) {
    if (auto o = override_as<style::SpeedometerStyle>(e)) return *o;
    return s.speedometer_style.value_or(in.styles.speedometer_style);
}

style::ElevationGraphStyle effective_elevation_graph_style(const DrawingInputs& in, const OverlayElement& e,
                                                           const style::InstanceStyle& s) {
    if (auto o = override_as<style::ElevationGraphStyle>(e)) return *o;
    return s.elevation_graph_style.value_or(in.styles.elevation_graph_style);
}

style::SplitsStyle effective_splits_style(const DrawingInputs& in, const OverlayElement& e, const style::InstanceStyle&) {
    if (auto o = override_as<style::SplitsStyle>(e)) return *o;
    if (auto m = layout::override_metric_style(e)) return overlay::metric_as_splits(static_cast<std::uint8_t>(*m));
    return in.styles.splits_style;
}

// The preview's rule (canvas style tables), and the lap timer drawn in the clock's look.
MetricStyle metric_style_for(const DrawingInputs& in, const OverlayElement& e, const style::InstanceStyle& s) {
    const auto& L = in.styles;
    // As the canvas has it: the 3-D elevation instruments' rect is laid out for their look.
    if (e.overlay_type == OverlayType::ElevationGraph) {
        const auto graph = s.elevation_graph_style.value_or(L.elevation_graph_style);
        if (graph == style::ElevationGraphStyle::Anime) return MetricStyle::Anime;
        if (graph == style::ElevationGraphStyle::Apex) return MetricStyle::Apex;
    }
    if (auto m = layout::override_metric_style(e)) return *m;
    if (auto sp = override_as<style::SplitsStyle>(e)) return overlay::splits_as_metric(*sp);
    if (e.overlay_type == OverlayType::Splits) return overlay::splits_as_metric(L.splits_style);
    if (e.overlay_type == OverlayType::LapTimer) return L.clock_style;
    if (const auto field = overlay::metric_field_of(e.overlay_type)) return L.*(*field);
    return MetricStyle::Modern;
}

drawing::ElementStyleContext resolve_element_text_context(const DrawingInputs&, const drawing::ElementStyleContext& base,
                                                          const OverlayElement& e, const style::InstanceStyle&) {
    return renders::element_text_context(base, e);
}

ReadoutFlags readout_flags(const DrawingInputs& in, const OverlayElement& e, const style::InstanceStyle& s) {
    ReadoutFlags f;
    if (s.theme_bg_visible)
        f.theme_background = *s.theme_bg_visible;
    else if (auto it = in.styles.theme_bg_visible.find(e.overlay_type); it != in.styles.theme_bg_visible.end())
        f.theme_background = it->second;
    f.bold_labels = e.bold_labels.value_or(in.styles.overlay_bold_labels);
    f.icon_labels = e.icon_labels.value_or(in.styles.overlay_icon_labels);
    return f;
}

// ---- readout inputs -----------------------------------------------------------------------------

renders::ReadoutInputs readout_inputs(const ElementContext& c) {
    namespace da = telemetry::display_averaging;
    const auto& in = c.inputs;
    const auto& f = c.frame;
    const auto& L = in.styles;
    renders::ReadoutInputs r;
    r.styles = &L;
    r.imperial = in.imperial;
    r.sport = in.sport;
    r.project_sport = in.project_sport ? in.project_sport : std::optional(in.sport);
    r.current_sample = f.sample ? &*f.sample : nullptr;
    r.rider_samples = &c.state.frame_samples;
    r.telemetry_time = f.timeline_time;
    r.in_point_telemetry_time = in.profiles.export_start_time;
    r.averaging = in.profiles.averaging.get();
    if (in.profiles.averaging) {
        // The layout-wide averages stand in when an element's own window gives nothing.
        const auto start = in.profiles.export_start_time;
        auto bound = [&](telemetry::DisplayAveragingScope s) {
            return s == telemetry::DisplayAveragingScope::ExportLength && start && std::isfinite(*start);
        };
        const auto both = da::averaged_power_and_heart_rate(*in.profiles.averaging, f.timeline_time,
                                                            L.power_display_average_window, bound(L.power_display_average_scope),
                                                            start.value_or(0.0), L.heart_rate_display_average_window,
                                                            bound(L.heart_rate_display_average_scope), start.value_or(0.0));
        r.averaged_power_w = both.power_w;
        r.averaged_heart_rate_bpm = both.heart_rate_bpm;
    }
    r.max_hr = in.max_heart_rate;
    if (!r.max_hr && in.has_heart_rate_series) r.max_hr = in.series_max_heart_rate;
    r.target_finish_seconds = in.race_goal_time_s;
    r.target_distance_m = in.race_goal_distance_m;
    r.max_speed_mps = L.speed_gauge_max_mps;
    r.ride_start = in.ride_start;
    r.ride_clock_unknown = in.ride_clock_unknown;
    if (in.export_start) r.export_start = renders::ExportStart{in.export_start->elapsed_s, in.export_start->distance_m};
    r.total_distance_m = in.ride_total_distance_m ? in.ride_total_distance_m : in.route_total_distance_m;
    r.ride_duration_s = in.ride_total_duration_s;
    const auto& p = in.profiles;
    if (p.elevation_summary) r.elevation_summary = p.elevation_summary->sample_at(f.profile_time);
    if (p.section_stats)
        r.section_stats =
            p.section_stats->stats_at(f.ride_clock(), static_cast<std::uint8_t>(L.section_window_unit), in.imperial ? 1 : 0);
    if (p.pace) r.pace = p.pace->sample_at(f.ride_clock());
    if (p.grade) r.grade = p.grade->sample_at(f.ride_clock());
    if (p.laps) r.lap_state = p.laps->state_at(f.ride_clock());
    if (r.lap_state) r.total_laps = r.lap_state->valid_lap_count;
    auto work = [&](const std::shared_ptr<const telemetry::TrainingStressProfile>& profile) -> std::optional<float> {
        if (!profile) return std::nullopt;
        if (const auto reading = profile->sample_at(f.profile_time)) return reading->work_kj;
        return std::nullopt;
    };
    r.work_kj_whole_ride = work(p.power_whole_ride);
    r.work_kj_exported_range = work(p.power_exported_range);
    // The six training slots, in the canvas's order, and the two training values of slots 1 and 2.
    const std::shared_ptr<const telemetry::TrainingStressProfile>* slots[] = {&p.power_whole_ride,
                                                                              &p.power_exported_range,
                                                                              &p.power_with_zeros_whole_ride,
                                                                              &p.power_with_zeros_exported_range,
                                                                              &p.power_without_zeros_whole_ride,
                                                                              &p.power_without_zeros_exported_range};
    for (std::size_t i = 0; i < r.training_samples.size(); ++i)
        if (*slots[i]) r.training_samples[i] = (*slots[i])->sample_at(f.profile_time);
    auto value_of = [](const std::optional<telemetry::TrainingStressReading>& s) {
        return s ? overlay::TrainingValue{s->normalized_power, s->average_power, true} : overlay::TrainingValue{};
    };
    r.first_training_value = value_of(r.training_samples[0]);
    r.second_training_value = value_of(r.training_samples[1]);
    r.ftp = in.ftp;
    r.rider_weight_kg = in.rider_weight_kg;
    if (p.wbal) r.wbal = p.wbal->sample_at(f.profile_time);
    if (p.zones) r.zone = p.zones->sample_at(f.profile_time);
    // As on the preview: set up when CP and W' are both known, whether or not a profile exists.
    r.wbal_configured = in.cp.has_value() && in.w_prime.has_value();
    return r;
}

namespace {

// The resolvers read the element, its contexts and its style; nothing is drawn on this target.
struct Resolution {
    const ElementContext& c;
    renders::ReadoutInputs in = readout_inputs(c);
    drawing::RecordingFrame unused{{1.0f, 1.0f}};
    renders::ReadoutTarget target{unused,    c.rect,      c.alpha,
                                  c.element, c.kind_text, metric_style_for(c.inputs, c.element, c.style)};
    ReadoutFlags flags = readout_flags(c.inputs, c.element, c.style);
    drawing::ElementStyleContext text = renders::element_text_context(c.kind_text, c.element);
};

// The settings every readout carries: opacity, element context and the label and background flags.
template <typename Readout>
void set_common(Readout& r, const ElementContext& c, const Resolution& res) {
    r.opacity = c.alpha;
    r.text = res.text;
    r.theme_background = res.flags.theme_background;
    r.bold_labels = res.flags.bold_labels;
    r.icon_labels = res.flags.icon_labels;
}

}  // namespace

// ---- readouts -----------------------------------------------------------------------------------

std::optional<MetricReadout> metric_readout(const ElementContext& c) {
    const Resolution res{c};
    const auto text = renders::resolve_metric_text(res.in, res.target);
    if (!text) return std::nullopt;
    MetricReadout r;
    r.kind = c.element.overlay_type;
    r.label = text->label;
    r.value = text->value;
    r.unit = text->unit;
    r.colour = text->colour;
    r.fraction = text->fraction;
    r.pair = text->pair;
    set_common(r, c, res);
    r.style = res.target.style;
    r.controls = drawing::speedometer::voxel_luxe::VoxelLuxeControls::from_element(c.element);
    return r;
}

SpeedometerReadout speed_gauge_readout(const ElementContext& c) {
    const Resolution res{c};
    const auto g = renders::resolve_speed_gauge(res.in, c.element);
    SpeedometerReadout r;
    r.value = g.value;
    r.unit = g.unit;
    r.fraction = g.fraction;
    r.secondary = g.secondary;
    set_common(r, c, res);
    r.style = effective_speedometer_style(c.inputs, c.element, c.style);
    return r;
}

namespace {

AverageMetricReadout average_readout(const ElementContext& c, bool section) {
    const Resolution res{c};
    const auto a =
        section ? renders::resolve_section_avg_speed(res.in, c.element) : renders::resolve_average_speed(res.in, c.element);
    const auto& L = c.inputs.styles;
    AverageMetricReadout r;
    r.kind = c.element.overlay_type;
    r.label = section ? "SEC AVG" : "AVG";
    r.name = std::string(layout::display_name(c.element.overlay_type));
    r.has_value = a.has_value;
    r.value = a.value;
    r.unit = a.unit;
    r.fraction = a.fraction;
    r.delta = a.delta;
    set_common(r, c, res);
    r.style = effective_speedometer_style(c.inputs, c.element, c.style);
    r.show_decimal = c.style.show_decimal.value_or(L.speed_show_decimal);
    r.show_bar = !section && c.style.avg_speed_show_bar.value_or(L.avg_speed_show_bar);
    r.show_delta = !section && c.style.avg_speed_show_delta.value_or(L.avg_speed_show_delta);
    r.controls = drawing::speedometer::voxel_luxe::VoxelLuxeControls::from_element(c.element);
    return r;
}

}  // namespace

AverageMetricReadout section_avg_speed_readout(const ElementContext& c) { return average_readout(c, true); }
AverageMetricReadout average_speed_readout(const ElementContext& c) { return average_readout(c, false); }

ClockReadout clock_readout(const ElementContext& c) {
    const Resolution res{c};
    const auto& sample = c.frame.sample;
    const telemetry::TelemetryPoint* athlete = sample ? &*sample : nullptr;
    if (const auto& id = c.element.style.telemetry_track_id) {
        const auto it = c.state.frame_samples.find(*id);
        athlete = it == c.state.frame_samples.end() ? nullptr : &it->second;
    }
    ClockReadout r;
    if (athlete && !c.inputs.ride_clock_unknown) r.time = athlete->timestamp;
    set_common(r, c, res);
    r.style = res.target.style;
    r.use_24h = c.style.use_24h_clock.value_or(c.inputs.styles.use_24h_clock);
    r.controls = drawing::speedometer::voxel_luxe::VoxelLuxeControls::from_element(c.element);
    return r;
}

renders::GraphInputs graph_inputs(const ElementContext& c) {
    renders::GraphInputs g;
    g.readout = readout_inputs(c);
    g.ride_progress = c.frame.ride_progress;
    if (const auto& r = c.inputs.export_range) g.export_range = {true, r->first, r->second};
    const auto& s = c.inputs.series;
    g.elevation = s.elevation.get();
    g.power = s.power.get();
    g.heart_rate = s.heart_rate.get();
    g.speed = s.speed.get();
    g.route = s.route.get();
    g.track_outline = s.track_outline.get();
    const auto& L = c.inputs.styles;
    auto colour = [](const std::optional<std::string>& t) { return t ? minimal_text::parse_hex_color(*t) : std::nullopt; };
    g.route_colours = {colour(L.minimap_dot_color), colour(L.minimap_base_color), colour(L.minimap_progress_color)};
    // The export turns the card to the measured heading: each frame stands on its own.
    g.heading = c.frame.heading;
    g.display_heading = c.frame.heading.value_or(0.0);
    // Each exported frame puts its tile maps where the rider is: a glide from the frame before
    // would leave the map behind the marker by what the rider covers in a few frames.
    g.tile_map_glides = false;
    g.tile_map = [&c](const overlay::TileKey& key,
                      std::optional<std::pair<double, double>> place) -> const overlay::ComposedTileMap* {
        const auto& all = c.inputs.tile_composites;
        if (const auto it = all.find(key); it != all.end() && !it->second.empty()) {
            if (!place) return &it->second.front();
            // the map of the zoom the preview shows this speed at, where one reaches the rider
            const auto zoom =
                drawing::tilemap::follow_zoom(c.frame.sample ? c.frame.sample->speed_mps : std::nullopt, key.zoom_offset);
            return drawing::tilemap::map_for_rider(it->second, zoom, place->first, place->second);
        }
        return c.state.tile_state ? &*c.state.tile_state : nullptr;
    };
    // The other riders on the mini map: the tracks the export handed over, in their order.
    if (const auto& t = c.state.tracks) {
        g.compared_riders = t->tracks.size();
        for (const auto& [row, r] : overlay::listed_rider_routes(t->tracks, t->lookup))
            g.compared_routes.push_back({row->track_id, row->colour, r->route.get(), r->total_distance_m});
    }
    return g;
}

bool needs_rider_samples(const DrawingInputs& inputs, std::span<const OverlayElement> elements) {
    const auto shown = [](const OverlayElement& e) { return e.visible && e.opacity > 0.0f; };
    // An element that follows one rider's track reads that track's sample, riders compared or not.
    if (std::any_of(elements.begin(), elements.end(),
                    [&](const OverlayElement& e) { return shown(e) && e.style.telemetry_track_id.has_value(); }))
        return true;
    if (inputs.athletes.size() < 2) return false;
    return std::any_of(elements.begin(), elements.end(), [&](const OverlayElement& e) {
        return shown(e) && (layout::is_comparison(e.overlay_type) || e.overlay_type == OverlayType::MiniMap);
    });
}

namespace {

// An element's drawn ink on this frame, as the file draws it, found on a probe. Each caller keeps the
// answers per drawing thread while the element keeps its place, for the frame's size, moment, units
// (its figures change its width) and looks (another look's readout is another width: kept across
// a change of look, one export's neighbours stood where the last one's had drawn), and whether it
// was drawn while an element stepped along its column (it then stands unstepped: kept for the
// element's own draw, a neighbour risen clear of a centred instrument was seen where it was laid out).
struct KeptInk {
    std::string id;
    drawing::RectF rect;
    drawing::SizeF size;
    double time = 0.0;
    bool imperial = false;
    bool column_stepping = false;
    style::OverlayStyles styles;
    std::optional<drawing::RectF> ink;
};

// Another element of `c`'s frame drawn at `rect`, in its own style and text context.
ElementContext neighbour_context(const ElementContext& c, const layout::OverlayElement& other, const drawing::RectF& rect) {
    const auto& style = instance_style(other);
    const auto base = element_text_context(c.inputs, c.inputs.default_text_context, other.overlay_type);
    const auto text = resolve_element_text_context(c.inputs, base, other, style);
    return {c.inputs, c.state, c.frame, other, style, rect, 1.0f, text, base, nullptr, c.animations};
}

std::optional<drawing::RectF> kept_ink(std::vector<KeptInk>& kept, const ElementContext& c, const layout::OverlayElement& other,
                                       const drawing::RectF& rect, drawing::SizeF size) {
    const double time = c.frame.ride_clock();
    const std::string id = other.id.to_string();
    const bool stepping = renders::column_stepping_now();
    const auto known = std::find_if(kept.begin(), kept.end(), [&](const KeptInk& k) {
        return k.id == id && k.rect == rect && k.size.w == size.w && k.size.h == size.h && k.time == time &&
               k.imperial == c.inputs.imperial && k.column_stepping == stepping && k.styles == c.inputs.styles;
    });
    if (known != kept.end()) return known->ink;
    const ElementContext around = neighbour_context(c, other, rect);
    drawing::InkExtent ink(size);
    drawing::draw_ink_as_legible(ink, [&](drawing::DrawTarget& probe) { draw_element(probe, around); });
    if (kept.size() >= 64) kept.clear();
    kept.push_back({id, rect, size, time, c.inputs.imperial, stepping, c.inputs.styles, ink.box()});
    return ink.box();
}

// Where the element is laid out on this frame, a GPU instrument of a small file's row grown in it.
drawing::RectF rect_in_room(const ElementContext& c, const layout::OverlayElement& e, drawing::SizeF size) {
    return export_element_rect(c.inputs, c.frame, export_instrument_in_room(c.inputs, c.frame, e, size.w, size.h), size.w,
                               size.h);
}

// What steps along its row or column round a GPU-drawn element laid out at `rect` sees on this
// frame: add_gpu_instrument_boxes's boxes.
void add_gpu_drawn(std::vector<drawing::RectF>& out, const ElementContext& c, const layout::OverlayElement& e,
                   const drawing::RectF& rect, drawing::SizeF size) {
    renders::add_gpu_instrument_boxes(out, rect, gpu_layer_kind(c.inputs, e),
                                      effective_speedometer_style(c.inputs, e, instance_style(e)), size.w, size.h);
}

// What a neighbour laid out at `rect` leaves for a stepping element to keep clear of on this frame:
// a GPU-drawn one (whose place waits on nothing) its instrument's boxes where it draws, grown in a
// small upright file's bottom row; any other its ink as row_neighbour_box has it (raised texts and all).
void add_neighbour_boxes(std::vector<drawing::RectF>& out, std::vector<KeptInk>& kept, const ElementContext& c,
                         const drawing::DrawTarget& target, const layout::OverlayElement& other, const drawing::RectF& rect,
                         bool still) {
    const auto size = target.size();
    if (still)
        add_gpu_drawn(out, c, other, rect_in_room(c, other, size), size);
    else
        out.push_back(renders::row_neighbour_box(target, rect, kept_ink(kept, c, other, rect, size)));
}

// A neighbour as a column step weighs it.
renders::ColumnPlaced column_placed(std::vector<KeptInk>& kept, const ElementContext& c, const drawing::DrawTarget& target,
                                    const layout::OverlayElement& other, const drawing::RectF& rect) {
    renders::ColumnPlaced p{&other, rect, {}, renders::seen_by_its_rect(gpu_layer_kind(c.inputs, other)), {}};
    add_neighbour_boxes(p.boxes, kept, c, target, other, rect, p.still);
    if (!p.still && renders::weighed_where_drawn(other)) p.inked = kept_ink(kept, c, other, rect, target.size());
    return p;
}

// Where what the element steps clear of along its column draws on this frame, each seen as in
// drawn_in_row, a GPU-drawn one (whose place waits on nothing) by its rect (as add_gpu_drawn has it).
std::vector<drawing::RectF> drawn_nearer_edge(const ElementContext& c, const drawing::DrawTarget& target) {
    thread_local std::vector<KeptInk> kept;
    const auto size = target.size();
    std::vector<drawing::RectF> out;
    for (const auto& other : c.frame.elements) {
        const auto rect = export_element_rect(c.inputs, c.frame, other, size.w, size.h);
        const bool still = renders::seen_by_its_rect(gpu_layer_kind(c.inputs, other));
        if (renders::column_keeps_clear_of(other, rect, c.element, c.rect, still))
            add_neighbour_boxes(out, kept, c, target, other, rect, still);
    }
    return out;
}

// Where the elements `keeps` picks draw on this frame, each seen as row_neighbour_box has it (raised
// texts and all), a GPU-drawn one by its rect as add_gpu_drawn has it. `kept` is the caller's own cache
// of inks.
using KeepsClear = bool (*)(const layout::OverlayElement&, const drawing::RectF&, const layout::OverlayElement&,
                            const drawing::RectF&);
std::vector<drawing::RectF> drawn_where(std::vector<KeptInk>& kept, KeepsClear keeps, const ElementContext& c,
                                        const drawing::DrawTarget& target) {
    const auto size = target.size();
    std::vector<drawing::RectF> out;
    for (const auto& other : c.frame.elements) {
        const auto rect = export_element_rect(c.inputs, c.frame, other, size.w, size.h);
        if (keeps(other, rect, c.element, c.rect))
            add_neighbour_boxes(out, kept, c, target, other, rect, renders::seen_by_its_rect(gpu_layer_kind(c.inputs, other)));
    }
    return out;
}

// Where the readouts of the element's column below it draw on this frame, as stacked_nearer has
// them; none where it stays as laid out. The element is seen as its neighbours see it, so each
// member of the column weighs the same boxes and reaches the same answer.
std::optional<renders::ColumnStack> drawn_column_stack(const ElementContext& c, const drawing::DrawTarget& target) {
    thread_local std::vector<KeptInk> kept;
    const auto size = target.size();
    const auto laid = [&](const layout::OverlayElement& x) { return export_element_rect(c.inputs, c.frame, x, size.w, size.h); };
    if (std::none_of(c.frame.elements.begin(), c.frame.elements.end(),
                     [&](const layout::OverlayElement& o) {
                         // The kinds and anchors first: most elements have no rect to work out.
                         return renders::shares_column(o, c.element) && renders::stacks_in_column(o, laid(o), c.element, c.rect);
                     }))
        return std::nullopt;
    const auto own = laid(c.element);
    const auto ink = kept_ink(kept, c, c.element, own, size);
    if (!ink) return std::nullopt;
    const auto placed = [&](const layout::OverlayElement& other) { return column_placed(kept, c, target, other, laid(other)); };
    const auto shown = [&](const layout::OverlayElement& x) {
        return x.id != c.element.id && x.visible && x.visibility_mode != layout::VisibilityMode::Hidden;
    };
    std::vector<renders::ColumnPlaced> column;
    for (const auto& other : c.frame.elements)
        if (shown(other) && renders::shares_column(other, c.element)) column.push_back(placed(other));
    return renders::stacked_nearer(target, c.element, renders::row_neighbour_box(target, own, ink), column, [&] {
        std::vector<renders::ColumnPlaced> rest;
        for (const auto& other : c.frame.elements)
            if (shown(other)) rest.push_back(placed(other));
        return rest;
    });
}

// `rect` where the element's column has it stand on this frame: stepped clear of the readouts
// below it, or placed in rows side by side, as the preview has it.
drawing::RectF stacked_in_column(const ElementContext& c, const drawing::DrawTarget& target, const drawing::RectF& rect,
                                 const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw) {
    const auto stack = drawn_column_stack(c, target);
    if (!stack) return rect;
    if (!stack->at) return renders::column_step(target, c.element, rect, stack->nearer, draw);
    thread_local std::vector<KeptInk> kept;
    const auto size = target.size();
    const auto own = export_element_rect(c.inputs, c.frame, c.element, size.w, size.h);
    const auto ink = kept_ink(kept, c, c.element, own, size);
    if (!ink) return rect;
    return renders::column_place(target, c.element, rect, renders::row_neighbour_box(target, own, ink), *stack->at, draw);
}

// Where the file has a training card in the middle of a side rise clear of a tall readout on the
// bottom edge under it, as the preview has it: `rect` moved there, or as it is.
drawing::RectF drawn_lifted(const ElementContext& c, const drawing::DrawTarget& target, const drawing::RectF& rect,
                            const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw) {
    if (!renders::lifts_in_middle(c.element)) return rect;
    // What the neighbours and the probes draw here says nothing of how legible the card is laid out.
    const drawing::LegibilityProbe unseen;
    thread_local std::vector<KeptInk> kept;
    const auto size = target.size();
    const auto laid = [&](const layout::OverlayElement& x) { return export_element_rect(c.inputs, c.frame, x, size.w, size.h); };
    const auto own = laid(c.element);
    const auto ink = kept_ink(kept, c, c.element, own, size);
    if (!ink) return rect;
    std::vector<renders::ColumnPlaced> others;
    for (const auto& other : c.frame.elements) {
        if (other.id == c.element.id || !other.visible || other.visibility_mode == layout::VisibilityMode::Hidden) continue;
        others.push_back(column_placed(kept, c, target, other, laid(other)));
    }
    const auto seen = renders::row_neighbour_box(target, own, ink);
    const auto at = renders::lifted_clear(target, c.element, seen, others);
    return at ? renders::column_place(target, c.element, rect, seen, *at, draw) : rect;
}

// Where the readouts standing farther from the element's edge along its column draw on this frame.
std::vector<drawing::RectF> drawn_farther_from_edge(const ElementContext& c, const drawing::DrawTarget& target) {
    thread_local std::vector<KeptInk> kept;
    return drawn_where(kept, renders::column_keeps_clear_above, c, target);
}

// `rect` stepped towards the element's edge clear of the GPU instruments that the same side's
// column of the other edge stacks up towards it (renders::stand_clear_of_risen), still clear of
// the readouts of its own column nearer the edge, as the preview steps it.
drawing::RectF clear_of_risen(const ElementContext& c, const drawing::DrawTarget& target, const drawing::RectF& rect,
                              const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw) {
    if (renders::column_stepping_now()) return rect;
    const auto size = target.size();
    std::vector<drawing::RectF> risen;
    for (const auto& other : c.frame.elements) {
        if (!renders::seen_by_its_rect(gpu_layer_kind(c.inputs, other))) continue;
        const auto at = rect_in_room(c, other, size);
        if (renders::stands_clear_of_risen(other, at, c.element, c.rect)) add_gpu_drawn(risen, c, other, at, size);
    }
    if (risen.empty()) return rect;
    const renders::ColumnStepping scope;
    // What the neighbours and the probes draw here says nothing of how legible the element is laid out.
    const drawing::LegibilityProbe unseen;
    thread_local std::vector<KeptInk> kept;
    const auto nearer = drawn_where(kept, renders::stacks_in_column, c, target);
    return renders::stand_clear_of_risen(target, c.element, rect, nearer, draw, risen);
}

// Where the animation `e` laid out at `rect` stands on this frame: its players draw it in its box,
// stepped along its column as the preview steps it.
drawing::RectF animation_place(const ElementContext& c, const layout::OverlayElement& e, const drawing::RectF& rect,
                               const drawing::DrawTarget& target) {
    if (e.overlay_type != OverlayType::Lottie || !renders::steps_in_column(e) || !renders::rows_keep_apart() ||
        renders::column_stepping_now())
        return rect;
    const ElementContext at{c.inputs, c.state, c.frame,     e,       instance_style(e), rect,
                            1.0f,     c.text,  c.kind_text, nullptr, c.animations};
    const renders::ColumnStepping scope;
    return renders::column_step(target, e, rect, drawn_nearer_edge(at, target), renders::animation_box);
}

// Where the other elements shown draw, each the box of its ink as it draws on this frame (a widget
// whose texts are raised grows past its box): what a progress or result card grown on a small file
// keeps clear of. With `still`, the elements that give way to a progress card or a banner, drawn
// standing still.
std::vector<drawing::RectF> drawn_around(const ElementContext& c, const drawing::DrawTarget& target, bool still = false) {
    thread_local std::vector<KeptInk> kept;
    const auto size = target.size();
    std::vector<drawing::RectF> out;
    for (const auto& laid : c.frame.elements) {
        if (still ? !renders::gives_way_to(laid, c.element) : !renders::card_keeps_clear_of(laid, c.element)) continue;
        const auto other = still ? renders::standing_still(laid) : laid;
        std::optional<renders::StandingStill> scope;
        if (still) scope.emplace();
        const auto rect = animation_place(c, other, rect_in_room(c, other, size), target);
        const bool by_rect = renders::seen_by_its_rect(gpu_layer_kind(c.inputs, other));
        const auto drawn = by_rect ? renders::gpu_instrument_card_box(
                                         rect, gpu_layer_kind(c.inputs, other),
                                         effective_speedometer_style(c.inputs, other, instance_style(other)), size.w, size.h)
                                   : renders::ink_or_rect(rect, kept_ink(kept, c, other, rect, size));
        // On a small file the panel steps clear of what it keeps clear of, none of which waits on this card.
        std::vector<drawing::RectF> panel_around;
        if (!still && renders::draws_segment_panel(other) && renders::on_small_file()) {
            const ElementContext panel{c.inputs, c.state, c.frame,     other,   instance_style(other), rect,
                                       1.0f,     c.text,  c.kind_text, nullptr, c.animations};
            panel_around = drawn_around(panel, target);
        }
        const bool gpu_readout = gpu_layer_kind(c.inputs, other) == overlay::render_plan::kVoxelLuxeElevationGraph;
        out.push_back(renders::neighbour_box(other, rect, drawn, size.w, size.h, std::nullopt, panel_around, gpu_readout));
    }
    return out;
}

// Where the elements its row keeps clear of draw on this frame.
std::vector<drawing::RectF> drawn_in_row(const ElementContext& c, const drawing::DrawTarget& target) {
    thread_local std::vector<KeptInk> kept;
    return drawn_where(kept, renders::keeps_row_clear_of, c, target);
}

// The least gap the element keeps along its row from the readings it keeps clear of: the widest
// that it or any of them asks between two readings (renders::row_reading_gap).
float row_reading_gap(const ElementContext& c, const drawing::DrawTarget& target) {
    const auto size = target.size();
    const auto asked = [](const ElementContext& x) {
        const Resolution res{x};
        return renders::row_reading_gap(res.in, res.target);
    };
    float gap = asked(c);
    for (const auto& other : c.frame.elements) {
        const auto rect = export_element_rect(c.inputs, c.frame, other, size.w, size.h);
        if (renders::keeps_row_clear_of(other, rect, c.element, c.rect))
            gap = std::fmax(gap, asked(neighbour_context(c, other, rect)));
    }
    return gap;
}

// What the element's row steps back from on this frame, as renders::RowBehind has it: a GPU-drawn
// instrument as add_gpu_drawn has it, a readout by the box of its ink.
renders::RowBehind drawn_behind_in_row(const ElementContext& c, const drawing::DrawTarget& target) {
    renders::RowBehind out;
    if (!renders::rows_step_back(target)) return out;
    const auto size = target.size();
    const auto still = [&](const layout::OverlayElement& x) { return renders::seen_by_its_rect(gpu_layer_kind(c.inputs, x)); };
    for (const auto& other : c.frame.elements) {
        const auto rect = export_element_rect(c.inputs, c.frame, other, size.w, size.h);
        if (still(other) && renders::steps_back_from(other, rect, c.element, c.rect))
            add_gpu_drawn(out.centred, c, other, rect_in_room(c, other, size), size);
    }
    if (out.centred.empty()) return out;
    thread_local std::vector<KeptInk> kept, beside;
    for (const auto& other : c.frame.elements) {
        const auto rect = export_element_rect(c.inputs, c.frame, other, size.w, size.h);
        if (!renders::keeps_row_clear_of(other, rect, c.element, c.rect)) continue;
        if (still(other)) {
            std::vector<drawing::RectF> seen;
            add_gpu_drawn(seen, c, other, rect_in_room(c, other, size), size);
            for (const auto& b : seen)
                out.nearer.push_back(renders::dial_drawn(b, gpu_layer_kind(c.inputs, other),
                                                         effective_speedometer_style(c.inputs, other, instance_style(other))));
        } else
            out.nearer.push_back(renders::row_neighbour_box(target, rect, kept_ink(beside, c, other, rect, size)));
    }
    const renders::RowStanding scope;
    for (const auto& other : c.frame.elements) {
        if (still(other)) continue;
        const auto rect = export_element_rect(c.inputs, c.frame, other, size.w, size.h);
        if (!renders::stands_back_beyond(other, rect, c.element, c.rect)) continue;
        if (const auto ink = kept_ink(kept, c, renders::row_standing(other), rect, size)) out.farther.push_back(*ink);
    }
    return out;
}

// The progress cards the file draws below a banner, as they stand unmoved, with the elements that
// give way to each.
std::vector<drawing::CardBelow> cards_below(const ElementContext& c, const drawing::DrawTarget& target) {
    thread_local std::vector<KeptInk> kept;
    const auto size = target.size();
    std::vector<drawing::CardBelow> below;
    for (const auto& laid : c.frame.elements) {
        if (!renders::stands_below_banner(laid)) continue;
        const auto rect = export_element_rect(c.inputs, c.frame, laid, size.w, size.h);
        std::optional<drawing::RectF> ink;
        {
            const renders::StandingStill scope;
            ink = kept_ink(kept, c, renders::standing_still(laid), rect, size);
        }
        if (!ink) continue;
        const ElementContext card{c.inputs, c.state, c.frame,     laid,    instance_style(laid), rect,
                                  1.0f,     c.text,  c.kind_text, nullptr, c.animations};
        below.push_back({rect, *ink, drawn_around(card, target, true)});
    }
    return below;
}

// The readout `c` draws at `at` as its routine draws it, stepping nowhere.
void draw_readout_at(drawing::DrawTarget& to, const ElementContext& c, const drawing::RectF& at, float alpha) {
    using enum OverlayType;
    const auto& e = c.element;
    const Resolution res{c};
    const auto m = metric_style_for(c.inputs, e, c.style);
    const bool gpu_metric = m == MetricStyle::VoxelLuxe || m == MetricStyle::RetroPixel;
    const renders::ReadoutTarget t{to, at, alpha, e, c.kind_text, res.target.style};
    if (renders::render_training_readout(res.in, t)) return;
    if (e.overlay_type == HeartRate && gpu_metric) return;
    if (e.overlay_type == Power && (layout::has_angular_side_gauge_override(e) || gpu_metric)) return;
    if (auto r = metric_readout(c); r && c.inputs.routines && c.inputs.routines->draw_metric)
        c.inputs.routines->draw_metric(to, at, *r);
}

// Whether another readout of `c`'s row, drawn where it is laid out, sets an editorial unit under
// its figures on its own.
bool row_sets_units_under(const ElementContext& c, const drawing::DrawTarget& target) {
    const auto size = target.size();
    const drawing::EditorialUnitsNoted noted;
    for (const auto& other : c.frame.elements) {
        if (other.overlay_type == OverlayType::SpeedGauge) continue;
        const auto rect = export_element_rect(c.inputs, c.frame, other, size.w, size.h);
        if (!renders::shares_row(other, rect, c.element, c.rect)) continue;
        const ElementContext around = neighbour_context(c, other, rect);
        drawing::InkExtent ink(size);
        drawing::draw_ink_as_legible(ink, [&](drawing::DrawTarget& probe) { draw_readout_at(probe, around, rect, 1.0f); });
        if (noted.under()) return true;
    }
    return false;
}

}  // namespace

std::vector<drawing::RectF> progress_neighbours(const ElementContext& c, const drawing::DrawTarget& target) {
    return drawn_around(c, target);
}

void draw_element(drawing::DrawTarget& target, const ElementContext& c) {
    using enum OverlayType;
    const auto* routines = c.inputs.routines.get();
    if (!routines) return;
    const auto& e = c.element;
    {
        auto graphs = graph_inputs(c);
        if (e.overlay_type == GradeProfile && !renders::under_measuring_now()) {
            const renders::UnderMeasuring scope;
            // What the readouts above need to stay legible is theirs, not the profile's.
            const drawing::LegibilityProbe theirs;
            thread_local std::vector<KeptInk> kept;
            graphs.under = drawn_where(kept, renders::keeps_under, c, target);
        }
        drawing::RectF rect = c.rect;
        if (renders::graph_keeps_row_apart(e)) {
            const auto row = drawn_in_row(c, target);
            if (!row.empty())
                rect = renders::row_step(target, e, rect, row, [&](drawing::DrawTarget& probe, const drawing::RectF& at) {
                    renders::render_graph(probe, graphs, e, at, 1.0f, c.kind_text);
                });
        }
        if (renders::render_graph(target, graphs, e, rect, c.alpha, c.kind_text)) return;
    }
    if (layout::is_comparison(e.overlay_type)) {
        // The export compares riders only with two or more of them, the climb profile included.
        const auto& in = c.inputs;
        if (in.athletes.size() < 2) return;
        const renders::AthleteInputs athletes{in.athletes, &c.state.frame_samples, in.rider_weight_kg, in.climb_profile_points,
                                              in.imperial};
        if (renders::render_athlete_element(target, athletes, e, c.rect, c.alpha)) return;
    }
    {
        const auto& in = c.inputs;
        std::optional<telemetry::LapState> lap;
        if (in.profiles.laps && (e.overlay_type == LapTimer || e.overlay_type == LapTimes || e.overlay_type == SectorTimes))
            lap = in.profiles.laps->state_at(c.frame.ride_clock());
        renders::MotorsportInputs m;
        m.styles = &in.styles;
        m.sample = c.frame.sample ? &*c.frame.sample : nullptr;
        m.lap_state = lap ? &*lap : nullptr;
        m.splits = in.profiles.splits.get();
        m.telemetry_time = c.frame.ride_clock();
        m.imperial = in.imperial;
        m.max_abs_lean_angle = in.max_abs_lean_angle;
        if (renders::render_motorsport_element(target, m, e, c.rect, c.alpha, c.kind_text)) return;
    }
    if (c.frame.segment_state && c.frame.segment_state->state) {
        std::optional<double> distance;
        if (c.frame.sample) distance = c.frame.sample->distance_m;
        // Standing still, a card draws where it is laid out.
        std::vector<drawing::RectF> others, giving_way;
        std::vector<drawing::CardBelow> below;
        const layout::OverlayElement* card = &e;
        std::optional<layout::OverlayElement> stand_in;
        drawing::RectF rect = c.rect;
        if (renders::keeps_clear(e, *c.frame.segment_state->state) && renders::on_small_file() &&
            !renders::standing_still_now()) {
            others = drawn_around(c, target);
            // The panel is the GPU look's; with no place for it in this frame the 2-D card stands in.
            if (renders::draws_segment_panel(e)) {
                const auto size = target.size();
                if (voxel_luxe::segment_panel_place(c.rect, size.w, size.h, std::nullopt, others,
                                                    style::raised_on_small_square_file(c.inputs.styles)))
                    return;
                card = &stand_in.emplace(renders::panel_stand_in(e));
                rect = export_element_rect(c.inputs, c.frame, *card, size.w, size.h);
            }
            giving_way = drawn_around(c, target, true);
            if (e.overlay_type == SegmentBanner) below = cards_below(c, target);
        }
        // The tracker's entries are on the ride's own clock, where the segments were ridden.
        const renders::SegmentElementInputs in{*c.frame.segment_state->state,
                                               c.frame.ride_clock(),
                                               distance,
                                               !c.inputs.imperial,
                                               {c.text.accent_color, c.kind_text.gradient_accent_color, c.text.font},
                                               c.celebration,
                                               others,
                                               giving_way,
                                               below};
        if (renders::render_segment_element(target, *card, rect, c.alpha, in)) return;
    }
    const bool angular = layout::has_angular_side_gauge_override(e);
    switch (e.overlay_type) {
        case Lottie: {
            // As the preview draws it, where drawn_around sees it: the animation's frame at this
            // instant, else the placeholder.
            const auto at = animation_place(c, e, c.rect, target);
            if (const auto image = c.animations
                                       ? overlay::element_animation_frame(*c.animations, e, c.frame.timeline_time, target, at)
                                       : std::nullopt)
                overlay::draw_element_animation(target, *image, at, c.alpha);
            else
                drawing::draw_lottie_placeholder(target, at, c.alpha, c.kind_text);
            return;
        }
        case SpeedGauge:
            if (!angular && routines->draw_speedometer) routines->draw_speedometer(target, c.rect, speed_gauge_readout(c));
            return;
        case SectionAvgSpeed:
            if (routines->draw_average_metric) routines->draw_average_metric(target, c.rect, section_avg_speed_readout(c));
            return;
        case AverageSpeed:
            if (routines->draw_average_metric) routines->draw_average_metric(target, c.rect, average_speed_readout(c));
            return;
        case Clock: {
            if (!routines->draw_clock) return;
            const auto draw = [&](drawing::DrawTarget& to, const drawing::RectF& at) {
                routines->draw_clock(to, at, clock_readout(c));
            };
            drawing::RectF rect = c.rect;
            if (!renders::column_stepping_now()) {
                const renders::ColumnStepping scope;
                // What the neighbours and the probes draw here says nothing of how legible the clock is laid out.
                const drawing::LegibilityProbe unseen;
                rect = stacked_in_column(c, target, rect, draw);
            }
            rect = clear_of_risen(c, target, rect, draw);
            draw(target, rect);
            return;
        }
        case GForce:
            // The preview's meter, from the frame's sample, so both targets draw it alike.
            drawing::draw_g_force(target, c.rect, renders::g_force_reading(c.frame.sample ? &*c.frame.sample : nullptr),
                                  renders::g_force_max_g(e), c.alpha, c.style.g_force_style.value_or(style::GForceStyle::Modern),
                                  c.kind_text);
            return;
        case AttitudeIndicator:
        case GimbalTilt: {
            const auto* sample = c.frame.sample ? &*c.frame.sample : nullptr;
            const auto it = c.inputs.styles.theme_bg_visible.find(e.overlay_type);
            const bool background = it == c.inputs.styles.theme_bg_visible.end() || it->second;
            using telemetry::DroneTelemetry;
            if (e.overlay_type == AttitudeIndicator) {
                renders::draw_attitude_instrument(target, c.rect, c.alpha, c.kind_text, background,
                                                  renders::drone_angle(sample, &DroneTelemetry::aircraft_pitch),
                                                  renders::drone_angle(sample, &DroneTelemetry::aircraft_roll));
            } else {
                renders::draw_gimbal_instrument(target, c.rect, c.alpha, c.kind_text, background,
                                                renders::drone_angle(sample, &DroneTelemetry::gimbal_pitch),
                                                renders::drone_angle(sample, &DroneTelemetry::gimbal_yaw), -140.0f);
            }
            return;
        }
        default: break;
    }
    // The training kinds with routines of their own draw through the preview's renders.
    const Resolution res{c};
    // GPU looks that reach a canvas run draw nothing here.
    const auto m = metric_style_for(c.inputs, e, c.style);
    const bool gpu_metric = m == MetricStyle::VoxelLuxe || m == MetricStyle::RetroPixel;
    const auto draw_readout = [&](drawing::DrawTarget& to, const drawing::RectF& at, float alpha) {
        const renders::ReadoutTarget t{to, at, alpha, e, c.kind_text, res.target.style};
        if (renders::render_training_readout(res.in, t)) return;
        if (e.overlay_type == HeartRate && gpu_metric) return;
        if (e.overlay_type == Power && (angular || gpu_metric)) return;
        if (auto r = metric_readout(c); r && routines->draw_metric) routines->draw_metric(to, at, *r);
    };
    // A row's editorial readouts set their units alike, as the preview's: asked once, however often
    // the readout is drawn to find its place.
    std::optional<bool> row_under;
    const drawing::EditorialRow row_units([&] {
        if (!row_under) row_under = row_sets_units_under(c, target);
        return *row_under;
    });
    drawing::RectF rect = c.rect;
    if (renders::gives_way_to_cards(e) && !renders::standing_still_now() && renders::on_small_file())
        rect = renders::given_way(target, e, c.rect, drawn_around(c, target),
                                  [&](drawing::DrawTarget& probe, const drawing::RectF& at) {
                                      renders::render_training_readout(
                                          res.in, renders::ReadoutTarget{probe, at, 1.0f, e, c.kind_text, res.target.style});
                                  });
    if (!renders::column_stepping_now()) {
        const renders::ColumnStepping scope;
        const drawing::LegibilityProbe unseen;
        const auto draw = [&](drawing::DrawTarget& probe, const drawing::RectF& at) { draw_readout(probe, at, 1.0f); };
        rect = stacked_in_column(c, target, rect, draw);
        rect = drawn_lifted(c, target, rect, draw);
    }
    rect = clear_of_risen(c, target, rect,
                          [&](drawing::DrawTarget& probe, const drawing::RectF& at) { draw_readout(probe, at, 1.0f); });
    if (renders::steps_in_column(e) && renders::rows_keep_apart() && !renders::column_stepping_now()) {
        const renders::ColumnStepping scope;
        rect = renders::column_step(
            target, e, rect, drawn_nearer_edge(c, target),
            [&](drawing::DrawTarget& probe, const drawing::RectF& at) { draw_readout(probe, at, 1.0f); },
            drawn_farther_from_edge(c, target));
    }
    if (renders::rows_keep_apart() && !renders::row_standing_now()) {
        const auto row = drawn_in_row(c, target);
        const auto behind = drawn_behind_in_row(c, target);
        if (!row.empty() || !behind.centred.empty())
            rect = renders::row_step(
                target, e, rect, row,
                [&](drawing::DrawTarget& probe, const drawing::RectF& at) { draw_readout(probe, at, 1.0f); }, behind,
                row_reading_gap(c, target));
    }
    // Stepped along its row, a distance came onto the power zone card from the other corner: it
    // steps down its column clear of the card, as the preview steps it.
    if (renders::steps_in_column(e) && renders::rows_keep_apart() && !renders::column_stepping_now()) {
        const renders::ColumnStepping scope;
        thread_local std::vector<KeptInk> kept;
        if (const auto cards = drawn_where(kept, renders::steps_clear_of_card, c, target); !cards.empty())
            rect = renders::column_step(
                target, e, rect, drawn_nearer_edge(c, target),
                [&](drawing::DrawTarget& probe, const drawing::RectF& at) { draw_readout(probe, at, 1.0f); }, cards);
    }
    draw_readout(target, rect, c.alpha);
}

}  // namespace corvanta::compositor::headless
