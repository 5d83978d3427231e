/*
 * Turns a palette and a widget state into concrete colours and borders. Each function starts from
 * the style struct's own defaults and overwrites the fields it cares about, so whatever it leaves
 * alone keeps the value declared in the header. State tints go through `mix`. Nothing is stored
 * between calls, so equal inputs give equal styles.
 */
#include "ui/style.h"

namespace corvanta::ui::styles {

// Linear blend of all four channels, alpha included: t = 0 gives `a`, t = 1 gives `b`, and t is
// not clamped. A red of 0.2 mixed with white at 0.15 becomes 0.2 + 0.8 * 0.15 = 0.32.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

ButtonStyle button_primary(const Theme& theme, Status status) {
    const auto& p = theme.palette;
    ButtonStyle s;
    s.text_color = {1, 1, 1, 1};
    s.border.radius = 4;
    switch (status) {
        case Status::Active: s.background = p.primary; break;
        case Status::Hovered: s.background = mix(p.primary, {1, 1, 1, 1}, 0.15f); break;
        case Status::Pressed: s.background = mix(p.primary, {0, 0, 0, 1}, 0.2f); break;
        case Status::Disabled:
            s.background = p.primary.with_alpha(0.4f);
            s.text_color = {1, 1, 1, 0.5f};
            break;
    }
    return s;
}

ButtonStyle button_text(const Theme& theme, Status status) {
    ButtonStyle s;
    s.text_color = status == Status::Disabled ? theme.palette.muted : theme.palette.text;
    // Only Hovered fills the background; in other states the optional stays empty.
    if (status == Status::Hovered) s.background = theme.palette.surface;
    return s;
}

TextInputStyle text_input_default(const Theme& theme, InputStatus status) {
    const auto& p = theme.palette;
    TextInputStyle s;
    s.background = p.surface;
    s.border = {p.border, 1, 4};
    if (status == InputStatus::Hovered) s.border.color = p.muted;
    if (status == InputStatus::Focused) s.border.color = p.primary;
    s.value = status == InputStatus::Disabled ? p.muted : p.text;
    s.placeholder = p.muted;
    s.selection = p.primary.with_alpha(0.4f);
    s.icon = p.muted;
    return s;
}

SliderStyle slider_default(const Theme& theme, Status status) {
    const auto& p = theme.palette;
    SliderStyle s;
    s.rail_filled = p.primary;
    s.rail_empty = p.border;
    s.handle = status == Status::Pressed ? mix(p.primary, {1, 1, 1, 1}, 0.3f) : p.primary;
    // Replaces the handle colour set just above; Disabled then mutes the filled part of the rail
    // along with the handle.
    if (status == Status::Hovered) s.handle = mix(p.primary, {1, 1, 1, 1}, 0.15f);
    if (status == Status::Disabled) s.handle = s.rail_filled = p.muted;
    return s;
}

PickListStyle pick_list_default(const Theme& theme, PickListStatus status) {
    const auto& p = theme.palette;
    PickListStyle s;
    s.text = p.text;
    s.placeholder = p.muted;
    s.handle = p.muted;
    s.background = p.surface;
    // Hovered and Opened share the highlighted border.
    s.border = {status == PickListStatus::Active ? p.border : p.primary, 1, 4};
    s.menu_background = p.surface;
    s.menu_text = p.text;
    s.menu_selected_background = p.primary;
    s.menu_selected_text = {1, 1, 1, 1};
    s.menu_border = {p.border, 1, 4};
    s.menu_shadow = {{0, 0, 0, 0.4f}, {0, 4}, 12};
    return s;
}

ToggleStyle toggle_default(const Theme& theme, Status status, bool checked) {
    const auto& p = theme.palette;
    ToggleStyle s;
    s.background = p.surface;
    s.background_on = status == Status::Hovered ? mix(p.primary, {1, 1, 1, 1}, 0.15f) : p.primary;
    s.foreground = {1, 1, 1, 1};
    // The border follows `checked` alone, whatever the status.
    s.border = {checked ? p.primary : p.border, 1, 3};
    s.text = status == Status::Disabled ? p.muted : p.text;
    return s;
}

ProgressBarStyle progress_bar_default(const Theme& theme) {
    // Positional, so it relies on the member order background, bar, border; swapping the two
    // colours in the struct would still compile.
    return {theme.palette.border, theme.palette.primary, {Color::transparent(), 0, 4}};
}

ScrollbarStyle scrollbar_default(const Theme& theme) {
    ScrollbarStyle s;
    s.scroller = theme.palette.muted.with_alpha(0.6f);
    return s;
}

}  // namespace corvanta::ui::styles
