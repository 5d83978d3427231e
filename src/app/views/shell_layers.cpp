/*
 * Builds the window parts that surround the page from the current state and changes none of it.
 * The menu bar and the About dialog yield an empty space when they have nothing to show, so a
 * caller gets an element either way. Tour and dialog buttons answer with messages, while a chosen
 * menu item goes into the menu's event queue instead.
 */
#include "app/views/shell_layers.h"

#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/views/look/button_style.h"
#include "app/views/modal_keys.h"
#include "menu/native_menu.h"
#include "ui/style.h"

namespace corvanta::app::views {

ui::Element menu_bar_row(const AppState& state) {
    const menu::NativeMenu* installed = menu::installed_menu();
    if (!installed) return ui::space(ui::Length::fill(), ui::Length::fixed(0));
    auto bar = ui::menu_bar(menu::menu_bar_menus(*installed));
    // Activations queue up for the 100 ms menu poll, like a platform menu's. Under a dialog the
    // bar is covered and its accelerators are not the dialog's keys: they act on nothing.
    const bool covered = modal_keys(state).has_value();
    // covered is copied when the bar is built, so the handler goes by the state of that build. The
    // message it must return is a Noop, because the real event travels through the queue.
    bar.on_item([covered](const std::string& id) {
        if (!covered) menu::post_menu_event(id);
        return Message{Message::Noop{}};
    });
    bar.width(ui::Length::fill());
    return bar;
}

ui::Element tour_layer(const AppState& state) {
    // The card's actions in the editor's accent; Back in the card's body text colour.
    static const ui::TourButtonLooks looks{button_style::filled(button_style::ACCENT),
                                           button_style::colored_text(ui::Color{0.78f, 0.78f, 0.82f, 1.0f})};
    return state.editor.tour_manager.view<Message>(
        [](ui::TourAction a) { return Message::TourAction{static_cast<std::uint8_t>(a)}; },
        ui::Size{state.shell.window_width, state.shell.window_height}, ui::Clock::now(), looks);
}

ui::Element about_dialog(const EditorViewState& editor) {
    if (!editor.show_about_dialog) return ui::space(ui::Length::shrink(), ui::Length::shrink());
    const menu::AboutInfo info = menu::about_info();
    std::vector<ui::Element> lines{ui::text(info.name).size(22).weight(700), ui::text("Version " + info.version).size(14)};
    // An empty notice gets no line, which would otherwise add a second gap of 10 above the button.
    if (!info.notice.empty()) lines.push_back(ui::text(info.notice).size(13).wrap(true));
    // OK closes nothing itself: it sends a menu event with the close id, and the dialog goes once
    // show_about_dialog is false.
    auto ok = ui::button(ui::text("OK")).on_press(Message{Message::MenuEvent{std::string(menu::kCloseAboutId)}});
    ok.style(ui::ButtonStyleFn(ui::styles::button_primary)).padding(ui::Padding(8, 20));
    lines.push_back(ui::row({ui::horizontal_space(), ok}).width(ui::Length::fill()));
    auto card = ui::container(ui::column(std::move(lines)).spacing(10)).padding(ui::Padding(24)).width(360);
    card.style(ui::ContainerStyle{ui::Color::rgb8(0x1E, 0x21, 0x26),
                                  ui::Color{1, 1, 1, 1},
                                  ui::Border{ui::Color::rgb8(0x3D, 0x3F, 0x46), 1, ui::Radius(12)},
                                  {}});
    return ui::modal(card);
}

}  // namespace corvanta::app::views
