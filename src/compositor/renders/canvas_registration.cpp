#include "compositor/renders/canvas_registration.h"

#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/canvas/render_plan.h"
#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/renders/graph_renders.h"
#include "compositor/renders/instrument_room.h"
#include "compositor/renders/metric_readouts.h"
#include "compositor/renders/motorsport_renders.h"
#include "compositor/renders/row_keep_clear.h"
#include "compositor/renders/segment_renders.h"
#include "compositor/widgets/metric_readout.h"

namespace corvanta::compositor::renders {

namespace {

using layout::OverlayType;

std::optional<telemetry::SportType> sport_of(std::uint8_t code) {
    if (code > static_cast<std::uint8_t>(telemetry::SportType::Other)) return std::nullopt;
    return static_cast<telemetry::SportType>(code);
}

}  // namespace

ReadoutInputs canvas_readout_inputs(const overlay::OverlayCanvas& c) {
    ReadoutInputs in;
    in.styles = &c.styles;
    in.imperial = c.unit_system == 1;
    in.sport = sport_of(c.track_sport);
    in.project_sport = sport_of(c.activity_sport);
    in.current_sample = c.current_sample ? &*c.current_sample : nullptr;
    in.rider_samples = &c.rider_samples;
    in.telemetry_time = c.telemetry_time;
    in.in_point_telemetry_time = c.in_point_telemetry_time;
    in.averaging = c.display_averaging.get();
    in.averaged_power_w = c.averaged_values.power_w;
    in.averaged_heart_rate_bpm = c.averaged_values.heart_rate_bpm;
    in.max_hr = c.max_hr;
    in.max_hr_offset = c.max_hr_offset;
    in.target_finish_seconds = c.target_finish_seconds;
    in.target_distance_m = c.target_distance_m;
    in.max_speed_mps = c.styles.speed_gauge_max_mps;
    in.ride_start = c.ride_start;
    in.ride_clock_unknown = c.ride_clock_unknown;
    if (c.export_range_start) in.export_start = ExportStart{c.export_range_start->elapsed_s, c.export_range_start->distance_m};
    in.total_distance_m = c.total_distance;
    in.ride_duration_s = c.ride_duration;
    in.elevation_summary = c.elevation_summary_sample;
    in.section_stats = c.section_stats;
    in.pace = c.pace_sample;
    in.grade = c.grade_sample;
    in.lap_state = c.lap_state;
    if (c.lap_state) in.total_laps = c.lap_state->valid_lap_count;
    // Slot 1 holds the main series over the whole ride, slot 2 over the export length.
    if (c.training_samples[0]) in.work_kj_whole_ride = c.training_samples[0]->work_kj;
    if (c.training_samples[1]) in.work_kj_exported_range = c.training_samples[1]->work_kj;
    in.ftp = c.ftp;
    in.rider_weight_kg = c.rider_weight_kg;
    in.wbal = c.wbal_sample;
    in.wbal_configured = c.cp.has_value() && c.w_prime.has_value();
    in.zone = c.zone_sample;
    in.training_samples = c.training_samples;
    in.first_training_value = c.training_stress_value;
    in.second_training_value = c.second_training_value;
    return in;
}

namespace {

// Where the canvas sees what the element steps clear of along its column on this frame: each as a
// row neighbour is seen, a GPU-drawn one (whose place waits on nothing) by its rect, as
// add_gpu_instrument_boxes has it.
std::vector<drawing::RectF> canvas_column_nearer(const overlay::ElementRenderArgs& a) {
    const auto size = a.frame.size();
    const auto theme = a.canvas.segment_state ? a.canvas.segment_state->theme.theme_type : segment_overlay::ThemeType{};
    std::vector<drawing::RectF> nearer;
    for (const auto& other : a.canvas.layout.elements) {
        const bool still = seen_by_its_rect(overlay::render_plan::element_gpu_kind(a.canvas, other, theme));
        if (column_keeps_clear_of(other, a.canvas.element_rect(other, size.w, size.h, a.canvas.video_aspect_or_default()), a.element,
                           a.rect, still))
            add_canvas_neighbour(nearer, a.canvas, other, a.frame);
    }
    return nearer;
}

// Where the canvas sees the elements `keeps` picks, each as a row neighbour is seen.
using KeepsClear = bool (*)(const layout::OverlayElement&, const drawing::RectF&, const layout::OverlayElement&,
                            const drawing::RectF&);
std::vector<drawing::RectF> canvas_seen_neighbours(const overlay::ElementRenderArgs& a, KeepsClear keeps) {
    const auto size = a.frame.size();
    std::vector<drawing::RectF> out;
    for (const auto& other : a.canvas.layout.elements)
        if (keeps(other, a.canvas.element_rect(other, size.w, size.h, a.canvas.video_aspect_or_default()), a.element, a.rect))
            add_canvas_neighbour(out, a.canvas, other, a.frame);
    return out;
}

// The least gap the element keeps along its row from the readings it keeps clear of: the widest
// that it or any of them asks between two readings, as the file has it.
float canvas_row_reading_gap(const overlay::ElementRenderArgs& a, const ReadoutInputs& in, const ReadoutTarget& t) {
    const auto size = a.frame.size();
    float gap = row_reading_gap(in, t);
    for (const auto& other : a.canvas.layout.elements) {
        const auto rect = a.canvas.element_rect(other, size.w, size.h, a.canvas.video_aspect_or_default());
        if (!keeps_row_clear_of(other, rect, a.element, a.rect)) continue;
        const auto context = a.canvas.kind_text_context(a.context, other.overlay_type);
        const auto style = a.canvas.resolve_element_style(other);
        gap = std::fmax(gap, row_reading_gap(in, ReadoutTarget{a.frame, rect, 1.0f, other, context, style}));
    }
    return gap;
}

// Where the canvas sees the readouts of the element's column below it stand, as stacked_nearer has
// them; none where it stays as laid out. The element is seen as its neighbours see it, so each
// member of the column weighs the same boxes and reaches the same answer.
std::optional<ColumnStack> canvas_column_stack(const overlay::ElementRenderArgs& a) {
    const auto& c = a.canvas;
    const auto size = a.frame.size();
    const auto laid = [&](const layout::OverlayElement& x) {
        return c.element_rect(x, size.w, size.h, c.video_aspect_or_default());
    };
    if (std::none_of(c.layout.elements.begin(), c.layout.elements.end(),
                     [&](const layout::OverlayElement& o) {
                         return shares_column(o, a.element) && stacks_in_column(o, laid(o), a.element, a.rect);
                     }))
        return std::nullopt;
    const auto ink = c.drawn_ink(a.element, size.w, size.h);
    if (!ink) return std::nullopt;
    const auto theme = c.segment_state ? c.segment_state->theme.theme_type : segment_overlay::ThemeType{};
    const auto placed = [&](const layout::OverlayElement& other) {
        ColumnPlaced p{&other, laid(other), {}, seen_by_its_rect(overlay::render_plan::element_gpu_kind(c, other, theme)), {}};
        add_canvas_neighbour(p.boxes, c, other, a.frame);
        if (!p.still && weighed_where_drawn(other)) p.inked = c.drawn_ink(other, size.w, size.h);
        return p;
    };
    const auto shown = [&](const layout::OverlayElement& x) {
        return x.id != a.element.id && x.visible && x.visibility_mode != layout::VisibilityMode::Hidden;
    };
    std::vector<ColumnPlaced> column;
    for (const auto& other : c.layout.elements)
        if (shown(other) && shares_column(other, a.element)) column.push_back(placed(other));
    return stacked_nearer(a.frame, a.element, row_neighbour_box(a.frame, laid(a.element), ink), column, [&] {
        std::vector<ColumnPlaced> rest;
        for (const auto& other : c.layout.elements)
            if (shown(other)) rest.push_back(placed(other));
        return rest;
    });
}

// `rect` where the canvas has the element's column stand: stepped clear of the readouts below it,
// or placed in rows side by side (`beside` set).
drawing::RectF canvas_stacked(const overlay::ElementRenderArgs& a, const drawing::RectF& rect,
                              const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw, bool& beside) {
    const auto stack = canvas_column_stack(a);
    if (!stack) return rect;
    if (!stack->at) return column_step(a.frame, a.element, rect, stack->nearer, draw);
    beside = true;
    const auto size = a.frame.size();
    const auto ink = a.canvas.drawn_ink(a.element, size.w, size.h);
    if (!ink) return rect;
    const auto laid = a.canvas.element_rect(a.element, size.w, size.h, a.canvas.video_aspect_or_default());
    return column_place(a.frame, a.element, rect, row_neighbour_box(a.frame, laid, ink), *stack->at, draw);
}

// Where the canvas has a training card in the middle of a side rise clear of a tall readout on
// the bottom edge under it: `rect` moved there, or as it is.
drawing::RectF canvas_lifted(const overlay::ElementRenderArgs& a, const drawing::RectF& rect,
                             const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw) {
    if (!lifts_in_middle(a.element)) return rect;
    // What the neighbours and the probes draw here says nothing of how legible the card is laid out.
    const drawing::LegibilityProbe unseen;
    const auto& c = a.canvas;
    const auto size = a.frame.size();
    const auto ink = c.drawn_ink(a.element, size.w, size.h);
    if (!ink) return rect;
    const auto laid = [&](const layout::OverlayElement& x) {
        return c.element_rect(x, size.w, size.h, c.video_aspect_or_default());
    };
    const auto theme = c.segment_state ? c.segment_state->theme.theme_type : segment_overlay::ThemeType{};
    std::vector<ColumnPlaced> others;
    for (const auto& other : c.layout.elements) {
        if (other.id == a.element.id || !other.visible || other.visibility_mode == layout::VisibilityMode::Hidden) continue;
        ColumnPlaced p{&other, laid(other), {}, seen_by_its_rect(overlay::render_plan::element_gpu_kind(c, other, theme)), {}};
        add_canvas_neighbour(p.boxes, c, other, a.frame);
        others.push_back(std::move(p));
    }
    const auto own = row_neighbour_box(a.frame, laid(a.element), ink);
    const auto at = lifted_clear(a.frame, a.element, own, others);
    return at ? column_place(a.frame, a.element, rect, own, *at, draw) : rect;
}

// Where the canvas sees the readouts standing farther from the element's edge along its column.
std::vector<drawing::RectF> canvas_column_farther(const overlay::ElementRenderArgs& a) {
    return canvas_seen_neighbours(a, column_keeps_clear_above);
}

// `rect` stepped towards the element's edge clear of the GPU instruments that the same side's
// column of the other edge stacks up towards it, as the file steps it.
drawing::RectF canvas_clear_of_risen(const overlay::ElementRenderArgs& a, const drawing::RectF& rect,
                                     const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw) {
    const auto& c = a.canvas;
    const auto size = a.frame.size();
    const auto theme = c.segment_state ? c.segment_state->theme.theme_type : segment_overlay::ThemeType{};
    std::vector<drawing::RectF> risen;
    for (const auto& other : c.layout.elements) {
        if (!seen_by_its_rect(overlay::render_plan::element_gpu_kind(c, other, theme))) continue;
        const auto at = c.element_rect(canvas_instrument_in_room(c, other), size.w, size.h, c.video_aspect_or_default());
        if (stands_clear_of_risen(other, at, a.element, a.rect)) add_canvas_neighbour(risen, c, other, a.frame);
    }
    if (risen.empty()) return rect;
    return stand_clear_of_risen(a.frame, a.element, rect, canvas_seen_neighbours(a, stacks_in_column), draw, risen);
}

// What the canvas sees the element's row step back from on this frame, as RowBehind has it: each as
// a row neighbour is seen, a readout farther along by the box of its ink drawn standing.
RowBehind canvas_behind_in_row(const overlay::ElementRenderArgs& a) {
    RowBehind out;
    if (!rows_step_back(a.frame)) return out;
    const auto& c = a.canvas;
    const auto size = a.frame.size();
    const auto theme = c.segment_state ? c.segment_state->theme.theme_type : segment_overlay::ThemeType{};
    const auto kind = [&](const layout::OverlayElement& x) { return overlay::render_plan::element_gpu_kind(c, x, theme); };
    const auto still = [&](const layout::OverlayElement& x) { return seen_by_its_rect(kind(x)); };
    const auto laid = [&](const layout::OverlayElement& x) {
        return c.element_rect(x, size.w, size.h, c.video_aspect_or_default());
    };
    for (const auto& other : c.layout.elements)
        if (still(other) && steps_back_from(other, laid(other), a.element, a.rect))
            add_canvas_neighbour(out.centred, c, other, a.frame);
    if (out.centred.empty()) return out;
    for (const auto& other : c.layout.elements) {
        if (!keeps_row_clear_of(other, laid(other), a.element, a.rect)) continue;
        std::vector<drawing::RectF> seen;
        add_canvas_neighbour(seen, c, other, a.frame);
        for (const auto& b : seen)
            out.nearer.push_back(still(other) ? dial_drawn(b, kind(other), c.element_speedometer_style(other)) : b);
    }
    const RowStanding scope;
    for (const auto& other : c.layout.elements) {
        if (still(other) || !stands_back_beyond(other, laid(other), a.element, a.rect)) continue;
        if (const auto ink = c.drawn_ink(row_standing(other), size.w, size.h)) out.farther.push_back(*ink);
    }
    return out;
}

// The animation where it stands on a small file, stepped down clear of the compass grown above it.
// Its players draw whatever the animation shows inside its box, so the box itself is what steps,
// as the file's elements see it.
drawing::RectF place_animation(const overlay::ElementRenderArgs& a) {
    if (!steps_in_column(a.element) || !rows_keep_apart() || column_stepping_now()) return a.rect;
    const ColumnStepping scope;
    return column_step(a.frame, a.element, a.rect, canvas_column_nearer(a), animation_box);
}

// Where the canvas's readout stands in for a GPU instrument that a small file grows in its room
// (drawn without the GPU layer): on the instrument, centred, as a user sees the instrument there.
// Stepped along the row from where the instrument was laid out, clear of the others' grown
// instruments, it came to lie on another's stand-in (the apex cadence and power on a 540x960 file).
std::optional<drawing::RectF> stand_in_place(const overlay::ElementRenderArgs& a,
                                             const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw) {
    const auto& c = a.canvas;
    const auto theme = c.segment_state ? c.segment_state->theme.theme_type : segment_overlay::ThemeType{};
    if (!seen_by_its_rect(overlay::render_plan::element_gpu_kind(c, a.element, theme))) return std::nullopt;
    const auto placed = canvas_instrument_placed(c, a.element);
    if (placed.position == a.element.position && placed.size == a.element.size) return std::nullopt;
    const auto size = a.frame.size();
    const auto room = c.element_rect(placed, size.w, size.h, c.video_aspect_or_default());
    // Its ink, not its rect, centred: a readout draws its texts to one side of its rect.
    drawing::InkExtent ink(size);
    drawing::draw_ink_as_legible(ink, [&](drawing::DrawTarget& probe) { draw(probe, a.rect); });
    const auto box = ink.box().value_or(a.rect);
    const float dx = std::round(room.x + 0.5f * room.w - (box.x + 0.5f * box.w));
    const float dy = std::round(room.y + 0.5f * room.h - (box.y + 0.5f * box.h));
    return drawing::RectF{a.rect.x + dx, a.rect.y + dy, a.rect.w, a.rect.h};
}

// Whether another readout of the element's row, drawn where it is laid out, sets an editorial unit
// under its figures on its own.
bool row_sets_units_under(const overlay::ElementRenderArgs& a, const ReadoutInputs& in) {
    const auto size = a.frame.size();
    const drawing::EditorialUnitsNoted noted;
    for (const auto& other : a.canvas.layout.elements) {
        if (other.overlay_type == OverlayType::SpeedGauge) continue;
        const auto rect = a.canvas.element_rect(other, size.w, size.h, a.canvas.video_aspect_or_default());
        if (!shares_row(other, rect, a.element, a.rect)) continue;
        const auto context = a.canvas.kind_text_context(a.context, other.overlay_type);
        const auto style = a.canvas.resolve_element_style(other);
        drawing::InkExtent ink(size);
        drawing::draw_ink_as_legible(
            ink, [&](drawing::DrawTarget& probe) { render_readout(in, ReadoutTarget{probe, rect, 1.0f, other, context, style}); });
        if (noted.under()) return true;
    }
    return false;
}

void render(const overlay::ElementRenderArgs& a) {
    const ReadoutInputs in = canvas_readout_inputs(a.canvas);
    const auto kind_context = a.canvas.kind_text_context(a.context, a.element.overlay_type);
    const auto style = a.canvas.resolve_element_style(a.element);
    // A row's editorial readouts set their units alike, as the file's: asked once, however often the
    // readout is drawn to find its place.
    std::optional<bool> row_under;
    const drawing::EditorialRow row_units([&] {
        if (!row_under) row_under = row_sets_units_under(a, in);
        return *row_under;
    });
    const auto stand_in = [&](drawing::DrawTarget& probe, const drawing::RectF& at) {
        render_readout(in, ReadoutTarget{probe, at, 1.0f, a.element, kind_context, style});
    };
    if (const auto at = stand_in_place(a, stand_in)) {
        render_readout(in, ReadoutTarget{a.frame, *at, a.opacity, a.element, kind_context, style});
        return;
    }
    drawing::RectF rect = a.rect;
    bool beside = false, off_place = false;
    if (gives_way_to_cards(a.element) && !standing_still_now() && on_small_file())
        rect = given_way(a.frame, a.element, a.rect, canvas_neighbours(a.canvas, a.element, a.frame.size()),
                         [&](drawing::DrawTarget& probe, const drawing::RectF& at) {
                             render_readout(in, ReadoutTarget{probe, at, 1.0f, a.element, kind_context, style});
                         });
    if (!column_stepping_now()) {
        const ColumnStepping scope;
        // What the neighbours and the probes draw here says nothing of how legible the element is laid out.
        const drawing::LegibilityProbe unseen;
        const auto draw = [&](drawing::DrawTarget& probe, const drawing::RectF& at) {
            render_readout(in, ReadoutTarget{probe, at, 1.0f, a.element, kind_context, style});
        };
        const drawing::RectF laid = rect;
        rect = canvas_stacked(a, rect, draw, beside);
        rect = canvas_lifted(a, rect, draw);
        rect = canvas_clear_of_risen(a, rect, draw);
        // Stepped along its column or lifted, it stands off its laid-out place too.
        off_place = beside || rect != laid;
    }
    if (steps_in_column(a.element) && rows_keep_apart() && !column_stepping_now()) {
        const ColumnStepping scope;
        rect = column_step(
            a.frame, a.element, rect, canvas_column_nearer(a),
            [&](drawing::DrawTarget& probe, const drawing::RectF& at) {
                render_readout(in, ReadoutTarget{probe, at, 1.0f, a.element, kind_context, style});
            },
            canvas_column_farther(a));
    }
    if (rows_keep_apart() && !row_standing_now()) {
        const auto row = canvas_seen_neighbours(a, keeps_row_clear_of);
        const auto behind = canvas_behind_in_row(a);
        if (!row.empty() || !behind.centred.empty())
            rect = row_step(
                a.frame, a.element, rect, row,
                [&](drawing::DrawTarget& probe, const drawing::RectF& at) {
                    render_readout(in, ReadoutTarget{probe, at, 1.0f, a.element, kind_context, style});
                },
                behind, canvas_row_reading_gap(a, in, ReadoutTarget{a.frame, a.rect, a.opacity, a.element, kind_context, style}));
    }
    // Stepped along its row, a distance came onto the power zone card from the other corner (a
    // long ride's "100.0" on a 540x960 file): it steps down its column clear of the card, as long
    // as what it rose above stays clear.
    if (steps_in_column(a.element) && rows_keep_apart() && !column_stepping_now()) {
        const ColumnStepping scope;
        if (const auto cards = canvas_seen_neighbours(a, steps_clear_of_card); !cards.empty())
            rect = column_step(
                a.frame, a.element, rect, canvas_column_nearer(a),
                [&](drawing::DrawTarget& probe, const drawing::RectF& at) {
                    render_readout(in, ReadoutTarget{probe, at, 1.0f, a.element, kind_context, style});
                },
                cards);
    }
    // Placed away from where it was laid out, it is clicked where it stands.
    if (off_place) overlay::note_moved_rect(rect);
    const ReadoutTarget t{a.frame, rect, a.opacity, a.element, kind_context, style};
    render_readout(in, t);
}

constexpr OverlayType k_kinds[] = {
    OverlayType::SpeedGauge,       OverlayType::AverageSpeed,   OverlayType::SectionAvgSpeed,   OverlayType::SectionAvgGrade,
    OverlayType::HeartRate,        OverlayType::Power,          OverlayType::Cadence,           OverlayType::Temperature,
    OverlayType::Elevation,        OverlayType::FlightAltitude, OverlayType::DroneForwardSpeed, OverlayType::DroneSidewaysSpeed,
    OverlayType::AircraftPitch,    OverlayType::AircraftRoll,   OverlayType::AircraftYaw,       OverlayType::GimbalPitch,
    OverlayType::GimbalRoll,       OverlayType::GimbalYaw,      OverlayType::ElevationGain,     OverlayType::ElevationGainLoss,
    OverlayType::Gradient,         OverlayType::Pace,           OverlayType::AveragePace,       OverlayType::GradeAdjustedPace,
    OverlayType::FinishProjection, OverlayType::PaceVsTarget,   OverlayType::LapCounter,        OverlayType::Clock,
    OverlayType::DistanceLeft,     OverlayType::DistanceHome,   OverlayType::RideDuration,      OverlayType::VerticalSpeed,
    OverlayType::Kilojoules,       OverlayType::AveragePower,   OverlayType::PowerToWeight,     OverlayType::VariabilityIndex,
    OverlayType::TrainingStress,   OverlayType::WbalGauge,      OverlayType::NormalizedPower,   OverlayType::HeartRateZone,
    OverlayType::PowerZones,       OverlayType::TimeInZones,
};

}  // namespace

layout::OverlayElement canvas_instrument_placed(const overlay::OverlayCanvas& c, const layout::OverlayElement& e) {
    if (c.file_frame && !style::raised_on_small_square_file(c.styles) &&
        drawing::narrow_square_file(canvas_layout_window(c, *c.file_frame), *c.file_frame))
        return canvas_instrument_stacked(c, e, false);
    return canvas_instrument_in_room(c, e);
}

void register_readout_renders() {
    for (const OverlayType kind : k_kinds) overlay::register_element_render(kind, render);
    overlay::overlay_routines_mut().place_animation = place_animation;
    overlay::overlay_routines_mut().place_instrument = canvas_instrument_placed;
    overlay::overlay_routines_mut().drawing_unstepped = column_stepping_now;
    overlay::overlay_routines_mut().gpu_drawn = canvas_gpu_drawn;
    register_graph_renders();
    register_motorsport_renders();
    register_segment_renders();
}

}  // namespace corvanta::compositor::renders
