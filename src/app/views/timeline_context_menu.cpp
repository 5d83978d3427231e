/*
 * Turns the open context menu in the editor state into a full-window layer: a backdrop that closes
 * the menu, with the card of entries over it. timeline_context_menu shifts the stored pointer
 * position from widget to window coordinates, place_context_menu fits the card into the window,
 * and the rows get their messages from menu_entry_message. The card's height is computed from the
 * row constants, not measured, so the constants and the rows must agree.
 */
#include "app/views/timeline_context_menu.h"

#include <cmath>

#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/views/look/button_style.h"
#include "app/views/timeline_adapter.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

namespace {

// kFrame is the card's top and bottom padding together, 5 px each. kWidth has to equal the default
// width in ContextMenuPlacement, which place_context_menu leaves as it is.
constexpr float kWidth = 180, kButton = 28, kSeparator = 7, kFrame = 10;

bool is_separator(const ui::timeline::TimelineMenuEntry& e) {
    return std::holds_alternative<ui::timeline::menu_entry::Separator>(e.value);
}

ui::Element entry_button(const ui::timeline::TimelineMenuEntry& entry) {
    auto b = ui::button(ui::text(entry.label()).size(12).line_height(1.3f));
    b.width(Length::fill()).height(Length::fixed(kButton)).padding(ui::Padding(6, 12)).style(ui::ButtonStyleFn(bs::menu_item));
    if (auto m = menu_entry_message(entry)) b.on_press(Message{Message::Timeline{std::move(*m)}});
    return b;
}

ui::Element rule() {
    auto r = ui::container(ui::horizontal_rule(1, bs::BORDER_SUBTLE));
    r.height(Length::fixed(kSeparator)).width(Length::fill()).padding(ui::Padding(3, 4));
    return r;
}

// The widget reports the pointer in its own coordinates. The timeline panel puts the widget at
// the window's bottom edge, across the whole width, as tall as its content asks (96 px at least).
ui::Point timeline_widget_origin(const AppState& state) {
    // Must be the same expression as the widget height in timeline_area; otherwise the menu opens
    // above or below the pointer.
    const float height = std::fmax(state.editor.timeline_canvas.content_height().first, 96.0f);
    return {0, state.shell.window_height - height};
}

}  // namespace

// Example: three buttons and a separator give 10 + 84 + 7 = 101 px. In a 1000 x 700 window with
// the pointer at (900, 650), left is held to 1000 - 188 = 812; the menu would end at 751, past
// 692, so it opens upwards at 650 - 101 = 549.
ContextMenuPlacement place_context_menu(const TimelineContextMenu& menu, float window_width, float window_height) {
    ContextMenuPlacement p;
    p.height = kFrame;
    for (const auto& e : menu.entries) p.height += is_separator(e) ? kSeparator : kButton;
    const float right_most = window_width - (kWidth + 8);
    // A NaN x stands for "against the right edge" and survives the origin being added beforehand.
    p.left = std::isnan(menu.x) ? right_most : std::fmax(std::fmin(menu.x, right_most), 0.0f);
    p.top = menu.y + p.height <= window_height - 8 ? menu.y : std::fmax(menu.y - p.height, 8.0f);
    return p;
}

std::optional<ui::Element> timeline_context_menu(const AppState& state) {
    if (!state.editor.timeline_context_menu) return std::nullopt;
    // A copy, so the shift below doesn't reach the state, which keeps widget coordinates.
    TimelineContextMenu menu = *state.editor.timeline_context_menu;
    const ui::Point origin = timeline_widget_origin(state);
    menu.x += origin.x;
    menu.y += origin.y;
    const auto at = place_context_menu(menu, state.shell.window_width, state.shell.window_height);

    std::vector<ui::Element> items;
    for (const auto& e : menu.entries) items.push_back(is_separator(e) ? rule() : entry_button(e));
    auto list = ui::column(std::move(items));
    list.width(Length::fill());
    auto card = ui::container(list);
    card.id("timeline.context_menu");
    card.padding(ui::Padding(kFrame / 2, 0))
        .width(Length::fixed(kWidth))
        .height(Length::fixed(at.height))
        .style(bs::popup_menu());

    // The card is positioned by empty space: a spacer of height top above it and one of width left
    // beside it.
    auto placed = ui::column(
        {ui::space(Length::fill(), Length::fixed(at.top)), ui::row({ui::space(Length::fixed(at.left), Length::shrink()), card})});
    placed.width(Length::fill()).height(Length::fill());

    // The backdrop takes a press anywhere else and closes the menu.
    auto backdrop = ui::mouse_area(ui::space(Length::fill(), Length::fill()));
    backdrop.width(Length::fill()).height(Length::fill());
    backdrop.on_press(Message{Message::Timeline{TimelineMessage::CloseContextMenu{}}});
    backdrop.on_right_press(Message{Message::Timeline{TimelineMessage::CloseContextMenu{}}});
    // The backdrop goes in first so that the card lies over it and its entries get their presses.
    auto layer = ui::stack({backdrop, placed});
    layer.width(Length::fill()).height(Length::fill());
    return layer;
}

}  // namespace corvanta::app::views
