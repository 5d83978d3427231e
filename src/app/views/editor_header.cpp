// The bar across the top of the editor: clip name, aspect and sport, transport and the times.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <iterator>
#include <vector>

#include "app/state/editor_view_state.h"
#include "app/steps/timecode.h"
#include "app/views/editor_views.h"
#include "app/views/kit/buttons.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/look.h"
#include "app/views/look/spacing.h"
#include "core/shown_name.h"
#include "project/paths.h"
#include "telemetry/importers/sport_tables.h"

namespace corvanta::app::views {

namespace {

using look::Icon;
using project::AspectPreset;
using telemetry::SportType;

// What the bar's left half has room for beside the selectors at the window's default width.
constexpr std::size_t kHeaderNameChars = 40;
// What a narrow window still shows of the name: its first letters, enough to tell clips apart.
constexpr float kLeastNameWidth = 80;

constexpr AspectPreset kAspects[] = {AspectPreset::Original, AspectPreset::Landscape16x9, AspectPreset::Portrait9x16,
                                     AspectPreset::Square1x1, AspectPreset::Portrait4x5};
// Walking and Swimming are not offered, though a project may hold them (shown, none marked).
constexpr SportType kOfferedSports[] = {SportType::Cycling, SportType::Running, SportType::Motorsport, SportType::Drone,
                                        SportType::Other};

std::string aspect_label(AspectPreset a) {
    switch (a) {
        case AspectPreset::Original: return "Original";
        case AspectPreset::Landscape16x9: return "16:9 Landscape";
        case AspectPreset::Portrait9x16: return "9:16 Portrait";
        case AspectPreset::Square1x1: return "1:1 Square";
        case AspectPreset::Portrait4x5: return "4:5 Portrait";
    }
    return "Original";
}

// The picker shows the sport under the name the importers already use for it.
std::string sport_label(SportType s) { return std::string(corvanta::telemetry::sport_log_name(s)); }

ui::Element dark_pick_list(ui::Element e) {
    e.size(12).line_height(1.3f).padding(ui::Padding(4, 8)).style(ui::PickListStyleFn(button_style::pick_list));
    return e;
}

ui::Element aspect_group(const Document& document) {
    const std::vector<AspectPreset> options(std::begin(kAspects), std::end(kAspects));
    // The canvas keeps the choice as its byte; anything past 4:5 is shown as recorded.
    const auto current = static_cast<AspectPreset>(std::min<std::uint8_t>(document.overlay.aspect_ratio, 4));
    auto picker = dark_pick_list(ui::pick_list_of(options, std::optional<AspectPreset>(current), aspect_label,
                                                  [](AspectPreset a) { return Message{Message::ChangeAspectRatio{a}}; }));
    picker.id("header.aspect");
    auto row = ui::row({look::icon(Icon::Crop, 20, look::kSecondary), hgap(4), picker});
    row.align_y(ui::Align::Center);
    return row;
}

ui::Element sport_group(const Document& document) {
    const std::vector<SportType> options(std::begin(kOfferedSports), std::end(kOfferedSports));
    // A project without a sport gets every overlay kind offered, so the picker must not claim one.
    const std::optional<SportType> sport = document.project_sport_type;
    auto picker = dark_pick_list(ui::pick_list_of(
        options, sport, sport_label, [](SportType s) { return Message{Message::Project{ProjectMessage::SetSportType{s}}}; },
        "No sport"));
    picker.id("header.sport");
    auto sport_icon = svg_icon(sport_icon_svg(sport.value_or(SportType::Other)), 24, look::kBright);
    sport_icon.id("header.sport_icon");
    auto row = ui::row({hgap(8), sport_icon, hgap(4), picker});
    row.align_y(ui::Align::Center);
    auto tip_text = look::label("Sport \u2014 drives the sidebar overlay filter", 10, look::kBright);
    auto tip = ui::container(tip_text);
    tip.padding(ui::Padding(4, 8));
    return tooltip_above(row, tip);
}

ui::Element transport_button(Icon which, float size, PlaybackMessage message, std::string id) {
    auto b = ui::button(look::icon(which, size, which == Icon::Play || which == Icon::Pause ? look::kBright : look::kSecondary));
    b.padding(8).style(ui::ButtonStyleFn(look::ghost_button)).on_press(Message{Message::Playback{std::move(message)}});
    b.id(std::move(id));
    return b;
}

ui::Element time_group(const AppState& state) {
    ui::Element now;
    if (state.editor.timecode_editing) {
        now = ui::text_input("00:00:00", state.editor.timecode_input);
        now.width(80).padding(ui::Padding(2, 4)).size(13);
        now.on_input([](const std::string& t) { return Message{Message::Playback{PlaybackMessage::TimecodeInputChanged{t}}}; });
        now.on_submit(Message{Message::Playback{PlaybackMessage::SubmitTimecode{}}});
        // A press elsewhere or Escape drops the typed time and leaves the playhead where it is.
        now.on_focus_lost(Message{Message::Playback{PlaybackMessage::CancelTimecodeEdit{}}});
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
    const auto& tc = state.editor.timeline_canvas;
    const bool in_set = state.document.in_point > 0;
    const bool out_set = state.document.out_point < tc.video_duration - 0.1;
    if (!(in_set || out_set)) return hgap(0);
    const double length =
        corvanta::timeline::range_length(state.document.timeline.clips, state.document.in_point, state.document.out_point);
    const std::string in = time_text(state.document.in_point), out = time_text(state.document.out_point);
    const std::string seconds = fmt::format("({:.1f}s)", corvanta::timeline::shown_tenth_seconds(length));
    auto form = [&](bool separator, bool with_in, bool with_out, bool with_length) {
        std::vector<ui::Element> parts{hgap(24)};
        if (separator) parts.insert(parts.end(), {look::label("|", 13, look::kMuted), hgap(8)});
        if (with_in) parts.insert(parts.end(), {look::label("IN:", 12, look::kMuted), look::label(in, 12, look::kAccent)});
        if (with_in && with_out) parts.push_back(hgap(4));
        if (with_out) parts.insert(parts.end(), {look::label("OUT:", 12, look::kMuted), look::label(out, 12, look::kAccent)});
        if (with_length) parts.insert(parts.end(), {hgap(4), look::label(seconds, 12, look::kSecondary)});
        auto row = ui::row(std::move(parts));
        row.align_y(ui::Align::Center);
        return row;
    };
    // In a narrow window the range gives way part by part, what tells least first: the length (the
    // timeline's export pill shows it too), an end left at the video's start or end, then the
    // separator. What the user set stays whole; a range shown short is whole on hover.
    const bool both = in_set && out_set;
    std::vector<ui::Element> forms{form(true, true, true, true), form(true, true, true, false)};
    if (!both) forms.push_back(form(true, in_set, out_set, false));
    forms.push_back(form(false, in_set, out_set, false));
    auto range = ui::first_fitting(std::move(forms));
    range.id("header.range");
    return ui::fitted_forms(range, tooltip_text(fmt::format("IN: {} OUT: {} {}", in, out, seconds), 12), ui::TooltipSide::Bottom);
}

}  // namespace

std::string time_text(double seconds) { return handlers::playback::timecode_text(seconds); }

ui::Element editor_header(const AppState& state) {
    const std::string whole = state.active_video_path ? project::paths::display_text(state.active_video_path->filename())
                                                      : std::string("Untitled Project");
    // The name comes first in its half of the bar: a long one, shown whole, pushed the aspect and
    // sport selectors past the middle, where they are cut off. Shortened, it is whole on hover.
    const std::string shown = shown_name(whole, kHeaderNameChars);
    auto label = look::label(shown, 13, look::kBright);
    label.id("header.clip_name").wrap(false);
    // In a narrow window the name gives way, cut to its room, so the selectors stay whole and in
    // reach; a name cut either way is whole on hover.
    ui::Element name = shown == whole ? ui::fitted_text(label, tooltip_text(whole, 12), ui::TooltipSide::Bottom)
                                      : ui::tooltip(label.ellipsis(), tooltip_text(whole, 12), ui::TooltipSide::Bottom);
    name.yields(kLeastNameWidth);
    auto logo = ui::container(look::icon(Icon::Logo, 22, look::kAccent));
    logo.padding(ui::Padding(2, 4));
    auto left = ui::row({logo, hgap(4), name, hgap(24), aspect_group(state.document), hgap(8), sport_group(state.document)});
    left.align_y(ui::Align::Center).width(ui::Length::fill_portion(1)).clip(true);

    const bool playing = state.is_playing();
    auto transport = ui::row({
        transport_button(Icon::CaretLeft, 16, PlaybackMessage::JumpToStart{}, "transport.start"),
        transport_button(Icon::SkipBack, 18, PlaybackMessage::SkipBackward{}, "transport.back"),
        transport_button(playing ? Icon::Pause : Icon::Play, 22, PlaybackMessage::TogglePlayback{}, "transport.play"),
        transport_button(Icon::SkipForward, 18, PlaybackMessage::SkipForward{}, "transport.forward"),
        transport_button(Icon::CaretRight, 16, PlaybackMessage::JumpToEnd{}, "transport.end"),
    });
    transport.spacing(4).align_y(ui::Align::Center);
    // The transport stands at the bar's middle between two equal halves, so a longer clip name,
    // time or In/Out range never moves a button from under the pointer; only a window too narrow
    // for the logo and selectors in half of it moves it right, by what they lack.
    auto readouts = ui::row({time_group(state), range_group(state)});
    readouts.align_y(ui::Align::Center).width(ui::Length::fill_portion(1)).clip(true);

    auto row = ui::row({left, transport, readouts});
    row.padding(ui::Padding(8, 16)).align_y(ui::Align::Center).width(ui::Length::fill());
    auto bar = ui::container(row);
    bar.width(ui::Length::fill()).background(look::kPanel);
    return bar;
}

}  // namespace corvanta::app::views
