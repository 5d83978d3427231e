// The bottom panel: the auto-sync notice cards, the toolbar (readouts, split, Shots/Keyframes,
// zoom strip, sync offset nudges) and the timeline widget.
#include <algorithm>
#include <any>
#include <cmath>
#include <fmt/format.h>
#include <memory>

#include "app/state/editor_view_state.h"
#include "app/state/track_queries.h"
#include "app/views/editor_views.h"
#include "app/views/inspector/video_clip_inspector.h"
#include "app/views/kit/buttons.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/zoom_control.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/look.h"
#include "app/views/look/spacing.h"
#include "app/views/timeline_adapter.h"
#include "app/views/timeline_panel_zoom.h"
#include "timeline/operations.h"
#include "ui/timeline/program.h"

namespace corvanta::app::views {

namespace bs = button_style;

namespace {

Message tl_message(TimelineMessage m) { return Message{Message::Timeline{std::move(m)}}; }

// A label without a colour of its own takes the button style's text colour.
ui::Element nudge(const char* text, double seconds) {
    auto label = ui::text(text);
    label.size(10).line_height(1.3f);
    auto b = ui::button(label);
    b.padding(ui::Padding(2, 6)).style(ui::ButtonStyleFn(bs::secondary)).on_press(Message{Message::NudgeOffset{seconds}});
    // The sign and one decimal keep the four ids apart: -1.0 gives "timeline.nudge.-1.0" and 0.1
    // gives "timeline.nudge.+0.1".
    b.id(fmt::format("timeline.nudge.{:+.1f}", seconds));
    return b;
}

// The shared offset matters only while something still depends on it. Without telemetry tracks
// there is nothing to shift; with tracks but no clips the row is shown; otherwise one clip without
// its own sync time is enough to show it.
bool shows_sync_offset(const Document& document) {
    if (document.track_manager.entries.empty()) return false;
    if (document.timeline.clips.empty()) return true;
    for (const auto& c : document.timeline.clips)
        if (!c.telemetry_sync_time) return true;
    return false;
}

// The split's own refusal rule, so the button never lights where the split would do nothing.
bool can_split(const AppState& state) {
    return corvanta::timeline::operations::can_split_at(state.document.timeline, state.playhead_time);
}

ui::Element split_button(const AppState& state) {
    // Evaluated once, so the icon's colour and the presence of the press message can't disagree.
    const bool possible = can_split(state);
    auto b = ui::button(svg_icon(icons::scissors(), 14, possible ? look::kBright : look::kMuted));
    b.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(bs::secondary));
    b.on_press_maybe(possible ? std::optional<Message>(tl_message(TimelineMessage::SplitAtPlayhead{})) : std::nullopt);
    b.id("timeline.split");
    return tooltip_above(b, look::label("Split clip at playhead (B)", 10, look::kBright));
}

ui::Element camera_mode_switch(const AppState& state) {
    // A zero-width gap stands in for the switch, since the toolbar's row expects an element here.
    if (!state.editor.timeline_canvas.has_camera_lane) return hgap(0);
    const SegmentedOption options[] = {
        {"Shots", Message{Message::Settings{SettingsMessage::SetCameraKeyframes{false}}}},
        {"Keyframes", Message{Message::Settings{SettingsMessage::SetCameraKeyframes{true}}}},
    };
    // The index follows the order of the options above: 0 is Shots, 1 is Keyframes. Reordering
    // them means changing this line too.
    const std::size_t selected = state.preferences.ui.camera_keyframes ? 1 : 0;
    auto control = compact_segmented_control(options, selected, static_cast<float>(selected));
    control.id("timeline.camera_mode");
    return control;
}

ui::Element zoom_strip(const EditorViewState& editor) {
    const ZoomStripValues z = zoom_strip_values(editor.timeline_canvas);
    auto strip = timeline_zoom_control(z.label, z.thumb_start, z.thumb_width, z.zoom_out, z.zoom_in,
                                       tl_message(TimelineMessage::FitZoom{}),
                                       [](float f) { return tl_message(TimelineMessage::ScrollToFraction{f}); });
    strip.id("timeline.zoom");
    auto zone = ui::column({vgap(3), strip});
    zone.align_x(ui::Align::Center);
    return zone;
}

// The value is what the nudges beside it move: the selected synced clip's own sync time, else the
// offset of the track a nudge targets.
ui::Element sync_offset_row(const AppState& state) {
    // The dereference relies on nudged_clip returning either null or a clip that has a sync time.
    const auto* clip = handlers::telemetry::nudged_clip(state);
    const double offset = clip ? *clip->telemetry_sync_time : handlers::telemetry::nudged_offset(state);
    // 0.05 is half the smallest nudge, so a tiny remainder left by repeated 0.1 s steps still
    // counts as zero and stays in the quiet colour, while an offset of 0.1 is accented.
    auto value = look::label(inspector::format_offset_seconds(offset), 12, std::fabs(offset) < 0.05 ? look::kSecondary : look::kAccent);
    value.id("timeline.offset");
    auto row = ui::row({look::label("Sync Offset:", 10, look::kMuted), hgap(8), nudge("-1s", -1.0), nudge("-0.1s", -0.1), hgap(4),
                        value, hgap(4), nudge("+0.1s", 0.1), nudge("+1s", 1.0)});
    row.align_y(ui::Align::Center);
    return row;
}

ui::Element toolbar(const AppState& state) {
    auto playhead = look::label(time_text(state.playhead_time), 12, look::kBright);
    playhead.id("timeline.playhead");
    auto duration = look::label(time_text(state.duration_seconds), 12, look::kMuted);
    duration.id("timeline.duration");
    auto left_row = ui::row({playhead, hgap(16), look::label("/", 12, look::kMuted), hgap(16), duration, hgap(16),
                             split_button(state), hgap(16), camera_mode_switch(state)});
    left_row.align_y(ui::Align::Center);
    auto left = ui::container(left_row);
    // The left and right containers both fill, sharing the spare width, which keeps the zoom strip
    // in the middle. For the same reason the right one is present even when the offset row is not
    // shown.
    left.width(ui::Length::fill());

    auto right = ui::container(shows_sync_offset(state.document) ? sync_offset_row(state) : hgap(0));
    right.width(ui::Length::fill()).align_x(ui::Align::End);

    auto row = ui::row({left, zoom_strip(state.editor), right});
    row.padding(ui::Padding(4, 8)).align_y(ui::Align::Center).width(ui::Length::fill());
    return row;
}

// The id names the card and is also the prefix of its two button ids, for example
// "timeline.sync_hint.got_it". The two messages are what those buttons send.
struct HintCard {
    const char* id;
    const char* title;
    const char* body;
    Message got_it;
    Message never;
};

ui::Element hint_card(const HintCard& card) {
    auto text = ui::column({look::label(card.title, 12, look::kBright), look::label(card.body, 10, look::kSecondary)});
    text.spacing(4);
    const auto button = [](const char* label, ui::Color colour, Message m, std::string id) {
        auto b = ui::button(look::label(label, 12, colour));
        b.padding(ui::Padding(8, 16)).style(ui::ButtonStyleFn(bs::secondary)).on_press(std::move(m));
        b.id(std::move(id));
        return b;
    };
    auto row =
        ui::row({text, ui::horizontal_space(), button("Got it", look::kBright, card.got_it, fmt::format("{}.got_it", card.id)),
                 hgap(4), button("Don't show again", look::kSecondary, card.never, fmt::format("{}.never", card.id))});
    row.spacing(8).align_y(ui::Align::Center).width(ui::Length::fill());
    auto box = ui::container(row);
    box.width(ui::Length::fill()).padding(ui::Padding(8, 16));
    box.style(ui::ContainerStyle{look::kSurface, std::nullopt, ui::Border{look::kAccent, 1, ui::Radius(0)}, {}});
    box.id(card.id);
    return box;
}

// The timeline widget over the application's TimelineCanvas; its events arrive as timeline
// messages through the adapter.
ui::Element timeline_area(const EditorViewState& editor) {
    const auto& tc = editor.timeline_canvas;
    auto program = std::make_shared<ui::timeline::TimelineProgram>(tc, [](ui::timeline::TimelineEvent e) {
        // The event is wrapped as a Message before it goes into std::any. An any_cast has to name
        // the exact stored type, so storing the bare Message::Timeline would make a cast to
        // Message fail.
        return std::any(Message(Message::Timeline{to_timeline_message(std::move(e))}));
    });
    auto widget = ui::canvas(std::move(program));
    // timeline_widget_origin in the context menu repeats this height to find the widget's top
    // edge; change both together.
    widget.width(ui::Length::fill()).height(std::fmax(tc.content_height().first, 96.0f)).id("timeline.widget");
    return widget;
}

}  // namespace

// Example with a 1000 px track, 100 s of content, 20 px/s and a fit zoom of 10 px/s: 50 s are
// visible against 100 s at fit, so the label is "50%" and the thumb is 0.5 wide. Scrolled to 25 s
// of a possible 50 s, the thumb starts at 25 / 50 * 0.5 = 0.25.
ZoomStripValues zoom_strip_values(const ui::timeline::TimelineCanvas& tc) {
    ZoomStripValues v;
    // Only the part right of content_origin shows time. Before the first layout there is no
    // viewport, the track counts as 0, and the label and thumb keep their defaults of "100%" and
    // full width.
    const float track = tc.viewport ? std::fmax(0.0f, tc.viewport->width - ui::timeline::content_origin) : 0.0f;
    const double content = tc.total_duration();
    const float zoom = tc.pixels_per_second;
    const bool known = tc.viewport && track > 0 && content > 0;
    const float fit = tc.min_zoom(track);

    if (known && zoom > 0) {
        const double visible = track / zoom;
        const double fit_visible = track / fit;
        // Taking the larger range keeps the ratio at 1 or less even when the zoom is below the fit
        // zoom.
        const double widest = std::max(visible, fit_visible);
        const double ratio = widest > 0 ? visible / widest : 1.0;
        // The lower bound keeps a deep zoom from reading "0%": a ratio of 0.003 rounds to 0 and is
        // shown as 1%. The thumb's width uses the ratio without this rounding.
        const double percent = std::clamp(std::round(ratio * 100.0), 1.0, 100.0);
        v.label = fmt::format("{}%", static_cast<int>(percent));
        v.thumb_width = static_cast<float>(ratio);
        const double max_scroll = std::fmax(0.0, content - visible);
        // The scrolled fraction is applied to the room the thumb leaves free, so at the maximum
        // scroll the thumb's right end meets the strip's end. With nothing to scroll it stays at
        // 0, which also avoids dividing by zero.
        v.thumb_start =
            max_scroll > 0 ? static_cast<float>(tc.scroll_offset / max_scroll * std::fmax(0.0, 1.0 - std::clamp(ratio, 0.0, 1.0)))
                           : 0.0f;
    }

    // Both buttons keep the centre of the visible range where it is when the width is known.
    const auto zoom_to = [&](float next) -> Message {
        // Continuing the example, zooming in from 20 to 25 px/s at a scroll of 25 s: the centre is
        // 25 + 25 = 50 s, 40 s will be visible, so the new scroll is 50 - 20 = 30 s, within the
        // limit of 60 s. Near either end of the content the clamp wins and the centre moves.
        if (track > 0 && content > 0 && zoom > 0) {
            const double centre = tc.scroll_offset + 0.5 * track / zoom;
            const double highest = std::fmax(0.0, content - track / next);
            const double scroll = std::clamp(centre - 0.5 * track / next, 0.0, highest);
            return tl_message(TimelineMessage::SetZoomAndScroll{scroll, next});
        }
        // Without a usable width or content there is no centre to hold, so only the zoom is sent.
        return tl_message(TimelineMessage::SetZoom{next});
    };
    // The 1% margin keeps the button off when the zoom differs from fit only by float rounding.
    // The factors 0.8 and 1.25 are reciprocals, so one step in and one step out return to the
    // start (20, 25, 20) unless a bound cuts a step short.
    if (known && zoom > fit * 1.01f) v.zoom_out = zoom_to(std::fmin(100.0f, std::fmax(fit, 0.8f * zoom)));
    // Doesn't ask for a known width, so zooming in works before the first layout. From 90 px/s the
    // step would reach 112.5 and is held at 100, after which the button has no message.
    if (zoom < 99.0f) v.zoom_in = zoom_to(std::fmin(100.0f, std::fmax(fit, 1.25f * zoom)));
    return v;
}

// The two hints have separate flags and can both be shown, stacked above the toolbar.
ui::Element timeline_panel(const AppState& state) {
    std::vector<ui::Element> rows;
    if (state.editor.show_auto_sync_hint)
        rows.push_back(hint_card({"timeline.sync_hint", "Auto-synced to telemetry data",
                                  "Nudge with [ ] keys (0.1s) or Alt+Arrow (1s). Use Sync to Map for precision.",
                                  Message{Message::DismissAutoSyncHint{}}, Message{Message::NeverShowAutoSyncHint{}}}));
    if (state.editor.show_auto_sync_failure_hint)
        rows.push_back(
            hint_card({"timeline.sync_failure_hint", "Couldn't auto-sync to telemetry",
                       "Your clips don't have matching GPS or timestamp data. Right-click any clip to Auto "
                       "Sync This Clip or Sync to Map for manual alignment.",
                       Message{Message::DismissAutoSyncFailureHint{}}, Message{Message::NeverShowAutoSyncFailureHint{}}}));
    rows.push_back(toolbar(state));
    // The widget has to stay the last row: timeline_widget_origin assumes that its bottom edge is
    // the window's bottom edge.
    rows.push_back(timeline_area(state.editor));
    auto col = ui::column(std::move(rows));
    col.width(ui::Length::fill());
    auto panel = ui::container(col);
    panel.width(ui::Length::fill()).background(ui::Color{0.09f, 0.09f, 0.10f, 1}).border({look::kHairline, 1, 0});
    return panel;
}

}  // namespace corvanta::app::views
