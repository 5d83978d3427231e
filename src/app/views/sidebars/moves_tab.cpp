#include "app/views/sidebars/moves_tab.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "app/state/camera_edit_state.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/inspector_rows.h"
#include "app/views/kit/drawer.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "timeline/camera_names.h"

namespace corvanta::app::views {

namespace bs = button_style;
using camera_moves::MoveKey;
using camera_moves::MoveKind;
using inspector::column;
using inspector::label;
using ui::Length;

namespace moves_library {

namespace {

Message camera(CameraMessage m) { return Message{Message::Camera{std::move(m)}}; }

ui::Element picture(const std::optional<ui::ImageHandle>& preview, double length) {
    ui::Element base = ui::space(Length::fixed(72), Length::fixed(40));
    if (preview && *preview) {
        base = ui::image(*preview);
        base.width(72).height(40);
    }
    auto frame = ui::container(base);
    frame.width(72).height(40).clip(true).style(
        ui::ContainerStyle{preview && *preview ? std::nullopt : std::optional<ui::Color>(bs::FIELD),
                           std::nullopt,
                           ui::Border{{}, 0, ui::Radius(4)},
                           {}});
    auto badge = ui::container(label(length_badge(length), 10, bs::TEXT));
    badge.padding(ui::Padding(0, 3))
        .style(ui::ContainerStyle{ui::Color{0, 0, 0, 0.7f}, std::nullopt, ui::Border{{}, 0, ui::Radius(3)}, {}});
    auto corner = ui::container(badge);
    corner.width(72).height(40).padding(ui::Padding(4)).align_x(ui::Align::Start).align_y(ui::Align::End);
    return ui::stack({frame, corner});
}

}  // namespace

std::string length_badge(double seconds) { return fmt::format("{:.1f}s", std::isfinite(seconds) ? seconds : 0.0); }

std::string saved_move_subtitle(std::size_t index) {
    // Keys 7, 8, 9 and 0 reach the first four saved moves; 1 to 6 add preset Shots.
    if (index >= 4) return "Your own move";
    return fmt::format("Your own move \xC2\xB7 key {}", (index + 7) % 10);
}

namespace {

// Pointing at a row previews its move, a press begins its drag (or, twice, places it at the
// playhead) and the release drops it.
MoveRowMessages row_messages(const MoveKey& move, CameraMessage add) {
    using CM = CameraMessage;
    return {camera(CM{CM::PreviewMove{move, true}}), camera(CM{CM::PreviewMove{move, false}}),
            camera(CM{CM::MoveDragBegin{move}}), camera(CM{CM::MoveDragDropped{}}), camera(std::move(add))};
}

}  // namespace

MoveRowMessages builtin_move_messages(MoveKind kind) {
    return row_messages(MoveKey::builtin(kind), CameraMessage::ApplyMove{MoveKey::builtin(kind)});
}

MoveRowMessages saved_move_messages(std::size_t index) {
    return row_messages(MoveKey::saved(index), CameraMessage::AddMyMoveAtPlayhead{index});
}

ui::Element move_row(std::string_view name, std::string_view description, double length,
                     const std::optional<ui::ImageHandle>& preview, bool highlighted, MoveRowMessages messages) {
    auto texts = column({label(name, 12, bs::TEXT), label(description, 10, bs::TEXT_MUTED).wrap(true)}, 2);
    auto add = ui::button(svg_icon(icons::plus(), 12, bs::TEXT_MUTED));
    add.padding(ui::Padding(4)).style(ui::ButtonStyleFn(bs::icon)).on_press_maybe(std::move(messages.add));
    auto r = ui::row({picture(preview, length), texts, add});
    r.spacing(8).align_y(ui::Align::Center).width(Length::fill());
    auto box = ui::container(r);
    box.width(Length::fill()).style(selectable_tile_style(highlighted));
    auto area = ui::mouse_area(box);
    if (messages.enter) area.on_enter(std::move(*messages.enter));
    if (messages.leave) area.on_exit(std::move(*messages.leave));
    if (messages.press) area.on_press(std::move(*messages.press));
    if (messages.release) area.on_release(std::move(*messages.release));
    return area;
}

void move_rows(std::uint8_t category, std::span<const MoveKind> kinds, const AppState& state, std::vector<ui::Element>& out) {
    for (MoveKind kind : kinds) {
        if (camera_moves::move_category(kind) != category) continue;
        const auto key = MoveKey::builtin(kind);
        std::optional<ui::ImageHandle> preview;
        if (!state.camera.move_pictures.empty())
            if (const auto it = state.camera.move_pictures.find(key); it != state.camera.move_pictures.end())
                preview = it->second;
        out.push_back(move_row(timeline::named_move_label(kind), camera_moves::move_description(kind),
                               camera_moves::move_length(kind), preview, state.camera.previewed_move == key,
                               builtin_move_messages(kind)));
    }
}

}  // namespace moves_library

namespace {

ui::Element saved_moves(const AppState& state) {
    std::vector<ui::Element> items{section_caption("MY MOVES")};
    const auto& saved = state.preferences.my_shots;
    if (saved.empty())
        items.push_back(
            label("Right-click a Shot and choose \xE2\x80\x9CSave as My Move\xE2\x80\x9D to keep it here.", 10, bs::TEXT_DISABLED)
                .wrap(true));
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const auto& shot = saved[i];
        const auto key = MoveKey::saved(i);
        std::optional<ui::ImageHandle> preview;
        if (const auto it = state.camera.move_pictures.find(key); it != state.camera.move_pictures.end()) preview = it->second;
        items.push_back(moves_library::move_row(inspector::display_text(shot.name), moves_library::saved_move_subtitle(i),
                                                shot.swing_in + shot.hold + shot.swing_out, preview,
                                                state.camera.previewed_move == key, moves_library::saved_move_messages(i)));
    }
    return column(std::move(items), 4);
}

}  // namespace

ui::Element moves_panel(const AppState& state) {
    const auto& clips = state.document.timeline.clips;
    if (std::none_of(clips.begin(), clips.end(), [](const timeline::Clip& c) { return c.reframe.has_value(); }))
        return label("Add a 360 clip to use Moves.", 12, bs::TEXT_DISABLED);

    std::vector<ui::Element> groups{
        label("Point at a move to watch it on your ride. Drag it onto the Camera lane or the picture, or double-click it. It "
              "lands as a Shot you can still change.",
              10, bs::TEXT_MUTED)
            .wrap(true)};
    const auto& kinds = camera_moves::all_move_kinds();
    for (std::uint8_t category = 0; category < camera_moves::kMoveCategories; ++category) {
        std::vector<ui::Element> group{section_caption(std::string(camera_moves::move_category_title(category)))};
        moves_library::move_rows(category, kinds, state, group);
        groups.push_back(column(std::move(group), 4));
    }
    groups.push_back(saved_moves(state));
    groups.push_back(ui::space(Length::shrink(), Length::fixed(16)));
    auto content = ui::container(column(std::move(groups), 16));
    content.width(Length::fill()).padding(ui::Padding(0, 16, 0, 0));
    auto scroll = ui::scrollable(content);
    ui::ScrollbarStyle bar;
    bar.width = 10;
    scroll.width(Length::fill()).height(Length::fill()).style(bar);
    return scroll;
}

}  // namespace corvanta::app::views
