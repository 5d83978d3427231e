// The multi-rider widgets on both targets: one record per athlete handed to the drawing.
#include <cmath>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/renders/athlete_rows.h"
#include "compositor/widgets/climb_profile.h"
#include "compositor/widgets/rider_widgets.h"

namespace corvanta::compositor::renders {

namespace {

using Samples = std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint>;

// A null samples pointer reads as an empty map, so the callers here need no null check. The empty
// map is static because a reference to it is returned and must outlive the call.
const Samples& samples_of(const AthleteInputs& in) {
    static const Samples none;
    return in.samples ? *in.samples : none;
}

// Null when the athlete's track has no sample at this instant. The pointer leads into the caller's
// map, so it holds only as long as that entry does.
const telemetry::TelemetryPoint* sample_of(const AthleteInputs& in, const overlay::AthleteRow& a) {
    const auto& samples = samples_of(in);
    const auto it = samples.find(a.track_id);
    return it == samples.end() ? nullptr : &it->second;
}

// An athlete without a sample still yields a rider with name and colour; only the distance is
// empty. Both sides of the comparison card can therefore be filled whatever the map holds.
drawing::ComparisonRider comparison_rider(const AthleteInputs& in, const overlay::AthleteRow& a) {
    const auto* s = sample_of(in, a);
    return {s ? s->distance_m : std::nullopt, a.name, a.colour};
}

drawing::StatColumnSettings settings_of(const AthleteInputs& in,
                                        const std::optional<std::vector<drawing::RiderBoardColumn>>& columns,
                                        std::optional<style::UnitSystem> units, std::optional<std::uint8_t> decimals) {
    // Three states matter here: empty when the element names no unit system, true for imperial,
    // false for any other system it names. The layout's own units go along separately as
    // in.imperial, so a metric element in an imperial layout passes false with true.
    std::optional<bool> imperial;
    if (units) imperial = *units == style::UnitSystem::Imperial;
    return drawing::resolve_stat_columns(columns, imperial, in.imperial, decimals);
}

}  // namespace

// Each kind's drawing; the canvas's members call them too.
namespace athletes {

void climb_profile(drawing::DrawTarget& frame, const AthleteInputs& in, const drawing::RectF& rect, float opacity) {
    // The size check also covers the back() call at the end, which needs a non-empty span.
    if (in.climb_points.size() < 2) return;
    std::vector<drawing::climb_profile::ClimbMarker> markers;
    std::optional<double> lead;
    for (const auto& a : in.athletes) {
        const auto* s = sample_of(in, a);
        // Without a distance there is no place on the profile, so the athlete gets no marker and
        // has no say in the lead.
        if (!s || !s->distance_m) continue;
        markers.push_back({a.colour, *s->distance_m});
        // The lead is the farthest distance that is a number: 1200, NaN and 1500 give 1500. The
        // test keeps NaN from becoming the starting value, so lead stays empty when no athlete has
        // a usable distance.
        if (!std::isnan(*s->distance_m)) lead = std::fmax(lead.value_or(*s->distance_m), *s->distance_m);
    }
    drawing::climb_profile::draw_climb_profile(frame, rect, in.climb_points, markers, lead, in.climb_points.back().distance_m,
                                               opacity);
}

void comparison_card(drawing::DrawTarget& frame, const AthleteInputs& in, const drawing::RectF& rect, float opacity) {
    // Indexing athletes 0 and 1 below relies on this check. Athletes from the third on are
    // ignored, so display order decides who is compared.
    if (in.athletes.size() < 2) return;
    drawing::draw_rider_comparison_card(frame, rect, comparison_rider(in, in.athletes[0]), comparison_rider(in, in.athletes[1]),
                                        std::nullopt, opacity);
}

void sprint_callout(drawing::DrawTarget& frame, const AthleteInputs& in, const drawing::RectF& rect, float opacity) {
    if (in.athletes.size() < 2) return;
    // Unlike the comparison card, this passes on the whole list of athletes, with the speeds
    // looked up here.
    drawing::draw_sprint_callout(frame, rect, drawing::sprint_callout::export_athletes(in.athletes, samples_of(in)), opacity);
}

void stat_card(drawing::DrawTarget& frame, const AthleteInputs& in, const drawing::RectF& rect, const layout::OverlayElement& e,
               float opacity) {
    // first(2) is undefined on a shorter span, so this check has to come before it. athlete_rows
    // returns one row per athlete, which is why rows[0] and rows[1] exist.
    if (in.athletes.size() < 2) return;
    const auto rows = drawing::rider_board::athlete_rows(in.athletes.first(2), samples_of(in), in.rider_weight_kg);
    const auto& st = e.style;
    drawing::draw_stat_card(frame, rect, rows[0], rows[1],
                            settings_of(in, st.stat_card_columns, st.stat_card_unit_system, st.stat_card_decimals), opacity);
}

void rider_board(drawing::DrawTarget& frame, const AthleteInputs& in, const drawing::RectF& rect, const layout::OverlayElement& e,
                 float opacity) {
    if (in.athletes.size() < 2) return;
    // All athletes get a row here, where the stat card cuts the list to two. The columns, units
    // and decimals come from the style's rider_board fields, not its stat_card ones.
    const auto rows = drawing::rider_board::athlete_rows(in.athletes, samples_of(in), in.rider_weight_kg);
    const auto& st = e.style;
    drawing::rider_board::draw_rider_board(
        frame, rect, rows, settings_of(in, st.rider_board_columns, st.rider_board_unit_system, st.rider_board_decimals), opacity);
}

}  // namespace athletes

// True means the kind belongs here, not that something was drawn: a GhostDelta with one athlete
// draws nothing and still returns true. SpeedTrail falls to the default and returns false,
// although the canvas has a member that draws it with the comparison card.
bool render_athlete_element(drawing::DrawTarget& frame, const AthleteInputs& in, const layout::OverlayElement& e,
                            const drawing::RectF& rect, float opacity) {
    using layout::OverlayType;
    switch (e.overlay_type) {
        case OverlayType::ClimbProfile: athletes::climb_profile(frame, in, rect, opacity); return true;
        case OverlayType::GhostDelta: athletes::comparison_card(frame, in, rect, opacity); return true;
        case OverlayType::SprintCallout: athletes::sprint_callout(frame, in, rect, opacity); return true;
        case OverlayType::StatCard: athletes::stat_card(frame, in, rect, e, opacity); return true;
        case OverlayType::RiderBoard: athletes::rider_board(frame, in, rect, e, opacity); return true;
        default: return false;
    }
}

}  // namespace corvanta::compositor::renders

namespace corvanta::compositor::drawing::rider_board {
std::vector<RiderBoardRow> athlete_rows(std::span<const overlay::AthleteRow> athletes,
                                        const std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint>& samples,
                                        std::optional<float> default_weight_kg) {
    std::vector<RiderBoardRow> rows;
    for (const auto& a : athletes) {
        RiderBoardRow row;
        // The sample is copied into the row, so the rows stay valid after the map changes. With no
        // entry the row's sample keeps its default.
        if (const auto it = samples.find(a.track_id); it != samples.end()) row.sample = it->second;
        row.name = a.name;
        // With a default of 75, an athlete whose own weight is 62 keeps 62 and one without gets
        // 75. If neither is set, the weight stays empty.
        row.weight_kg = a.weight_kg ? a.weight_kg : default_weight_kg;
        row.colour = a.colour;
        rows.push_back(std::move(row));
    }
    return rows;
}
}  // namespace corvanta::compositor::drawing::rider_board

namespace corvanta::compositor::drawing::sprint_callout {
std::vector<SprintEntry> export_athletes(std::span<const overlay::AthleteRow> athletes,
                                         const std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint>& samples) {
    std::vector<SprintEntry> entries;
    entries.reserve(athletes.size());
    for (const auto& a : athletes) {
        const auto it = samples.find(a.track_id);
        // A missing sample and a sample without a speed both end as an empty speed, and the
        // athlete keeps its entry either way. Entry i therefore belongs to athlete i.
        entries.push_back({it == samples.end() ? std::nullopt : it->second.speed_mps, a.name, a.colour});
    }
    return entries;
}
}  // namespace corvanta::compositor::drawing::sprint_callout

namespace corvanta::compositor::overlay::canvas {
// Gives one row per athlete in the order of the span. The map is only looked up, so a track in it
// that no athlete has adds no row.
std::vector<TopSpeedRow> athlete_top_speed_rows(std::span<const AthleteRow> athletes,
                                                const std::map<telemetry::TelemetryTrackId, double>& top_speeds) {
    std::vector<TopSpeedRow> rows;
    for (const auto& a : athletes) {
        const auto it = top_speeds.find(a.track_id);
        // An unknown top speed stays empty instead of turning into 0. The double is wrapped
        // explicitly because nullopt and a plain double have no common type in a conditional
        // expression.
        rows.push_back({it == top_speeds.end() ? std::nullopt : std::optional<double>(it->second), a.name, a.colour});
    }
    return rows;
}
}  // namespace corvanta::compositor::overlay::canvas

namespace corvanta::compositor::overlay {

namespace {
// The values are positional and must follow the field order of AthleteInputs. Spans and the
// samples pointer refer to the canvas's own data, so the result must not outlive the canvas; the
// members below use it within a single call. A unit_system of 1 means imperial, any other value
// does not.
renders::AthleteInputs athlete_inputs(const OverlayCanvas& c) {
    return {c.athlete_rows, &c.rider_samples, c.rider_weight_kg, c.climb_profile_points, c.unit_system == 1};
}
}  // namespace

// The canvas members build fresh inputs on each call and share the drawing functions with
// render_athlete_element, so a change to one of those functions shows on both paths.
void OverlayCanvas::render_climb_profile(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity) const {
    renders::athletes::climb_profile(frame, athlete_inputs(*this), rect, opacity);
}

void OverlayCanvas::render_sprint_callout(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity) const {
    renders::athletes::sprint_callout(frame, athlete_inputs(*this), rect, opacity);
}

// The element is passed along because its style holds the card's columns, units and decimals.
void OverlayCanvas::render_stat_card(drawing::DrawTarget& frame, const drawing::RectF& rect,
                                     const layout::OverlayElement& element, float opacity) const {
    renders::athletes::stat_card(frame, athlete_inputs(*this), rect, element, opacity);
}

void OverlayCanvas::render_rider_board(drawing::DrawTarget& frame, const drawing::RectF& rect,
                                       const layout::OverlayElement& element, float opacity) const {
    renders::athletes::rider_board(frame, athlete_inputs(*this), rect, element, opacity);
}

// Drawn in 2-D, the speed trail is the two-rider comparison card.
void OverlayCanvas::render_speed_trail(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity) const {
    renders::athletes::comparison_card(frame, athlete_inputs(*this), rect, opacity);
}

// Draws the same card as render_speed_trail, so a change to comparison_card alters both kinds.
void OverlayCanvas::render_ghost_delta(drawing::DrawTarget& frame, const drawing::RectF& rect, float opacity) const {
    renders::athletes::comparison_card(frame, athlete_inputs(*this), rect, opacity);
}

}  // namespace corvanta::compositor::overlay
