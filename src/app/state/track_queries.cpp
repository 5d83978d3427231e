/*
 * Answers which telemetry track, clip or colour applies, using fallbacks instead of failing. The
 * primary track lookup is the base: ride length and the nudge target both build on it, and the
 * nudge offset builds on the target. The returned pointers refer to entries owned by the document,
 * so use them before its tracks or clips change.
 */
#include "app/state/track_queries.h"

#include <array>

#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers {

const corvanta::telemetry::TelemetryTrackEntry* effective_primary_entry(const Document& document) {
    const auto& tm = document.track_manager;
    // An id that matches no entry is not an error; the lookup falls through to the first entry.
    if (tm.primary_track_id)
        if (const auto* e = tm.find(*tm.primary_track_id)) return e;
    return tm.entries.empty() ? nullptr : &tm.entries.front();
}

std::optional<double> ride_length_m(const Document& document) {
    const auto* primary = effective_primary_entry(document);
    // The result is also empty when the primary track has no total distance; no other track is
    // tried.
    return primary ? primary->track.total_distance_m : std::nullopt;
}

}  // namespace corvanta::app::handlers

namespace corvanta::app::handlers::telemetry {

using corvanta::telemetry::TelemetryTrackEntry;

const TelemetryTrackEntry* offset_nudge_target(const AppState& state) {
    // A selection whose track is gone is ignored, and the primary track takes its place.
    if (const auto& id = state.editor.selected_telemetry_track)
        if (const auto* e = state.document.track_manager.find(*id)) return e;
    return effective_primary_entry(state.document);
}

double nudged_offset(const AppState& state) {
    const auto* e = offset_nudge_target(state);
    // The project's offset is used only when there are no tracks at all, since any entry yields a
    // target.
    return e ? e->offset_seconds : state.document.telemetry_offset;
}

const corvanta::timeline::Clip* nudged_clip(const AppState& state) {
    const auto& sel = state.editor.selected_clip;
    if (!sel || sel->kind != SelectedClip::Kind::Video) return nullptr;
    for (const auto& c : state.document.timeline.clips)
        if (c.id == sel->id) return c.telemetry_sync_time ? &c : nullptr;
    return nullptr;
}

}  // namespace corvanta::app::handlers::telemetry

namespace corvanta::app::views {

namespace {

constexpr std::array<ui::Color, 6> kTrackPalette{{
    {0.95f, 0.55f, 0.25f, 1},
    {0.25f, 0.75f, 0.95f, 1},
    {0.75f, 0.35f, 0.95f, 1},
    {0.35f, 0.85f, 0.55f, 1},
    {0.95f, 0.45f, 0.55f, 1},
    {0.95f, 0.85f, 0.35f, 1},
}};

}  // namespace

ui::Color track_display_colour(const telemetry::TelemetryTrackEntry& entry, std::size_t position) {
    if (entry.color) return {entry.color->r, entry.color->g, entry.color->b, entry.color->a};
    // The remainder reuses colours past the sixth track: position 7 takes index 1.
    return kTrackPalette[position % kTrackPalette.size()];
}

}  // namespace corvanta::app::views
