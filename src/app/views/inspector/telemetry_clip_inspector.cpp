/*
 * Builds the inspector column for a telemetry clip: title and source, export controls, ride
 * summary, drift correction, recorded channels and, for a Strava activity, its segments. The track
 * is picked once, and its summary feeds both the summary rows and the channel checks. Drift
 * correction instead follows the track selected in the editor, which can be a different one from
 * the track described above it. Nothing here changes state: controls carry messages, and open
 * sections and the export format are read from the editor state on each build.
 */
#include "app/views/inspector/telemetry_clip_inspector.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "app/state/editor_view_state.h"
#include "app/views/inspector/clip_controls.h"
#include "app/views/inspector/drift_section.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/buttons.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/info_rows.h"
#include "app/views/sidebars/strava_segments_panel.h"
#include "text_format/time_text.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using ui::Length;

namespace {

// Serves distances and speeds alike, since the hour is the same in both systems: 30 km/h becomes
// 18.6 mph.
constexpr double kMilesPerKm = 0.621371;
// Applied before rounding to whole feet, so 120 m gives 393.7 and reads 394 ft.
constexpr double kFeetPerMetre = 3.28084;

// The document's own track wins over the track manager's active entry; null means neither exists.
// The pointer refers into the document, so it must not be kept across a change to it. Returning a
// copy would also break track_title, which compares addresses to tell which of the two it was
// given.
const telemetry::TelemetryTrack* loaded_track(const Document& document) {
    if (document.telemetry_track) return &*document.telemetry_track;
    if (const auto* entry = document.track_manager.active_entry()) return &entry->track;
    return nullptr;
}

// Wraps a track message in the general message type that the widgets send.
Message track_message(TrackMessage m) { return Message{Message::Track{std::move(m)}}; }

// A ride read from no one file (a merge of several) goes by its own name; one brought back from a
// project or a history step, which keep no source text, by the name saved with it.
std::string track_title(const Document& document, const telemetry::TelemetryTrack& track) {
    // The source name outranks the track's own name; the document and the track manager are asked
    // only when the track has neither.
    if (track.source_name) return display_text(*track.source_name);
    if (track.name) return display_text(*track.name);
    const auto& tracks = document.track_manager;
    // The shown ride is the primary's copy, else the active ride.
    const bool primary_copy = document.telemetry_track && &track == &*document.telemetry_track;
    // The saved name belongs to the primary ride, so it must not label an active entry shown in
    // its place. An empty saved name counts as missing.
    if (primary_copy && document.primary_telemetry_name && !document.primary_telemetry_name->empty())
        return display_text(*document.primary_telemetry_name);
    // A missing primary id, or one that finds no entry, falls through to the active entry.
    // "Unknown" is left for when there is no entry at all or its name is empty.
    const auto* entry = primary_copy && tracks.primary_track_id ? tracks.find(*tracks.primary_track_id) : nullptr;
    if (!entry) entry = tracks.active_entry();
    return entry && !entry->name.empty() ? display_text(entry->name) : std::string("Unknown");
}

ui::Element header(const Document& document, const telemetry::TelemetryTrack& track) {
    const std::string title = track_title(document, track);
    // The presence of an activity id alone decides the caption; the same test adds the segments
    // section further down.
    const bool strava = document.telemetry_source.strava_activity_id.has_value();
    // One line, as the video clip's: a long file name is cut where it ends and shown whole on hover.
    auto row = centred_row({svg_icon(icons::line_chart(), 20, bs::ACCENT), hgap(8), fitted_label(label(title, 14, bs::TEXT))});
    return column({row, gap(4), caption(strava ? "Telemetry \xE2\x80\xA2 Strava Activity" : "Telemetry \xE2\x80\xA2 File")}, 0);
}

// Gives the pick list a value it can compare: the choice built from the editor's flag equals
// exactly one of the two options.
struct FormatChoice {
    bool csv = false;
    bool operator==(const FormatChoice&) const = default;
};

// The export message carries no format. Picking an entry first stores the CSV flag through its own
// message, and the list shows that stored flag again on the next build.
ui::Element export_row(const EditorViewState& editor) {
    const std::vector<FormatChoice> options{{false}, {true}};
    auto pick = ui::pick_list_of(
        options, std::optional<FormatChoice>(FormatChoice{editor.telemetry_export_as_csv}),
        [](const FormatChoice& f) { return std::string(f.csv ? "CSV" : "GPX"); },
        [](const FormatChoice& f) { return track_message(TrackMessage{TrackMessage::SetExportAsCsv{f.csv}}); });
    pick.id("telemetry-export-format").size(12).padding(ui::Padding(8, 16)).style(ui::PickListStyleFn(bs::pick_list));
    auto button = padded_button(label("Export", 12, bs::TEXT_MUTED), ui::Padding(8, 24), ui::ButtonStyleFn(bs::secondary),
                                track_message(TrackMessage{TrackMessage::ExportTelemetry{}}));
    return centred_row({pick, button}, 8);
}

// Null both when no track is selected and when the selected id no longer matches an entry, so a
// stale selection simply hides the drift section.
const telemetry::TelemetryTrackEntry* selected_entry(const AppState& state) {
    const auto& id = state.editor.selected_telemetry_track;
    if (!id) return nullptr;
    const auto& entries = state.document.track_manager.entries;
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == *id; });
    return it == entries.end() ? nullptr : &*it;
}

// Channels the ride lacks still get a row, with their flag false, so the layout stays the same
// from ride to ride.
ui::Element metrics(const telemetry::TrackSummary& s) {
    auto left =
        column({capability_check_row("GPS / Speed", s.has_gps), gap(4), capability_check_row("Heart Rate", s.has_heart_rate),
                gap(4), capability_check_row("Cadence", s.has_cadence)},
               0);
    auto right =
        column({capability_check_row("Elevation", s.has_elevation), gap(4), capability_check_row("Power", s.has_power)}, 0);
    auto r = ui::row({left, right});
    r.spacing(16).width(Length::fill());
    return r;
}

}  // namespace

// A row depends on its figure being present, not on its value, so a recorded zero is still listed.
// Conversion comes before rounding: 42.195 km reads "42.2 km" or "26.2 mi". Elevation goes through
// std::round first, which takes halves away from zero, so 100.5 m reads 101 m where the format
// alone would give 100.
std::vector<SummaryRow> ride_summary_rows(const telemetry::TrackSummary& s, bool imperial) {
    // The labels are string views, valid after the return because they point at literals; a label
    // built at run time would dangle.
    std::vector<SummaryRow> out;
    if (s.duration_seconds) out.push_back({"Duration", text_format::format_clock_duration(*s.duration_seconds)});
    if (s.distance_km)
        out.push_back({"Distance", imperial ? fmt::format("{:.1f} mi", *s.distance_km * kMilesPerKm)
                                            : fmt::format("{:.1f} km", *s.distance_km)});
    // Highest minus lowest point: a ride over several hills climbs more, and the Elevation Gain
    // overlay shows that sum, so this row does not take its name.
    if (s.elevation_range_m)
        out.push_back({"Elevation Range", imperial ? fmt::format("{:.0f} ft", std::round(*s.elevation_range_m * kFeetPerMetre))
                                                   : fmt::format("{:.0f} m", std::round(*s.elevation_range_m))});
    if (s.avg_speed_kmh)
        out.push_back({"Avg Speed", imperial ? fmt::format("{:.1f} mph", *s.avg_speed_kmh * kMilesPerKm)
                                             : fmt::format("{:.1f} km/h", *s.avg_speed_kmh)});
    // Heart rate, power and cadence have the same unit in both systems, so the flag is not
    // consulted from here on.
    if (s.avg_heart_rate_bpm) out.push_back({"Avg Heart Rate", fmt::format("{} bpm", *s.avg_heart_rate_bpm)});
    if (s.avg_power_w) out.push_back({"Avg Power", fmt::format("{} W", *s.avg_power_w)});
    if (s.avg_cadence_rpm) out.push_back({"Avg Cadence", fmt::format("{} rpm", *s.avg_cadence_rpm)});
    return out;
}

ui::Element telemetry_clip_inspector(const AppState& state) {
    const auto* track = loaded_track(state.document);
    // Everything below dereferences the track, so this return has to come first.
    if (!track) return column({label("No telemetry loaded", 12, bs::TEXT_DISABLED)}, 0);

    // The key both looks up whether the section is open and identifies it to the collapsible
    // section, so each section needs its own. Content is built by the caller even when the section
    // is closed.
    const auto section = [&](std::string_view key, std::string_view title, ui::Element content) {
        const bool open = state.editor.inspector_open_sections.is_open(InspectorSectionSets::Kind::TelemetryClip, key);
        return collapsible_section(key, title, open, SectionSet::TelemetryClip, std::move(content));
    };
    const auto summary = track->summary();
    // Any value other than 1 is shown as metric.
    const bool imperial = state.document.overlay.unit_system == 1;  // the units the editor draws with
    std::vector<ui::Element> rows;
    for (auto& r : ride_summary_rows(summary, imperial)) rows.push_back(telemetry_info_row(r.label, r.value));

    std::vector<ui::Element> items{header(state.document, *track),
                                   gap(16),
                                   export_row(state.editor),
                                   gap(8),
                                   section("summary", "RIDE SUMMARY", column(std::move(rows), 4)),
                                   gap(8)};
    // This section brings its own trailing gap, so leaving it out does not double the space before
    // the metrics.
    if (const auto* entry = selected_entry(state)) {
        items.push_back(section("drift", "DRIFT CORRECTION", drift_section(*entry)));
        items.push_back(gap(8));
    }
    items.push_back(section("metrics", "AVAILABLE METRICS", metrics(summary)));
    // The gap goes in front here because the metrics section, otherwise the last item, adds none
    // after itself.
    if (state.document.telemetry_source.strava_activity_id) {
        items.push_back(gap(8));
        items.push_back(section("segments", "SEGMENTS", strava_segments_panel(state)));
    }
    return column(std::move(items), 0);
}

}  // namespace corvanta::app::views::inspector
