// The bar across the top of the editor: clip name, aspect and sport, transport and the times.
#include <cmath>

#include "app/handlers/playback_controls.h"
#include <fmt/format.h>

#include "app/views/editor_views.h"
#include "app/views/look.h"
#include "app/views/kit/spacing.h"
#include "project/paths.h"

namespace corvanta::app::views {

namespace {

using look::Icon;


ui::Element transport_button(Icon which, float size, PlaybackMessage message, std::string id) {
    auto b = ui::button(look::icon(which, size, which == Icon::Play || which == Icon::Pause ? look::kBright : look::kSecondary));
    b.padding(8).style(ui::ButtonStyleFn(look::ghost_button)).on_press(Message{Message::Playback{std::move(message)}});
    b.id(std::move(id));
    return b;
}

ui::Element time_group(const AppState& state) {
    ui::Element now;
    if (state.timecode_editing) {
        now = ui::text_input("00:00:00", state.timecode_input);
        now.width(80).padding(ui::Padding(2, 4)).size(13);
        now.on_input([](const std::string& t) { return Message{Message::Playback{PlaybackMessage::TimecodeInputChanged{t}}}; });
        now.on_submit(Message{Message::Playback{PlaybackMessage::SubmitTimecode{}}});
        now.id("header.timecode_input");
    } else {
        now = ui::mouse_area(look::label(time_text(state.playhead_time), 13, look::kBright));
        now.interaction(ui::CursorShape::Text).on_press(Message{Message::Playback{PlaybackMessage::StartTimecodeEdit{}}});
        now.id("header.playhead");
    }
    auto duration = look::label(time_text(state.duration_seconds), 13, look::kSecondary);
    duration.id("header.duration");
    auto row = ui::row({hgap(24), now, look::label(" / ", 13, look::kMuted), duration});
    row.align_y(ui::Align::Center);
    return row;
}

ui::Element range_group(const AppState& state) {
    const auto& tc = state.timeline_canvas;
    if (!(tc.export_start > 0 || tc.export_end < tc.video_duration - 0.1)) return hgap(0);
    auto row = ui::row({hgap(24), look::label("|", 13, look::kMuted), hgap(8), look::label("IN:", 12, look::kMuted),
                        look::label(time_text(tc.export_start), 12, look::kAccent), hgap(4),
                        look::label("OUT:", 12, look::kMuted), look::label(time_text(tc.export_end), 12, look::kAccent),
                        hgap(4), look::label(fmt::format("({:.1f}s)", tc.export_end - tc.export_start), 12, look::kSecondary)});
    row.align_y(ui::Align::Center).id("header.range");
    return row;
}

}  // namespace

std::string time_text(double seconds) { return handlers::playback::timecode_text(seconds); }

ui::Element editor_header(const AppState& state) {
    auto name = look::label(state.active_video_path ? project::paths::display_text(state.active_video_path->filename())
                                                     : std::string("Untitled Project"),
                            13, look::kBright);
    name.id("header.clip_name").wrap(false);
    auto logo = ui::container(look::icon(Icon::Logo, 22, look::kAccent));
    logo.padding(ui::Padding(2, 4));
    auto left = ui::row({logo, hgap(4), name, hgap(24), look::icon(Icon::Crop, 20, look::kSecondary)});
    left.align_y(ui::Align::Center);

    const bool playing = state.is_playing();
    auto transport = ui::row({
        transport_button(Icon::CaretLeft, 16, PlaybackMessage::JumpToStart{}, "transport.start"),
        transport_button(Icon::SkipBack, 18, PlaybackMessage::SkipBackward{}, "transport.back"),
        transport_button(playing ? Icon::Pause : Icon::Play, 20, PlaybackMessage::TogglePlayback{}, "transport.play"),
        transport_button(Icon::SkipForward, 18, PlaybackMessage::SkipForward{}, "transport.forward"),
        transport_button(Icon::CaretRight, 16, PlaybackMessage::JumpToEnd{}, "transport.end"),
    });
    transport.spacing(4).align_y(ui::Align::Center);
    auto centre = ui::row({transport, time_group(state), range_group(state)});
    centre.align_y(ui::Align::Center);

    auto row = ui::row({left, ui::horizontal_space(), centre, ui::horizontal_space()});
    row.padding(ui::Padding(8, 16)).align_y(ui::Align::Center).width(ui::Length::fill());
    auto bar = ui::container(row);
    bar.width(ui::Length::fill()).background(look::kPanel);
    return bar;
}

}  // namespace corvanta::app::views
