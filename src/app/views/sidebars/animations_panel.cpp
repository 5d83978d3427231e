/*
 * Builds the animations tab as a tree of UI elements from the app state and changes nothing
 * itself: controls carry a ready-made message that is sent on press. animations_panel stacks the
 * edit toggle and the add button, then walks the document's tracks, drawing a track_header for
 * each and a track_body below it while the track is expanded. Tracks and clips come from the
 * document, while selection, collapse and edit mode come from the editor state. The two small
 * builders, icon_action and wide_button, give the controls their common shape.
 */
#include "app/views/sidebars/animations_panel.h"

#include <cmath>
#include <fmt/format.h>

#include "app/message/message.h"
#include "app/state/editor_view_state.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/panel_parts.h"
#include "app/views/look/sidebar_icons.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

namespace {

// next_animation_track_color asks for indexes 0 to 7, and for index 8 when the last of them
// matches, so animation_track_color has to accept an index equal to this size.
constexpr std::size_t kPaletteSize = 8;
constexpr ui::Color kHeaderSelected{0.14f, 0.14f, 0.16f, 1};
constexpr ui::Color kBody{0.11f, 0.11f, 0.12f, 1};
constexpr ui::Color kDivider{0.2f, 0.2f, 0.22f, 1};

Message tracks_message(AnimationTrackMessage m) { return Message{Message::AnimationTracks{std::move(m)}}; }

// Only the three colour channels are read, and alpha is fixed at 1, so track colours are drawn
// opaque.
ui::Color colour_of(const project::TrackColor& c) { return {c.r, c.g, c.b, 1}; }

// Takes a finished element rather than an icon name, so the colour square in track_header can be a
// button just like the icons.
ui::Element icon_action(ui::Element content, Message message) {
    auto b = ui::button(std::move(content));
    b.padding(ui::Padding(4)).style(ui::ButtonStyleFn(bs::icon)).on_press(std::move(message));
    return b;
}

// Leaves padding, width and id unset; callers chain them onto the returned button, since the add
// button in a track body is smaller than the full-width ones.
ui::Element wide_button(std::string_view svg, ui::Color icon_colour, float icon_size, std::string text, float text_size,
                        ui::Color text_colour, float gap, ui::ButtonStyleFn style, Message message) {
    auto content =
        ui::row({svg_icon(svg, icon_size, icon_colour), panel_gap_x(gap), panel_text(std::move(text), text_size, text_colour)});
    content.align_y(ui::Align::Center);
    auto b = ui::button(content);
    b.style(std::move(style)).on_press(std::move(message));
    return b;
}

// Each button bakes the track's id into its message, so a press acts on the right track whatever
// its position in the list.
ui::Element track_header(const AppState& s, const project::AnimationTrack& t, bool expanded) {
    const bool selected = s.editor.selected_animation_track == t.id;
    auto chevron = icon_action(svg_icon(expanded ? icons::chevron_down() : icons::chevron_right(), 12, bs::TEXT_DISABLED),
                               tracks_message(AnimationTrackMessage::ToggleTrackCollapsed{t.id}));
    auto name = ui::button(panel_text(t.name, 12, selected ? bs::TEXT : bs::TEXT_MUTED));
    name.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(selected ? bs::ghost_selected : bs::ghost));
    name.on_press(tracks_message(AnimationTrackMessage::SelectAnimationTrack{t.id}));

    auto square = ui::container(ui::space(Length::fixed(12), Length::fixed(12)));
    square.width(12).height(12).background(colour_of(t.color)).border({kDivider, 1, ui::Radius(6)});
    // The next colour is worked out while drawing and sent inside the message, so whoever handles
    // the press needs no palette lookup. A track showing entry 2 carries entry 3 here, and the
    // redraw after the change carries entry 4.
    const auto next = next_animation_track_color(t.color);
    auto swatch = icon_action(square, tracks_message(AnimationTrackMessage::ChangeTrackColor{t.id, Rgb{next.r, next.g, next.b}}));
    auto eye = icon_action(
        svg_icon(t.visible ? sidebar_icons::eye() : sidebar_icons::eye_off(), 14, t.visible ? bs::TEXT : bs::TEXT_DISABLED),
        tracks_message(AnimationTrackMessage::ToggleTrackVisibility{t.id}));
    auto lock = icon_action(svg_icon(t.locked ? sidebar_icons::lock_closed() : sidebar_icons::lock_open(), 14,
                                     t.locked ? bs::AMBER : bs::TEXT_DISABLED),
                            tracks_message(AnimationTrackMessage::ToggleTrackLock{t.id}));
    auto trash =
        icon_action(svg_icon(icons::trash(), 14, bs::TEXT_DISABLED), tracks_message(AnimationTrackMessage::RemoveTrack{t.id}));
    // The stretching space after the name pushes the swatch, eye, lock and bin to the right edge.
    auto r = ui::row({chevron, name, ui::horizontal_space(), swatch, eye, lock, trash});
    r.spacing(4).align_y(ui::Align::Center).width(Length::fill());
    auto box = ui::container(r);
    // The border has the track's own colour whether or not it is selected; selection adds only a
    // background and a brighter name.
    box.width(Length::fill()).padding(ui::Padding(4, 8)).border({colour_of(t.color), 2, ui::Radius(4)});
    if (selected) box.background(kHeaderSelected);
    box.id(fmt::format("animation_track.{}", t.id));
    return box;
}

// The add button names this track in its message, so the library opens for it without the track
// being selected first.
ui::Element track_body(const project::AnimationTrack& t) {
    auto add = wide_button(icons::plus(), bs::ACCENT, 12, "Add Animation", 10, bs::ACCENT, 4, ui::ButtonStyleFn(bs::secondary),
                           Message{Message::OpenAnimationLibraryForTrack{t.id}});
    add.padding(ui::Padding(4, 8));
    const ui::Color count_colour = t.clips.empty() ? bs::TEXT_DISABLED : bs::TEXT_MUTED;
    auto count = ui::row({panel_text(animation_count_text(t.clips.size()), 10, count_colour), ui::horizontal_space(), add});
    count.spacing(8).align_y(ui::Align::Center).width(Length::fill());
    auto col =
        ui::column({count, panel_gap_y(4), panel_text("Animation will be added at playhead position", 10, bs::TEXT_DISABLED)});
    col.spacing(4).width(Length::fill());
    auto box = ui::container(col);
    box.width(Length::fill()).padding(ui::Padding(8, 16)).background(kBody).border({kDivider, 1, ui::Radius(4)});
    return box;
}

}  // namespace

project::TrackColor next_animation_track_color(const project::TrackColor& c) {
    // The first entry with all three channels strictly within 0.01 wins. The tolerance is there
    // because float colours need not compare exactly equal: against 0.50, a channel of 0.505
    // matches and 0.52 does not.
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        const auto p = project::animation_track_color(i);
        if (std::fabs(c.r - p.r) < 0.01f && std::fabs(c.g - p.g) < 0.01f && std::fabs(c.b - p.b) < 0.01f)
            return project::animation_track_color(i + 1);
    }
    // An unmatched colour joins the cycle at index 1, so a press on a custom colour also leads
    // into the palette.
    return project::animation_track_color(1);  // green
}

std::string animation_count_text(std::size_t clips) {
    if (clips == 0) return "No animations";
    return fmt::format("{} animation{}", clips, clips == 1 ? "" : "s");
}

ui::Element animations_panel(const AppState& state) {
    // This one flag picks the icon, the colours, the button style and the hint below, so they
    // change together; the button's label stays the same.
    const bool editing = state.editor.animation_editing;
    auto edit =
        wide_button(editing ? icons::check() : sidebar_icons::pencil(), editing ? bs::GREEN : bs::TEXT_MUTED, 14,
                    "Edit Animations", 12, editing ? bs::TEXT : bs::TEXT_MUTED, 8,
                    ui::ButtonStyleFn(editing ? bs::ghost_selected : bs::ghost), Message{Message::ToggleAnimationEditing{}});
    edit.width(Length::fill()).padding(ui::Padding(8, 16)).id("animations.edit");
    auto add = wide_button(icons::plus(), bs::ACCENT, 14, "Add Track", 12, bs::ACCENT, 8, ui::ButtonStyleFn(bs::secondary),
                           tracks_message(AnimationTrackMessage::AddTrack{}));
    add.width(Length::fill()).padding(ui::Padding(8, 16)).id("animations.add_track");

    std::vector<ui::Element> items{
        edit,
        panel_text(editing ? "Drag animations on video to reposition" : "Enable to position animations on video", 10,
                   bs::TEXT_DISABLED),
        panel_gap_y(16), add, panel_gap_y(16)};
    const auto& tracks = state.document.animation_tracks.tracks;
    for (const auto& t : tracks) {
        // The set holds the collapsed tracks, so a track missing from it is drawn expanded and an
        // empty set opens them all.
        const bool expanded = !state.editor.collapsed_animation_tracks.contains(t.id);
        items.push_back(track_header(state, t, expanded));
        if (expanded) items.push_back(track_body(t));
        // The column's own spacing of 4 applies on both sides of this gap, so blocks stand 4 + 8 +
        // 4 = 16 px apart, while a header and its body are only 4 px apart.
        items.push_back(panel_gap_y(8));
    }
    if (tracks.empty()) {
        auto notice = ui::column({panel_text("No animation tracks", 12, bs::TEXT_DISABLED), panel_gap_y(4),
                                  panel_text("Add a track to get started", 10, bs::TEXT_DISABLED)});
        notice.align_x(ui::Align::Center);
        auto box = ui::container(notice);
        box.width(Length::fill()).padding(ui::Padding(24)).align_x(ui::Align::Center);
        items.push_back(box);
    }
    auto col = ui::column(std::move(items));
    col.spacing(4).width(Length::fill());
    auto scroll = ui::scrollable(col);
    ui::ScrollbarStyle bar;
    bar.width = 10, bar.margin = 0, bar.scroller = bs::BORDER;
    // Filling the height gives the list a fixed viewport, so a long set of tracks scrolls inside
    // the tab.
    scroll.style(bar).width(Length::fill()).height(Length::fill());
    return scroll;
}

}  // namespace corvanta::app::views
