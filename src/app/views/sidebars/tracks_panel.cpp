/*
 * Builds the list of the project's telemetry tracks from AppState, or an invitation to add one
 * while there are none. telemetry_tracks_panel() walks the entries in stored order and gives each
 * a row, followed by its details if its id is in the editor's expanded set; the actions that fit
 * the number and source of the tracks come after the list. Which track is active, selected or
 * expanded is read from the state at each build, and the row controls send TrackMessage values
 * carrying the track's id, not its position.
 */
#include "app/views/sidebars/tracks_panel.h"

#include <algorithm>
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "app/message/message.h"
#include "app/state/editor_view_state.h"
#include "app/views/kit/buttons.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/sidebar_icons.h"
#include "app/views/look/sidebar_texts.h"
#include "app/views/sidebars/files_panel.h"
#include "core/shown_name.h"

namespace corvanta::app::views {

namespace bs = button_style;
using telemetry::ProjectTelemetryTrackSource;
using telemetry::TelemetryTrackEntry;
using ui::Length;

namespace {

constexpr ui::Color kCadenceBlue{0.35f, 0.6f, 0.95f, 1};

Message track_message(TrackMessage m) { return Message{Message::Track{std::move(m)}}; }

// Strava and file sources have icons of their own; any other kind, such as EmbeddedVideo or
// DjiMp4Metadata, gets the clapperboard.
std::string_view source_icon(const ProjectTelemetryTrackSource& source) {
    if (std::holds_alternative<ProjectTelemetryTrackSource::Strava>(source.kind)) return icons::strava_mark();
    if (std::holds_alternative<ProjectTelemetryTrackSource::File>(source.kind)) return sidebar_icons::route();
    return icons::clapperboard();
}

ui::Element icon_action(std::string_view svg, float size, ui::Color colour, Message message) {
    auto b = ui::button(svg_icon(svg, size, colour));
    b.padding(ui::Padding(4)).style(ui::ButtonStyleFn(bs::icon)).on_press(std::move(message));
    return b;
}

ui::Element track_row(const TelemetryTrackEntry& e, ui::Color colour, bool active, bool selected, bool expanded) {
    // Active wins over selected: an active track shows its name in its own colour even when it is
    // also the selected one.
    const ui::Color name_colour = active ? colour : selected ? bs::TEXT : bs::TEXT_MUTED;
    auto chevron = icon_action(expanded ? icons::chevron_down() : icons::chevron_right(), 12, bs::TEXT_DISABLED,
                               track_message(TrackMessage::ToggleTrackIdInSet{e.id}));

    // The name takes what the row leaves beside its eye and trash, cut there, whole on hover.
    auto name = ui::text(side_panel_name(e.name)).size(12).line_height(1.3f).color(name_colour);
    auto label_content = ui::row({svg_icon(source_icon(e.source), 14, e.enabled ? bs::TEXT_MUTED : bs::TEXT_DISABLED),
                                  ui::space(Length::fixed(4), Length::shrink()),
                                  ui::fitted_text(std::move(name), tooltip_text(shown_name(e.name, kShownPathChars), 12))});
    label_content.align_y(ui::Align::Center);
    // The row is made of four separate buttons. This one fills the width the other three leave,
    // and pressing it sends SetPrimaryTrack, while the details open from the chevron alone.
    auto label = ui::button(label_content);
    label.width(Length::fill()).padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(bs::ghost));
    label.on_press(track_message(TrackMessage::SetPrimaryTrack{e.id}));

    // The icon shows the present state, not what a press would do; both forms send the same
    // ToggleTrack.
    auto eye = e.enabled
                   ? icon_action(sidebar_icons::eye(), 14, bs::TEXT, track_message(TrackMessage::ToggleTrack{e.id}))
                   : icon_action(sidebar_icons::eye_off(), 14, bs::TEXT_DISABLED, track_message(TrackMessage::ToggleTrack{e.id}));
    auto trash = icon_action(icons::trash(), 14, bs::TEXT_DISABLED, track_message(TrackMessage::RemoveTelemetryTrack{e.id}));

    auto r = ui::row({chevron, label, eye, trash});
    r.spacing(4).align_y(ui::Align::Center).width(Length::fill());
    auto box = ui::container(r);
    box.width(Length::fill()).padding(ui::Padding(4, 8));
    // The frame and tint mark the active track alone. The tint's alpha is 8 percent of the
    // colour's own, so an opaque colour gives 0.08 and one at 0.5 gives 0.04.
    if (active)
        box.style(ui::ContainerStyle{colour.with_alpha(colour.a * 0.08f), std::nullopt, ui::Border{colour, 2, ui::Radius(4)},
                                     ui::Shadow{}});
    return box;
}

ui::Element caption(std::string text) { return ui::text(std::move(text)).size(10).line_height(1.3f).color(bs::TEXT_DISABLED); }

ui::Element track_details(const TelemetryTrackEntry& e) {
    // Asked for once, the summary serves the point count and three of the channel icons. Details
    // are built for expanded tracks alone, so collapsed rows do not ask for it.
    const auto summary = e.track.summary();
    std::vector<ui::Element> first{caption(std::to_string(summary.point_count) + " points")};
    // A track without a duration shows its point count alone.
    if (const auto d = e.track.duration_seconds()) {
        auto duration = ui::row({ui::space(Length::fixed(16), Length::shrink()), caption(minutes_seconds_text(*d))});
        first.push_back(duration);
    }
    auto first_line = ui::row(std::move(first));
    first_line.spacing(8).align_y(ui::Align::Center);

    std::vector<ui::Element> channels;
    // GPS is read from the entry's capabilities and the other three channels from the summary. A
    // channel the track lacks leaves no gap, as its icon is not added.
    if (e.capabilities.has_gps) channels.push_back(svg_icon(sidebar_icons::route(), 12, bs::GREEN));
    if (summary.has_heart_rate) channels.push_back(svg_icon(icons::heart_pulse(), 12, bs::DANGER));
    if (summary.has_power) channels.push_back(svg_icon(icons::lightning(), 12, bs::AMBER));
    if (summary.has_cadence) channels.push_back(svg_icon(sidebar_icons::bicycle(), 12, kCadenceBlue));
    auto channel_row = ui::row(std::move(channels));
    channel_row.spacing(8);

    auto col =
        ui::column({first_line, ui::space(Length::shrink(), Length::fixed(4)), channel_row,
                    ui::space(Length::shrink(), Length::fixed(4)), caption("Offset: " + signed_seconds_text(e.offset_seconds))});
    col.padding(ui::Padding(0, 24));
    auto box = ui::container(col);
    box.width(Length::fill()).background(bs::SURFACE_CARD);
    return box;
}

ui::Element action_button(std::string_view svg, std::string_view label, Message message) {
    auto content = ui::row({svg_icon(svg, 14, bs::ACCENT), ui::space(Length::fixed(8), Length::shrink()),
                            ui::text(std::string(label)).size(12).color(bs::ACCENT)});
    content.align_y(ui::Align::Center);
    auto b = ui::button(content);
    b.width(Length::fill()).padding(ui::Padding(8, 16)).style(ui::ButtonStyleFn(bs::secondary)).on_press(std::move(message));
    return b;
}

// The add button is offered here without condition; once a track is listed, the panel shows it
// only for embedded telemetry or with the multi-track lab switched on.
ui::Element empty_state(const Document& document) {
    auto texts = ui::column({ui::text("No telemetry loaded").size(12).color(bs::TEXT_DISABLED),
                             ui::space(Length::shrink(), Length::fixed(4)), caption("Import GPX/FIT or load from Strava")});
    texts.align_x(ui::Align::Center);
    auto box = ui::container(texts);
    box.width(Length::fill()).padding(ui::Padding(16)).align_x(ui::Align::Center);
    auto col =
        ui::column({box, ui::space(Length::shrink(), Length::fixed(8)), add_telemetry_button(document.track_manager.entries)});
    col.width(Length::fill());
    return col;
}

}  // namespace

bool from_video(const TelemetryTrackEntry& entry) {
    return std::holds_alternative<ProjectTelemetryTrackSource::EmbeddedVideo>(entry.source.kind) ||
           std::holds_alternative<ProjectTelemetryTrackSource::DjiMp4Metadata>(entry.source.kind);
}

ui::Element telemetry_tracks_panel(const AppState& state) {
    const auto& entries = state.document.track_manager.entries;
    if (entries.empty()) return empty_state(state.document);

    // The active track falls back to the first when the stored id names no listed track.
    const TelemetryTrackEntry* active = state.document.track_manager.active_entry();
    std::vector<ui::Element> col;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const bool expanded = state.editor.expanded_track_ids.contains(e.id);
        // The colour is chosen from the entry and its position in the list, and active is tested
        // for null before its id is read.
        col.push_back(track_row(e, track_display_colour(e, i), active && active->id == e.id,
                                state.editor.selected_telemetry_track == e.id, expanded));
        if (expanded) col.push_back(track_details(e));
        col.push_back(ui::space(Length::shrink(), Length::fixed(8)));
    }
    // One track from a video is enough, enabled or not, since from_video() looks at the source
    // kind alone. The result drives both the note and the add button further down.
    const bool embedded = std::any_of(entries.begin(), entries.end(), from_video);
    if (embedded) {
        auto note = caption(
            "Embedded telemetry is active. Add matching GPX/FIT/SRT below to enrich missing fields, or "
            "disable tracks you do not want to use.");
        note.wrap(true).width(Length::fill());
        col.push_back(note);
    }
    // Merging and sorting by time need a second track to work with, so a single track offers
    // neither.
    if (entries.size() > 1) {
        col.push_back(action_button(sidebar_icons::merge(), "Merge Telemetry", track_message(TrackMessage::MergeTelemetry{})));
        col.push_back(
            action_button(sidebar_icons::sort_by_time(), "Auto-Sort by Time", track_message(TrackMessage::AutoSortByTime{})));
    }
    // The note above points to this button, so embedded telemetry brings it in even with the
    // multi-track lab off. A project with just a GPX track gets it only with the lab on.
    if (embedded || state.preferences.labs.multi_track_telemetry) col.push_back(add_telemetry_button(entries));
    // For support: every track with every sample, and the tracks as they were before a merge.
    col.push_back(action_button(icons::document(), "Export Diagnostics", track_message(TrackMessage::ExportDiagnosticsDialog{})));
    auto panel = ui::column(std::move(col));
    panel.spacing(4).width(Length::fill());
    return panel;
}

}  // namespace corvanta::app::views
