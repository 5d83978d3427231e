#include "app/views/inspector/video_clip_inspector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

#include "app/state/editor_view_state.h"
#include "app/state/track_queries.h"
#include "app/views/inspector/camera_sections.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/buttons.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/rows.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/info_rows.h"
#include "app/views/look/sidebar_icons.h"
#include "text_format/time_text.h"
#include "text_format/value_text.h"
#include "timeline/operations.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using ui::Length;

namespace {

constexpr std::size_t kPathChars = 35;

Message timeline_message(TimelineMessage m) { return Message{Message::Timeline{std::move(m)}}; }

Message offset_message(double offset) {
    return timeline_message(TimelineMessage{TimelineMessage::SetLegacyTelemetryOffset{offset, true}});
}

ui::Element header(const timeline::Clip& clip) {
    auto title =
        centred_row({svg_icon(icons::clapperboard(), 20, bs::ACCENT), hgap(8), fitted_label(label(display_text(clip.filename), 14, bs::TEXT))});
    return column({title, gap(4), caption("Video Clip")}, 0);
}

ui::Element reset_button(Message message) {
    auto content = centred_row({svg_icon(icons::reset(), 12, bs::TEXT_MUTED), hgap(4), label("Reset to 0", 10, bs::TEXT_MUTED)});
    return padded_button(content, ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary), std::move(message));
}

ui::Element sync_to_map_button(const Document& document, ClipId id) {
    auto content = centred_row({svg_icon(icons::folded_map(), 16, bs::WHITE), hgap(8), label("Sync to Map", 12, bs::WHITE)});
    auto inner = ui::container(content);
    inner.width(Length::fill()).align_x(ui::Align::Center);
    std::optional<Message> message;
    if (document.track_manager.active_entry()) message = Message{Message::Sync{SyncMessage{SyncMessage::EnterSyncMode{id}}}};
    auto b = padded_button(inner, ui::Padding(8, 16), ui::ButtonStyleFn(bs::primary), std::move(message));
    b.width(Length::fill());
    return b;
}

ui::Element sync_section(const AppState& state, const timeline::Clip& clip) {
    std::string_view name, hint;
    std::string value;
    std::vector<Message> nudges;
    std::optional<Message> reset;
    constexpr std::array<double, 4> kSteps{-1.0, -0.1, 0.1, 1.0};
    if (clip.telemetry_sync_time) {
        const double t = *clip.telemetry_sync_time;
        name = "Clip Sync Position";
        hint = "Nudge with [ ] keys to fine-tune";
        value = text_format::format_clip_time(t);
        for (double step : kSteps) nudges.push_back(Message{Message::NudgeOffset{step}});
        reset = Message{Message::NudgeOffset{-t}};
    } else if (!state.document.track_manager.entries.empty()) {
        // With telemetry tracks the nudges move the track the preview and the export read.
        const double offset = handlers::telemetry::nudged_offset(state);
        name = "Telemetry Offset";
        hint = "Negative = telemetry starts before video";
        value = format_offset_seconds(offset);
        for (double step : kSteps) nudges.push_back(Message{Message::NudgeOffset{step}});
        reset = Message{Message::NudgeOffset{-offset}};
    } else {
        const double offset = state.document.telemetry_offset;
        name = "Telemetry Offset";
        hint = "Negative = telemetry starts before video";
        value = format_offset_seconds(offset);
        for (double step : kSteps) nudges.push_back(offset_message(offset + step));
        reset = offset_message(0.0);
    }
    return column(
        {label(name, 12, bs::TEXT_MUTED), gap(4),
         time_nudge_buttons(std::move(value), std::move(nudges[0]), std::move(nudges[1]), std::move(nudges[2]),
                            std::move(nudges[3])),
         gap(4), caption(hint), gap(8), reset_button(std::move(*reset)), gap(8), sync_to_map_button(state.document, clip.id)},
        0);
}

ui::Element move_button(std::string_view text, std::optional<Message> message) {
    return padded_button(label(text, 10, message ? bs::TEXT_MUTED : bs::TEXT_DISABLED), ui::Padding(4, 8),
                         ui::ButtonStyleFn(bs::secondary), std::move(message));
}

// One place earlier or later in the clip order, or to start at the playhead.
ui::Element move_row(const AppState& state, const timeline::Clip& clip) {
    using T = TimelineMessage;
    const auto& clips = state.document.timeline.clips;
    std::size_t index = 0;
    while (index < clips.size() && clips[index].id != clip.id) ++index;
    std::optional<Message> earlier, later;
    if (index > 0 && index < clips.size()) earlier = timeline_message(T{T::ReorderClip{clip.id, index - 1}});
    if (index + 1 < clips.size()) later = timeline_message(T{T::ReorderClip{clip.id, index + 1}});
    // Over another clip the move would push that clip along (or pull it in front): say so instead.
    const double t = state.playhead_time;
    const bool over_another =
        std::any_of(clips.begin(), clips.end(), [&](const timeline::Clip& c) { return c.id != clip.id && c.timeline_start <= t && t < c.end(); });
    std::optional<Message> to_playhead;
    if (!over_another && corvanta::timeline::operations::move_to_time_changes(state.document.timeline, clip.id, t))
        to_playhead = timeline_message(T{T::MoveClipToTime{clip.id, t}});
    auto row = centred_row({move_button("Earlier", std::move(earlier)), hgap(4), move_button("Later", std::move(later)), hgap(4),
                            move_button("To Playhead", std::move(to_playhead))});
    if (!over_another) return row;
    return column({std::move(row), gap(4), caption("The playhead is over another clip")}, 0);
}

ui::Element timing_section(const AppState& state, const timeline::Clip& clip) {
    return column({video_info_row("Timeline Start", text_format::format_clock_duration(clip.timeline_start)),
                   video_info_row("Duration", text_format::format_clock_duration(clip.duration)),
                   video_info_row("Timeline End", text_format::format_clock_duration(clip.timeline_start + clip.duration)),
                   gap(4), move_row(state, clip)},
                  4);
}

ui::Element flip_row(std::string_view name, std::string_view key, bool on, const EditorViewState& editor, Message message) {
    return toggle_row(name, std::nullopt, editor.ui_animations.switch_value(key, on), std::move(message), 8, 0);
}

ui::Element transform_section(const AppState& state, const timeline::Clip& clip) {
    using T = TimelineMessage;
    std::vector<ui::Element> items{flip_row("Flip Horizontal", "video.flip_horizontal", clip.flip_horizontal, state.editor,
                                            timeline_message(T{T::FlipHorizontal{clip.id}})),
                                   flip_row("Flip Vertical", "video.flip_vertical", clip.flip_vertical, state.editor,
                                            timeline_message(T{T::FlipVertical{clip.id}})),
                                   gap(8), caption("Correct upside-down or mirrored video")};
    const auto& clips = state.document.timeline.clips;
    if (clips.size() >= 2) {
        const bool all_h = std::all_of(clips.begin(), clips.end(), [](const auto& c) { return c.flip_horizontal; });
        const bool all_v = std::all_of(clips.begin(), clips.end(), [](const auto& c) { return c.flip_vertical; });
        items.push_back(gap(16));
        items.push_back(caption(fmt::format("ALL CLIPS ({})", clips.size())));
        items.push_back(gap(4));
        items.push_back(flip_row("Flip All Horizontal", "video.flip_all_horizontal", all_h, state.editor,
                                 timeline_message(T{T::FlipAllHorizontal{}})));
        items.push_back(flip_row("Flip All Vertical", "video.flip_all_vertical", all_v, state.editor,
                                 timeline_message(T{T::FlipAllVertical{}})));
    }
    return column(std::move(items), 0);
}

ui::Element media_section(const timeline::Clip& clip) {
    const double fps = std::isfinite(clip.fps) ? clip.fps : 0.0;
    return column({video_info_row("Resolution", fmt::format("{}x{}", clip.resolution.width, clip.resolution.height)),
                   video_info_row("Frame Rate", fmt::format("{:.2f} fps", fps)),
                   // Shown only: the path's bytes never go back to a file operation from here.
                   video_info_row("File Path", text_format::shorten_keeping_start(clip.path.native(), kPathChars))},
                  4);
}

ui::Element action_button(std::string_view svg, ui::Color colour, std::string_view text, Message message) {
    auto content = centred_row({svg_icon(svg, 14, colour), hgap(4), label(text, 12, colour)});
    auto inner = ui::container(content);
    inner.width(Length::fill()).align_x(ui::Align::Center);
    auto b = padded_button(inner, ui::Padding(8, 16), ui::ButtonStyleFn(bs::secondary), std::move(message));
    b.width(Length::fill_portion(1));
    return b;
}

ui::Element actions_section(ClipId id) {
    using T = TimelineMessage;
    auto buttons = ui::row({action_button(sidebar_icons::folder(), bs::TEXT, "Replace", timeline_message(T{T::ReplaceClip{id}})),
                            action_button(icons::trash(), bs::DANGER, "Remove", timeline_message(T{T::AskRemoveClip{id}}))});
    buttons.spacing(8).width(Length::fill());
    return column({buttons, gap(8),
                   column({caption("Replace keeps timeline position and settings."), caption("Edit > Undo brings a removed clip back.")}, 4)},
                  0);
}

}  // namespace

std::string format_offset_seconds(double offset) {
    if (std::isnan(offset)) offset = 0;
    return offset >= 0 ? fmt::format("+{:.1f}s", std::fabs(offset)) : fmt::format("{:.1f}s", offset);
}

ui::Element video_clip_inspector(const AppState& state, ClipId id) {
    const timeline::Clip* clip = state.find_clip(id);
    if (!clip) return column({label("Clip not found", 12, bs::TEXT_DISABLED)}, 0);

    std::vector<ui::Element> items{header(*clip), gap(16)};
    for (auto& section : camera_sections(state, *clip)) {
        items.push_back(std::move(section));
        items.push_back(gap(8));
    }
    items.push_back(ruled_section("SYNC", sync_section(state, *clip)));
    items.push_back(gap(8));
    items.push_back(ruled_section("TIMING", timing_section(state, *clip)));
    items.push_back(gap(8));
    items.push_back(ruled_section("TRANSFORM", transform_section(state, *clip)));
    items.push_back(gap(8));
    items.push_back(ruled_section("MEDIA INFO", media_section(*clip)));
    items.push_back(gap(8));
    items.push_back(ruled_section("ACTIONS", actions_section(clip->id)));
    return column(std::move(items), 0);
}

}  // namespace corvanta::app::views::inspector
