/*
 * Draws the files tab as two captioned sections in one scrolling column: the timeline's clips and
 * the telemetry tracks. video_content turns the clips into labelled rows or offers a load button,
 * and telemetry_tracks_panel supplies the second section. Nothing is changed here; buttons send
 * messages that ask for a file dialog.
 */
#include "app/views/sidebars/files_panel.h"

#include <algorithm>
#include <vector>

#include "app/message/message.h"
#include "app/state/editor_view_state.h"
#include "app/views/kit/swatches.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/sidebar_texts.h"
#include "app/views/sidebars/tracks_panel.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

namespace {

ui::Element accent_label_button(std::string_view label, ui::Padding padding, Message message) {
    auto b = ui::button(ui::text(std::string(label)).size(12).color(bs::ACCENT));
    b.padding(padding).style(ui::ButtonStyleFn(bs::secondary)).on_press(std::move(message));
    return b;
}

// An empty timeline returns the load button alone, without rows or a total. Otherwise the clip
// rows come first, then a smaller add button and the total.
ui::Element video_content(const AppState& state) {
    const auto& clips = state.document.timeline.clips;
    if (clips.empty()) return accent_label_button("+ Load Video", ui::Padding(8, 16), Message{Message::OpenVideoDialog{}});

    std::vector<ClipLabel> labels;
    labels.reserve(clips.size());
    // Labels keep the timeline's order, so the rows follow it too.
    for (const auto& clip : clips) labels.push_back({clip.id, clip.filename});

    // The clip the inspector shows is drawn as the selected row.
    std::optional<ClipId> inspected;
    // The selection can also hold something other than a video clip; its id must not be matched
    // against the video rows, so inspected then stays empty. The active clip is passed separately
    // and may be a different one.
    if (state.editor.selected_clip && state.editor.selected_clip->kind == SelectedClip::Kind::Video)
        inspected = state.editor.selected_clip->id;
    std::vector<ui::Element> children = clip_rows(labels, state.document.active_clip, inspected);
    children.push_back(ui::space(Length::shrink(), Length::fixed(8)));
    children.push_back(accent_label_button("+ Add Clip", ui::Padding(4, 8), Message{Message::AddClipDialog{}}));
    children.push_back(ui::space(Length::shrink(), Length::fixed(4)));
    children.push_back(ui::text(clips_total_text(state.document.timeline)).size(10).color(bs::TEXT_DISABLED));
    auto col = ui::column(std::move(children));
    col.spacing(4).width(Length::fill());
    return col;
}

}  // namespace

std::string clips_total_text(const timeline::Timeline& timeline) {
    // The empty check has to come first, because back() on an empty list is undefined. A last clip
    // that ends at 95 seconds gives a total of 95, gaps before it included.
    const double total = timeline.clips.empty() ? 0.0 : timeline.clips.back().end();
    return "Total: " + minutes_seconds_text(total);
}

ui::Element sidebar_section(std::string_view title, ui::Element content) {
    auto col = ui::column({ui::text(std::string(title)).size(10).color(bs::TEXT_DISABLED),
                           ui::space(Length::shrink(), Length::fixed(8)), std::move(content)});
    col.width(Length::fill());
    return col;
}

ui::Element add_telemetry_button(std::span<const telemetry::TelemetryTrackEntry> entries) {
    // One track from a video is enough to switch the label; the message sent is the same in both
    // cases.
    const bool external = std::any_of(entries.begin(), entries.end(), from_video);
    auto content = ui::row({svg_icon(icons::plus(), 14, bs::ACCENT), ui::space(Length::fixed(8), Length::shrink()),
                            ui::text(external ? "Add External Telemetry" : "Add Telemetry").size(12).color(bs::ACCENT)});
    content.align_y(ui::Align::Center);
    auto b = ui::button(content);
    b.width(Length::fill()).padding(ui::Padding(8, 16)).style(ui::ButtonStyleFn(bs::secondary));
    b.on_press(Message{Message::Track{TrackMessage{TrackMessage::AddTrackDialog{}}}});
    return b;
}

ui::Element files_panel(const AppState& state) {
    auto col = ui::column({sidebar_section("VIDEO", video_content(state)), ui::space(Length::shrink(), Length::fixed(16)),
                           sidebar_section("TELEMETRY", telemetry_tracks_panel(state))});
    col.width(Length::fill());
    // Both sections share this scroll area, so a long clip list moves the telemetry section down
    // instead of squeezing it.
    auto scroll = ui::scrollable(col);
    scroll.width(Length::fill()).height(Length::fill());
    ui::ScrollbarStyle bar;
    bar.width = 10, bar.margin = 0, bar.scroller = bs::BORDER;
    scroll.style(bar);
    return scroll;
}

}  // namespace corvanta::app::views
