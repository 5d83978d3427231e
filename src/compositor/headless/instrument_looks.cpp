/*
 * Turns an overlay element and the current readout inputs into VoxelLuxeLook values, each joining
 * content, controls, an asset pack and an area. The Apex and anime builders switch on the overlay
 * type, fill one frame variant and pass it to a shared helper that switches readability and
 * reflection off. For an elevation graph both start from the same cut of the line, so they plot
 * the same points. The elevation, splits and segment panels assemble their looks directly. No
 * state is kept between calls, which is why a segment panel's id is derived afresh from the
 * element's id and the segment index.
 */
#include "compositor/headless/instrument_looks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "compositor/canvas/render_plan.h"
#include "compositor/graphs/anime_inputs.h"
#include "compositor/graphs/elevation_apex.h"
#include "compositor/headless/kelvo_bridge.h"
#include "compositor/renders/metric_readouts.h"
#include "compositor/voxel_luxe/segment_panel.h"
#include "core/numeric.h"

namespace corvanta::compositor::headless {

namespace {

namespace vl = voxel_luxe;
namespace apex = drawing::elevation::apex;
namespace hud = kelvo::holographic;
namespace ai = kelvo::apex_instruments;
using layout::OverlayElement;
using layout::OverlayType;
using telemetry::DisplayAveragingWindow;

// The rider's maximum heart rate with its offset, limited to 100..230; none when not set.
std::optional<std::uint8_t> max_heart_rate(const renders::ReadoutInputs& in) { return in.effective_max_hr(); }

// The project's sport wins over the activity's own when both are set. Walking counts as running,
// so it gets steps and the wider cadence scale. With neither set the optional is empty, both
// comparisons are false and the sport is treated as not running.
bool running_sport(const renders::ReadoutInputs& in) {
    const auto sport = in.project_sport ? in.project_sport : in.sport;
    return sport == telemetry::SportType::Running || sport == telemetry::SportType::Walking;
}

// Turns a missing, NaN or infinite reading into an empty optional, so a frame shows no value
// instead of a false zero or an unusable number.
std::optional<float> finite_float(std::optional<double> v) {
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return static_cast<float>(*v);
}

// The elevation instrument's input over the graph's line, as the 2-D graph cuts it.
apex::ApexElevationFrame elevation_frame(const renders::GraphInputs& in, const OverlayElement& e, std::size_t label_count) {
    const auto& st = renders::styles_of(in.readout);
    std::optional<telemetry::ElevationSparkline> line;
    if (in.elevation) line = *in.elevation;
    const auto* sample = renders::athlete_sample(in.readout, e);
    // The element's sample can be absent, and a sample can lack an elevation; both end as an empty
    // optional here.
    const std::optional<double> elevation = sample ? sample->elevation_m : std::nullopt;
    float scale = e.style.elevation_scale.value_or(st.elevation_scale);
    // The finite test has to come first because std::clamp hands NaN back unchanged. A scale of
    // 5.0 becomes 2.0, 0.1 becomes 0.25, and NaN or infinity falls back to 1.0.
    scale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 2.0f) : 1.0f;
    // Presence travels as its own flag, and the 0.0 beside it is only a placeholder. A real
    // reading at sea level therefore stays distinct from no reading.
    return apex::instrument_input(line, in.ride_progress, elevation.has_value(), elevation.value_or(0.0), in.readout.imperial,
                                  scale, e.style.elevation_view_range.value_or(st.elevation_view_range),
                                  e.style.elevation_trim_to_clip.value_or(false),
                                  {in.export_range.valid, in.export_range.start, in.export_range.end}, label_count);
}

// The averaging of one channel for the element: its window, and the scope start when the window
// is clamped to the exported range.
struct Averaging {
    // The defaults describe an unaveraged value. `start` has a meaning only while `limited` is
    // true.
    DisplayAveragingWindow window = DisplayAveragingWindow::Instant;
    bool limited = false;
    double start = 0.0;
};
// Window and scope are resolved separately, the element's own setting first and the layout's
// otherwise, so an element can override one and inherit the other.
Averaging averaging(const renders::ReadoutInputs& in, std::optional<DisplayAveragingWindow> own_window,
                    DisplayAveragingWindow layout_window, std::optional<telemetry::DisplayAveragingScope> own_scope,
                    telemetry::DisplayAveragingScope layout_scope) {
    Averaging a;
    a.window = own_window.value_or(layout_window);
    const auto scope = own_scope.value_or(layout_scope);
    // All the conditions must hold before averaging is cut at the in point: a window other than
    // Instant, the export scope, and a finite in point time. With an in point of 120.5 the result
    // is limited with start 120.5; without one the same settings average unlimited and start stays
    // 0.0.
    a.limited = a.window != DisplayAveragingWindow::Instant && scope == telemetry::DisplayAveragingScope::ExportLength &&
                in.in_point_telemetry_time && std::isfinite(*in.in_point_telemetry_time);
    if (a.limited) a.start = *in.in_point_telemetry_time;
    return a;
}

// The span only borrows the samples held by the inputs, so it must not outlive them. No averaging
// data gives an empty optional, while data with no samples in it gives an empty span.
drawing::AveragingSamples samples_of(const renders::ReadoutInputs& in) {
    if (!in.averaging) return std::nullopt;
    return std::span<const telemetry::display_averaging::AveragingSample>(in.averaging->samples);
}

hud::ElevationProfileFrame anime_elevation(const apex::ApexElevationFrame& f) {
    hud::ElevationProfileFrame o;
    o.points.reserve(f.points.size());
    for (const auto& [x, y] : f.points) o.points.push_back({x, y});
    // Segment starts are carried over as gaps, narrowed to 32 bits, while the points stay one flat
    // list in their original order.
    for (const auto s : f.segment_starts) o.gaps.push_back(static_cast<std::uint32_t>(s));
    o.value_unit = f.elevation_unit;
    o.distance_labels = f.axis_labels;
    o.distance_unit = f.distance_unit;
    o.position = f.position;
    o.value = f.elevation;
    o.position_height = f.marker_height;
    return o;
}

// Works like the anime conversion but also carries `progress`, which the anime frame is not given.
ai::ApexElevationFrame apex_elevation(const apex::ApexElevationFrame& f) {
    ai::ApexElevationFrame o;
    o.points.reserve(f.points.size());
    for (const auto& [x, y] : f.points) o.points.push_back({x, y});
    for (const auto s : f.segment_starts) o.segment_starts.push_back(static_cast<std::uint32_t>(s));
    o.position = f.position;
    o.progress = f.progress;
    o.marker_height = f.marker_height;
    o.elevation = f.elevation;
    o.elevation_unit = f.elevation_unit;
    o.axis_labels = f.axis_labels;
    o.distance_unit = f.distance_unit;
    return o;
}

// The dedicated instrument looks keep the element's rectangle without readability or reflection.
VoxelLuxeLook instrument_look(vl::VoxelLuxeContent content, vl::VoxelLuxeControls controls, vl::VoxelLuxeAssetPack pack) {
    VoxelLuxeLook out;
    out.content = std::move(content);
    out.controls = std::move(controls);
    // These two assignments must follow the move of the controls, otherwise the element's own
    // settings would overwrite them.
    out.controls.readability = style::VoxelLuxeAmount::Off;
    out.controls.reflection = style::VoxelLuxeAmount::Off;
    out.pack = pack;
    out.area = LookArea::Element;
    return out;
}

// An elevation graph takes its controls from the same helper as its readout panel; the other types
// read them straight from the element.
vl::VoxelLuxeControls controls_of(const OverlayElement& e) {
    return e.overlay_type == OverlayType::ElevationGraph ? apex::elevation_instrument_controls(e)
                                                         : vl::VoxelLuxeControls::from_element(e);
}

}  // namespace

std::optional<style::MetricStyle> instrument_rect_style(std::uint8_t gpu_kind) {
    if (gpu_kind == overlay::render_plan::kApexInstrument) return style::MetricStyle::Apex;
    if (gpu_kind == overlay::render_plan::kAnimeInstrument) return style::MetricStyle::Anime;
    return std::nullopt;
}

std::optional<VoxelLuxeLook> apex_instrument_look(const renders::GraphInputs& in, const OverlayElement& e) {
    const auto& r = in.readout;
    ai::ApexInstrumentFrame frame;
    switch (e.overlay_type) {
        // The axis is labelled at its ends: the fifth label is the profile's far end.
        case OverlayType::ElevationGraph: frame = apex_elevation(elevation_frame(in, e, 5)); break;
        case OverlayType::Power: {
            // The scale tops at the power display's maximum, as every other power gauge's does: an FTP
            // full scale pins the needle at any effort above threshold.
            const auto top = e.style.power_gauge_max.value_or(renders::styles_of(r).max_power_display);
            // The lower bound of 1 keeps the full scale from being zero when the setting is 0. A
            // missing reading stays an empty optional and is not replaced by 0 W.
            frame = ai::ApexPowerFrame{
                {finite_float(renders::element_power_w(r, e)), static_cast<float>(std::max<std::uint16_t>(top, 1))}};
            break;
        }
        case OverlayType::HeartRate:
            // Without a known maximum heart rate the scale tops at 200, so the gauge still has a
            // full scale.
            frame = ai::ApexHeartRateFrame{
                {finite_float(renders::element_heart_rate_bpm(r, e)), static_cast<float>(max_heart_rate(r).value_or(200))}};
            break;
        case OverlayType::Cadence: {
            const auto* s = renders::athlete_sample(r, e);
            const bool running = running_sport(r);
            std::optional<float> cadence;
            if (s && s->cadence_rpm) cadence = static_cast<float>(*s->cadence_rpm);
            // Scale and unit are chosen by the same flag and must change together: running or
            // walking reads SPM against 200, anything else RPM against 120.
            frame = ai::ApexCadenceFrame{{cadence, running ? 200.0f : 120.0f}, running ? "SPM" : "RPM"};
            break;
        }
        default: return std::nullopt;
    }
    // The pack's sub-kind is the index of the alternative the frame holds, so reordering the
    // alternatives of ApexInstrumentFrame changes which pack is selected.
    const auto kind = static_cast<std::uint8_t>(frame.index());
    return instrument_look(vl::InstrumentContent{std::move(frame)}, controls_of(e),
                           {vl::VoxelLuxeAssetPack::Kind::ApexInstrument, kind});
}

// Unlike the Apex builder, power and heart rate here go through the averaging inputs, which supply
// the label, value and history shown.
std::optional<VoxelLuxeLook> anime_instrument_look(const renders::GraphInputs& in, const OverlayElement& e) {
    const auto& r = in.readout;
    const auto& st = renders::styles_of(r);
    hud::AnimeInstrumentFrame frame;
    switch (e.overlay_type) {
        case OverlayType::ElevationGraph: frame = anime_elevation(elevation_frame(in, e, 5)); break;
        case OverlayType::Power: {
            const auto a = averaging(r, e.style.power_display_average_window, st.power_display_average_window,
                                     e.style.power_display_average_scope, st.power_display_average_scope);
            const auto value = renders::element_power_w(r, e);
            const auto maximum = e.style.power_gauge_max.value_or(st.max_power_display);
            // The flag tells whether there is a reading, and the 0 filled in for a missing one
            // keeps the argument valid. The window, limit and start all come from the one resolved
            // Averaging, so they agree with each other.
            const auto input = drawing::anime_power_input(value.has_value(), saturating_cast<std::uint16_t>(value.value_or(0)),
                                                          maximum, samples_of(r), r.telemetry_time, a.window, a.limited, a.start);
            // std::get by type requires the input to hold an AnimePowerFrame. The fields are
            // copied into the frame because `p` refers into a local that ends with this case.
            const auto& p = std::get<drawing::AnimePowerFrame>(input);
            frame = hud::PowerFrame{p.label, p.value, p.history, p.maximum};
            break;
        }
        case OverlayType::HeartRate: {
            const auto a = averaging(r, e.style.heart_rate_display_average_window, st.heart_rate_display_average_window,
                                     e.style.heart_rate_display_average_scope, st.heart_rate_display_average_scope);
            const auto value = renders::element_heart_rate_bpm(r, e);
            const auto max = max_heart_rate(r);
            // An unset maximum is passed on as a false flag with 0, with no fallback to 200 as on
            // the Apex gauge, because the result carries a zone and not a full scale.
            const auto input = drawing::anime_heart_rate_input(
                value.has_value(), saturating_cast<std::uint8_t>(value.value_or(0)), max.has_value(), max.value_or(0),
                samples_of(r), r.telemetry_time, a.window, a.limited, a.start);
            const auto& h = std::get<drawing::AnimeHeartRateFrame>(input);
            frame = hud::HeartRateFrame{h.label, h.value, h.history, h.zone};
            break;
        }
        case OverlayType::Cadence: {
            const auto* s = renders::athlete_sample(r, e);
            hud::CadenceFrame c;
            if (s && s->cadence_rpm) c.value = static_cast<float>(*s->cadence_rpm);
            // A non-finite revolution count is dropped and the field keeps its default,
            // independently of whether a cadence value was present.
            if (s && s->cadence_revolutions && std::isfinite(*s->cadence_revolutions)) c.revolutions = s->cadence_revolutions;
            c.running = running_sport(r);
            frame = c;
            break;
        }
        default: return std::nullopt;
    }
    // The anime instruments share sub-kind 0, where the Apex ones each select by frame index.
    return instrument_look(vl::AnimeInstrumentContent{std::move(frame)}, controls_of(e),
                           {vl::VoxelLuxeAssetPack::Kind::AnimeInstrument, 0});
}

std::optional<VoxelLuxeLook> elevation_panel_look(const renders::GraphInputs& in, const OverlayElement& e, bool retro) {
    if (e.overlay_type != OverlayType::ElevationGraph) return std::nullopt;
    const auto* s = renders::athlete_sample(in.readout, e);
    std::string value = "--";
    // The finite test guards the conversion to an integer; a missing or non-finite elevation
    // leaves the "--". With imperial units 100 m becomes 328.084 and shows as 328, with metric
    // units as 100.
    if (s && s->elevation_m && std::isfinite(*s->elevation_m))
        value = std::to_string(round_half_away_i32(*s->elevation_m * (in.readout.imperial ? 3.28084 : 1.0)));
    const vl::VoxelLuxeUnitLabel label{vl::UnitLabelKind::Label, "ELEV"};
    VoxelLuxeLook out;
    out.content = vl::MetricContent{std::move(value), label};
    out.controls = apex::elevation_instrument_controls(e);
    // The panel stands a few pixels above its own graph: a floor reflection would lie on the
    // graph's line or bars, so the figures cast none here.
    out.controls.reflection = style::VoxelLuxeAmount::Off;
    // Needs the controls set above, since the pixel font picks the sub-kind. When `retro` is false
    // the pack keeps its default.
    if (retro) out.pack = {vl::VoxelLuxeAssetPack::Kind::PixelGlow, static_cast<std::uint8_t>(out.controls.pixel_font)};
    out.area = LookArea::ElevationPanel;
    return out;
}

VoxelLuxeLook splits_panel_look(const std::optional<drawing::SplitsView>& view, const OverlayElement& e) {
    const auto rows = split_rows(view);
    vl::SplitsContent c;
    for (const auto& r : rows.rows) c.rows.push_back({r.number, r.pace});
    // The index is valid for `c.rows` because the loop copies the rows one for one in the same
    // order. With no split running, `active_row` is left unset.
    if (rows.has_current) c.active_row = rows.current_index;
    c.controls = vl::ThreeDigitalSplitsControls::from_element(e.style);
    VoxelLuxeLook out;
    out.content = std::move(c);
    out.controls = vl::VoxelLuxeControls::from_element(e);
    out.area = LookArea::Splits;
    return out;
}

telemetry::Uuid segment_panel_id(const telemetry::Uuid& element, std::size_t segment_index) {
    telemetry::Uuid id = element;
    // Adding 1 keeps segment 0 from giving a mix of zero, which would leave its panel with the
    // element's own id. The multiplier is odd, so different factors give different 64-bit products
    // and two segments of an element do not collide.
    std::uint64_t mix = (static_cast<std::uint64_t>(segment_index) + 1) * 0x9E3779B97F4A7C15ull;
    // Spreads the 64 bits over the last eight bytes, lowest first, and leaves the first eight as
    // the element's. For segment 0, byte 8 is XORed with 0x15, byte 9 with 0x7C and byte 15 with
    // 0x9E.
    for (std::size_t i = 8; i < 16; ++i, mix >>= 8) id.bytes[i] ^= static_cast<std::uint8_t>(mix);
    return id;
}

std::vector<SegmentPanelLook> segment_panel_looks(const segment_overlay::state::SegmentOverlayState& state,
                                                  const OverlayElement& e, double now, std::optional<double> distance_m,
                                                  bool metric) {
    std::vector<SegmentPanelLook> out;
    const bool animations = e.style.segment_panel_animations.value_or(true);
    // Read once and copied into each panel, so the panels of an element share the same controls.
    // Readability and reflection are not switched off here, unlike for the instruments.
    const auto controls = vl::VoxelLuxeControls::from_element(e);
    for (const auto* list : {&state.active, &state.completed}) {
        for (const auto& entry : *list) {
            auto panel = vl::pixel_segment_panel_content(state, entry, now, distance_m, metric, animations);
            // Written as a negated comparison so that a NaN opacity is skipped too; a test for `<=
            // 0` would let it through. An opacity of 0.0 yields no look, 0.4 yields one.
            if (!panel || !(panel->second > 0.0f)) continue;
            SegmentPanelLook p;
            p.look.content = std::move(panel->first);
            p.look.controls = controls;
            p.look.pack = {vl::VoxelLuxeAssetPack::Kind::PixelGlow, static_cast<std::uint8_t>(controls.pixel_font)};
            p.look.area = LookArea::Element;
            // Built from the segment's own index and not its place in the list, so the id stays
            // the same when the segment moves from active to completed or another panel is
            // skipped.
            p.id = segment_panel_id(e.id, entry.segment_index);
            p.opacity = panel->second;
            out.push_back(std::move(p));
        }
    }
    return out;
}

}  // namespace corvanta::compositor::headless
