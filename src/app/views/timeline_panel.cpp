// The bottom panel: readouts, the sync offset nudges and the timeline area.
#include <any>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "app/views/editor_views.h"
#include "app/views/look.h"
#include "app/views/timeline_adapter.h"
#include "app/views/kit/spacing.h"
#include "ui/timeline/program.h"

namespace corvanta::app::views {

namespace {


ui::Element nudge(const char* text, double seconds) {
    auto b = ui::button(look::label(text, 10, look::kBright));
    b.padding(ui::Padding(2, 6)).style(ui::ButtonStyleFn(look::secondary_button)).on_press(Message{Message::NudgeOffset{seconds}});
    return b;
}

bool shows_sync_offset(const AppState& state) {
    if (state.track_manager.entries.empty()) return false;
    if (state.timeline.clips.empty()) return true;
    for (const auto& c : state.timeline.clips)
        if (!c.telemetry_sync_time) return true;
    return false;
}

// The timeline widget over the application's TimelineCanvas; its events arrive as timeline
// messages through the adapter.
ui::Element timeline_area(const AppState& state) {
    const auto& tc = state.timeline_canvas;
    auto program = std::make_shared<ui::timeline::TimelineProgram>(tc, [](ui::timeline::TimelineEvent e) {
        return std::any(Message(Message::Timeline{to_timeline_message(std::move(e))}));
    });
    auto widget = ui::canvas(std::move(program));
    widget.width(ui::Length::fill()).height(std::fmax(tc.content_height().first, 96.0f)).id("timeline.widget");
    return widget;
}

}  // namespace

ui::Element timeline_panel(const AppState& state) {
    auto playhead = look::label(time_text(state.playhead_time), 12, look::kBright);
    playhead.id("timeline.playhead");
    auto duration = look::label(time_text(state.duration_seconds), 12, look::kMuted);
    duration.id("timeline.duration");
    auto left = ui::container(ui::row({playhead, hgap(16), look::label("/", 12, look::kMuted), hgap(16), duration}));
    left.width(ui::Length::fill());

    ui::Element right = hgap(0);
    if (shows_sync_offset(state)) {
        auto value = look::label(fmt::format("{:+.1f}s", state.telemetry_offset), 10, look::kBright);
        value.id("timeline.offset");
        auto nudges = ui::row({look::label("Sync Offset:", 10, look::kMuted), hgap(8), nudge("-1s", -1.0),
                               nudge("-0.1s", -0.1), hgap(4), value, hgap(4), nudge("+0.1s", 0.1), nudge("+1s", 1.0)});
        nudges.align_y(ui::Align::Center);
        right = nudges;
    }
    auto right_zone = ui::container(right);
    right_zone.width(ui::Length::fill()).align_x(ui::Align::End);

    auto toolbar = ui::row({left, right_zone});
    toolbar.padding(ui::Padding(4, 8)).align_y(ui::Align::Center).width(ui::Length::fill());
    auto col = ui::column({toolbar, timeline_area(state)});
    col.width(ui::Length::fill());
    auto panel = ui::container(col);
    panel.width(ui::Length::fill()).background(look::kPanel).border({look::kHairline, 1, 0});
    return panel;
}

}  // namespace corvanta::app::views
