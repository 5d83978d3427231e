// The bottom panel: readouts, the sync offset nudges and the timeline area.
#include <cmath>

#include <fmt/format.h>

#include "app/views/editor_views.h"
#include "app/views/look.h"

namespace corvanta::app::views {

namespace {

ui::Element hspace(float px) { return ui::space(ui::Length::fixed(px), ui::Length::shrink()); }

ui::Element nudge(const char* text, double seconds) {
    auto b = ui::button(look::label(text, 10, look::kBright));
    b.padding(ui::Padding(2, 6)).style(ui::ButtonStyleFn(look::secondary_button)).on_press(Message::NudgeOffset{seconds});
    return b;
}

bool shows_sync_offset(const AppState& state) {
    if (state.track_manager.entries.empty()) return false;
    if (state.timeline.clips.empty()) return true;
    for (const auto& c : state.timeline.clips)
        if (!c.telemetry_sync_time) return true;
    return false;
}

// Until the timeline widget is in, the area is a scrub bar over the whole timeline.
ui::Element timeline_area(const AppState& state) {
    const double duration = std::fmax(state.timeline_canvas.video_duration, state.duration_seconds);
    if (!(duration > 0)) {
        auto empty = ui::space(ui::Length::fill(), ui::Length::fixed(96));
        return empty;
    }
    auto bar = ui::slider(0, duration, std::fmin(state.playhead_time, duration));
    bar.on_change([](double t) { return Message::Timeline{TimelineMessage::ScrubTo{t}}; });
    bar.on_release(Message::Timeline{TimelineMessage::ScrubEnded{}});
    bar.width(ui::Length::fill()).id("timeline.scrub");
    auto area = ui::container(bar);
    area.width(ui::Length::fill()).height(96).padding(ui::Padding(16, 16)).align_y(ui::Align::Start);
    return area;
}

}  // namespace

ui::Element timeline_panel(const AppState& state) {
    auto playhead = look::label(time_text(state.playhead_time), 12, look::kBright);
    playhead.id("timeline.playhead");
    auto duration = look::label(time_text(state.duration_seconds), 12, look::kMuted);
    duration.id("timeline.duration");
    auto left = ui::container(ui::row({playhead, hspace(16), look::label("/", 12, look::kMuted), hspace(16), duration}));
    left.width(ui::Length::fill());

    ui::Element right = hspace(0);
    if (shows_sync_offset(state)) {
        auto value = look::label(fmt::format("{:+.1f}s", state.telemetry_offset), 10, look::kBright);
        value.id("timeline.offset");
        auto nudges = ui::row({look::label("Sync Offset:", 10, look::kMuted), hspace(8), nudge("-1s", -1.0),
                               nudge("-0.1s", -0.1), hspace(4), value, hspace(4), nudge("+0.1s", 0.1), nudge("+1s", 1.0)});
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
