// The multi-rider widgets of the preview canvas: one record per athlete handed to the drawing.
#include <cmath>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/renders/athlete_rows.h"
#include "compositor/widgets/climb_profile.h"
#include "compositor/widgets/rider_widgets.h"

namespace corvanta::compositor::overlay {

namespace {

const telemetry::TelemetryPoint* sample_of(const OverlayCanvas& c, const AthleteRow& a) {
    const auto it = c.rider_samples.find(a.track_id);
    return it == c.rider_samples.end() ? nullptr : &it->second;
}

drawing::ComparisonRider comparison_rider(const OverlayCanvas& c, const AthleteRow& a) {
    const auto* s = sample_of(c, a);
    return {s ? s->distance_m : std::nullopt, a.name, a.colour};
}

drawing::StatColumnSettings settings_of(const OverlayCanvas& c,
                                        const std::optional<std::vector<drawing::RiderBoardColumn>>& columns,
                                        std::optional<style::UnitSystem> units, std::optional<std::uint8_t> decimals) {
    std::optional<bool> imperial;
    if (units) imperial = *units == style::UnitSystem::Imperial;
    return drawing::resolve_stat_columns(columns, imperial, c.unit_system == 1, decimals);
}

}  // namespace

}  // namespace corvanta::compositor::overlay

namespace corvanta::compositor::drawing::rider_board {
std::vector<RiderBoardRow> athlete_rows(std::span<const overlay::AthleteRow> athletes,
                                        const std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint>& samples,
                                        std::optional<float> default_weight_kg) {
    std::vector<RiderBoardRow> rows;
    for (const auto& a : athletes) {
        RiderBoardRow row;
        if (const auto it = samples.find(a.track_id); it != samples.end()) row.sample = it->second;
        row.name = a.name;
        row.weight_kg = a.weight_kg ? a.weight_kg : default_weight_kg;
        row.colour = a.colour;
        rows.push_back(std::move(row));
    }
    return rows;
}
}  // namespace corvanta::compositor::drawing::rider_board

namespace corvanta::compositor::overlay::canvas {
std::vector<TopSpeedRow> athlete_top_speed_rows(std::span<const AthleteRow> athletes,
                                                const std::map<telemetry::TelemetryTrackId, double>& top_speeds) {
    std::vector<TopSpeedRow> rows;
    for (const auto& a : athletes) {
        const auto it = top_speeds.find(a.track_id);
        rows.push_back({it == top_speeds.end() ? std::nullopt : std::optional<double>(it->second), a.name, a.colour});
    }
    return rows;
}
}  // namespace corvanta::compositor::overlay::canvas

namespace corvanta::compositor::overlay {

void OverlayCanvas::render_climb_profile(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity) const {
    if (climb_profile_points.size() < 2) return;
    std::vector<drawing::climb_profile::ClimbMarker> markers;
    std::optional<double> lead;
    for (const auto& a : athlete_rows) {
        const auto* s = sample_of(*this, a);
        if (!s || !s->distance_m) continue;
        markers.push_back({a.colour, *s->distance_m});
        if (!std::isnan(*s->distance_m)) lead = std::fmax(lead.value_or(*s->distance_m), *s->distance_m);
    }
    drawing::climb_profile::draw_climb_profile(frame, rect, climb_profile_points, markers, lead,
                                               climb_profile_points.back().distance_m, opacity);
}

void OverlayCanvas::render_sprint_callout(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity) const {
    if (athlete_rows.size() < 2) return;
    std::vector<drawing::SprintEntry> entries;
    for (const auto& a : athlete_rows) {
        const auto* s = sample_of(*this, a);
        entries.push_back({s ? s->speed_mps : std::nullopt, a.name, a.colour});
    }
    drawing::draw_sprint_callout(frame, rect, entries, opacity);
}

void OverlayCanvas::render_stat_card(drawing::DrawTarget& frame, const drawing::RectF& rect,
                                     const layout::OverlayElement& element, float opacity) const {
    if (athlete_rows.size() < 2) return;
    const auto rows = drawing::rider_board::athlete_rows(std::span(athlete_rows).first(2), rider_samples, rider_weight_kg);
    const auto& st = element.style;
    drawing::draw_stat_card(frame, rect, rows[0], rows[1],
                            settings_of(*this, st.stat_card_columns, st.stat_card_unit_system, st.stat_card_decimals),
                            opacity);
}

void OverlayCanvas::render_rider_board(drawing::DrawTarget& frame, const drawing::RectF& rect,
                                       const layout::OverlayElement& element, float opacity) const {
    if (athlete_rows.size() < 2) return;
    const auto rows = drawing::rider_board::athlete_rows(athlete_rows, rider_samples, rider_weight_kg);
    const auto& st = element.style;
    drawing::rider_board::draw_rider_board(
        frame, rect, rows, settings_of(*this, st.rider_board_columns, st.rider_board_unit_system, st.rider_board_decimals),
        opacity);
}

void OverlayCanvas::render_speed_trail(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity) const {
    if (athlete_rows.size() < 2) return;
    drawing::draw_rider_comparison_card(frame, rect, comparison_rider(*this, athlete_rows[0]),
                                        comparison_rider(*this, athlete_rows[1]), std::nullopt, opacity);
}

void OverlayCanvas::render_ghost_delta(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity) const {
    if (athlete_rows.size() < 2) return;
    drawing::draw_rider_comparison_card(frame, rect, comparison_rider(*this, athlete_rows[0]),
                                        comparison_rider(*this, athlete_rows[1]), std::nullopt, opacity);
}

}  // namespace corvanta::compositor::overlay
